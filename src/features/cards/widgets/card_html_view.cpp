#include "features/cards/widgets/card_html_view.h"

#include "engine/launchable_url.h"
#include "framework/html/html_fragment.h"
#include "framework/richtext/document_delta.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/linkify.h"
#include "framework/richtext/rich_text_document.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/media/html_links.h"
#include "shared/media/link_guard.h"
#include "shared/theme/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

using richtext::Delta;
using richtext::DeltaOp;
using richtext::Embed;

CardHtmlView::LinkOpener& opener()
{
    static CardHtmlView::LinkOpener current;
    return current;
}

void appendLine(Delta& delta, const QList<DeltaOp>& pieces, const QVariantMap& attributes)
{
    for (const DeltaOp& op : pieces) {
        if (op.isText())
            delta.insert(op.text(), op.attributes);
        else
            delta.insertEmbed(op.embed(), op.attributes);
    }
    delta.insert(QStringLiteral("\n"), attributes);
}

} // namespace

bool isOpenableLink(const QUrl& url)
{
    return engine::isLaunchableUrl(url);
}

std::optional<QString> audioSource(const Embed& embed)
{
    if (embed.type != Embed::html)
        return std::nullopt;
    const html::Fragment fragment = html::Fragment::parse(embed.value);
    for (const auto& node : fragment.root().children) {
        if (!node->isElement("audio"))
            continue;
        const std::string* src = node->attr("src");
        if (!src || src->empty())
            return std::nullopt;
        return QString::fromStdString(*src);
    }
    return std::nullopt;
}

// ---- RichTextView ----

RichTextView::RichTextView(const Delta& delta, QWidget* parent) : ui::AutoHeightTextView(parent)
{
    auto* document = new richtext::RichTextDocument(this);
    document->setDefaultFont(theme::currentTheme().font(theme::TextRole::bodyMedium));
    richtext::setDocumentDelta(document, delta);
    document->setDocumentMargin(0);
    setDocument(document);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    auto* links = new LinkGuard(this);
    connect(this, &QTextBrowser::anchorClicked, this, [links](const QUrl& url) {
        if (!isOpenableLink(url))
            return;
        links->confirmThenOpen(url, [](const QUrl& target) { CardHtmlView::openLink(target); });
    });
}

// ---- CardHtmlView ----

CardHtmlView::CardHtmlView(const QString& html, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    const Delta delta = richtext::htmlToDelta(richtext::linkifyHtml(html));

    // Lines run into text views; an audio element with a source cuts the
    // run and plays in a player of its own.
    Delta run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        auto* view = new RichTextView(run, this);
        layout->addWidget(view);
        parts_ << view;
        run = Delta();
    };
    for (const richtext::DeltaLine& line : richtext::splitLines(delta)) {
        QList<DeltaOp> pending;
        for (const DeltaOp& op : line.pieces) {
            const std::optional<QString> source = op.isText() ? std::nullopt : audioSource(op.embed());
            if (!source) {
                // An audio element without a source has nothing to play and shows nothing.
                if (!op.isText() && op.embed().type == Embed::html
                    && op.embed().value.startsWith(QLatin1String("<audio"), Qt::CaseInsensitive))
                    continue;
                pending << op;
                continue;
            }
            if (!pending.isEmpty())
                appendLine(run, pending, line.attributes);
            pending.clear();
            flush();
            auto* player = new audio::InlineAudioPlayer(*source, this);
            layout->addWidget(player);
            parts_ << player;
        }
        if (!pending.isEmpty() || line.pieces.isEmpty())
            appendLine(run, pending, line.attributes);
    }
    flush();
}

QString CardHtmlView::plainText() const
{
    QStringList texts;
    for (QWidget* part : parts_)
        if (auto* view = qobject_cast<RichTextView*>(part))
            texts << view->toPlainText();
    return texts.join(QLatin1Char('\n'));
}

void CardHtmlView::setLinkOpener(LinkOpener next)
{
    opener() = std::move(next);
}

bool CardHtmlView::openLink(const QUrl& url)
{
    if (!isOpenableLink(url))
        return false;
    if (opener())
        opener()(url);
    else
        openHtmlUrl(url.toString());
    return true;
}

} // namespace qm::cards
