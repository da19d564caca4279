/*
 * Shows where links lead and asks before opening one whose text names another host. The event
 * filter records where the mouse was pressed; on activation confirmThenOpen turns that position
 * into the link's text, and the host comparison decides between opening at once and asking. The
 * press therefore has to be seen before confirmThenOpen, which uses it up.
 */
#include "shared/media/link_guard.h"

#include "shared/widgets/app_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <vector>

namespace qm {

namespace {

QString comparableHost(const QString& host)
{
    QString h = QString::fromLatin1(QUrl::toAce(host.toLower()));
    if (h.endsWith(u'.'))
        h.chop(1);
    if (h.startsWith(QLatin1String("www.")))
        h.remove(0, 4);
    return h;
}

// The host that a text shown as an address names, or empty when the text is
// no address.
QString hostNamedBy(QString text)
{
    text = text.trimmed();
    // Punctuation of the surrounding sentence is not part of the address: "bank.test)," is read as
    // "bank.test".
    static const QRegularExpression trailing(QStringLiteral("[),.;:!?]+$"));
    text.remove(trailing);
    if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {};
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    // A bare address needs at least one dot between its name parts, then an end or one of / : ? #.
    // So "bank.test/login" counts and "here" does not.
    static const QRegularExpression bare(QStringLiteral("^[\\w-]+(\\.[\\w-]+)+([/:?#].*)?\\z"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    if (scheme.match(text).hasMatch())
        return QUrl(text, QUrl::TolerantMode).host();
    // Without the added scheme QUrl would take the text for a relative path and host() would be
    // empty.
    if (bare.match(text).hasMatch() && !text.contains(u'@'))
        return QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode).host();
    return {};
}

} // namespace

bool linkTextMisleads(const QString& shownText, const QUrl& target)
{
    const QString scheme = target.scheme().toLower();
    // Only web targets have a host to compare, so a mailto or tel link is not reported.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || target.host().isEmpty())
        return false;
    const QString named = hostNamedBy(shownText);
    if (named.isEmpty())
        return false;
    return comparableHost(named) != comparableHost(target.host());
}

QString anchorTextAt(const QTextDocument* document, int position)
{
    if (!document || position < 0)
        return {};
    const QTextBlock block = document->findBlock(position);
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    std::size_t at = fragments.size();
    // The end of a piece counts as inside it, because a cursor position lies between characters
    // and a press on the right half of the last letter gives the end. With links at 0–5 and 5–10,
    // position 5 matches both and the later one wins; if no link follows, the first stays chosen.
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        const QTextFragment& f = fragments[i];
        if (f.charFormat().isAnchor() && position >= f.position() && position <= f.position() + f.length()) {
            at = i;
            if (position < f.position() + f.length())
                break; // inside this one; at its end the next may hold it too
        }
    }
    if (at == fragments.size())
        return {};
    const QString href = fragments[at].charFormat().anchorHref();
    const auto sameLink = [&](std::size_t i) {
        return fragments[i].charFormat().isAnchor() && fragments[i].charFormat().anchorHref() == href;
    };
    // Formatting splits one link into several fragments, such as a bold "bank" and a plain
    // ".test". Walking back and then forward over neighbours with the same href gives the whole
    // "bank.test", where a single piece might name no host.
    std::size_t first = at;
    while (first > 0 && sameLink(first - 1))
        --first;
    QString text;
    for (std::size_t i = first; i < fragments.size() && sameLink(i); ++i)
        text += fragments[i].text();
    return text;
}

LinkGuard::LinkGuard(QTextBrowser* view) : QObject(view), view_(view)
{
    // Mouse events of a scroll area arrive at its viewport, so a filter on the view itself would
    // miss the presses.
    view->viewport()->installEventFilter(this);
    connect(view, qOverload<const QUrl&>(&QTextBrowser::highlighted), this, [this](const QUrl& url) {
        if (!view_)
            return;
        // The signal comes with an empty address when the pointer leaves a link.
        if (url.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), ui::plainToolTip(url.toDisplayString()), view_->viewport());
    });
}

bool LinkGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Only the position is noted; the event goes on to the view, which still handles the click.
    if (view_ && watched == view_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressedAt_ = view_->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()).position();
    return QObject::eventFilter(watched, event);
}

void LinkGuard::confirmThenOpen(const QUrl& url, std::function<void(const QUrl&)> open)
{
    if (!view_)
        return;
    // A link taken from the keyboard is the view's selection; a clicked one
    // is where the press was.
    const QTextCursor cursor = view_->textCursor();
    const QString shown = cursor.hasSelection() && cursor.charFormat().isAnchor() ? cursor.selectedText()
                                                                                   : anchorTextAt(view_->document(), pressedAt_);
    // Cleared on both paths below, so a later activation without a press does not take this link's
    // text for its own.
    pressedAt_ = -1;
    if (!linkTextMisleads(shown, url)) {
        open(url);
        return;
    }
    auto* dialog = new ui::AppDialog(view_, QStringLiteral("¿Abrir este enlace?"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(dialog);
    // The shown text was written by the HTML's author, so markup in it must appear as characters
    // and not be rendered.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Both values go into one arg() call, which replaces in a single pass: a "%2" inside the
    // link's text stays as it is.
    text->setText(QStringLiteral("El enlace muestra «%1», pero lleva a otro sitio:\n%2")
                      .arg(shown.trimmed(), url.toDisplayString()));
    dialog->contentLayout()->addWidget(text);
    connect(dialog->addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text), &QPushButton::clicked, dialog,
            &QDialog::reject);
    auto* go = dialog->addAction(QStringLiteral("Abrir enlace"), theme::ButtonKind::filled);
    connect(go, &QPushButton::clicked, dialog, &QDialog::accept);
    // The dialog does not block, so confirmThenOpen has returned by the time of the answer; the
    // lambda therefore keeps its own url and open. Cancelling calls nothing.
    connect(dialog, &QDialog::accepted, dialog, [url, open = std::move(open)] { open(url); });
    dialog->open();
}

} // namespace qm
