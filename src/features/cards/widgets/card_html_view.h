#pragma once

// Rich text written by people (a card's description) shown read-only. It
// runs no scripts and loads nothing from the network; a link opens only
// when it is a web, mail or telephone address.

#include <QLabel>
#include <QUrl>

#include <functional>

namespace qm::cards {

// Whether a link found in text written by others may be opened.
bool isOpenableLink(const QUrl& url);

class CardHtmlView : public QLabel {
    Q_OBJECT
public:
    explicit CardHtmlView(const QString& html, QWidget* parent = nullptr);

    // How links are opened (the desktop's URL launcher unless replaced in tests).
    using LinkOpener = std::function<void(const QUrl& url)>;
    static void setLinkOpener(LinkOpener opener);
    // Opens `url` when it is openable; false when it was refused.
    static bool openLink(const QUrl& url);
};

} // namespace qm::cards
