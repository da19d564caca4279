#pragma once

// Links in HTML written by strangers show where they lead before they are
// followed: the target appears while the pointer rests on a link, and a link
// whose text is itself an address on another host than its target asks
// before it opens ("https://bank.test" leading to another site).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTextBrowser;
class QTextDocument;

namespace qm {

// Whether the shown text of a link names an address whose host is not the
// target's (letter case, a final dot and a leading "www." aside). Text that
// is no address (words, several words) never misleads.
bool linkTextMisleads(const QString& shownText, const QUrl& target);

// The whole text of the link at `position` of the document (the link's
// pieces in one block put together); empty when no link is there.
QString anchorTextAt(const QTextDocument* document, int position);

// Watches one read-only HTML view: shows each link's target as a tooltip
// while the pointer is on it, and remembers which link text was activated.
class LinkGuard : public QObject {
    Q_OBJECT
public:
    explicit LinkGuard(QTextBrowser* view);

    // Opens `url` through `open` at once, or, when the activated link's text
    // misleads, after the user confirms in a dialog over the view.
    void confirmThenOpen(const QUrl& url, std::function<void(const QUrl&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTextBrowser> view_;
    int pressedAt_ = -1;
};

} // namespace qm
