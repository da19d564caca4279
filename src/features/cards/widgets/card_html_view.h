#pragma once

// Rich text written by people (a card's description, a comment) shown
// read-only: the HTML is linkified, read into the rich-text model and drawn
// as the editor draws it (check lists, quotes, pictures from the workspace
// server). Every audio element with a source plays in place in an inline
// audio player. Nothing runs scripts; a link opens only when it is a web,
// mail or telephone address (openHtmlUrl).

#include "framework/richtext/delta.h"
#include "shared/widgets/auto_height_text_view.h"

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm::cards {

// Whether a link found in text written by others may be opened.
bool isOpenableLink(const QUrl& url);

// The source of a kept element when it is an audio element with a non-empty
// "src" (what plays inline); none for anything else.
std::optional<QString> audioSource(const richtext::Embed& embed);

// One run of text lines, read-only, as tall as its content.
class RichTextView : public ui::AutoHeightTextView {
    Q_OBJECT
public:
    RichTextView(const richtext::Delta& delta, QWidget* parent = nullptr);
};

class CardHtmlView : public QWidget {
    Q_OBJECT
public:
    explicit CardHtmlView(const QString& html, QWidget* parent = nullptr);

    // The text runs and the audio players, top to bottom.
    QList<QWidget*> parts() const { return parts_; }
    // The plain text of every text run, joined by line breaks.
    QString plainText() const;

    // How links are opened (openHtmlUrl unless replaced in tests).
    using LinkOpener = std::function<void(const QUrl& url)>;
    static void setLinkOpener(LinkOpener opener);
    // Opens `url` when it is openable; false when it was refused.
    static bool openLink(const QUrl& url);

private:
    QList<QWidget*> parts_;
};

} // namespace qm::cards
