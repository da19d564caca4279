#include "features/email/widgets/mail_body_view.h"

#include "features/email/mail_html.h"
#include "shared/media/html_links.h"
#include "shared/media/link_guard.h"
#include "shared/media/picture_decoder.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTimer>
#include <QTextDocument>

namespace qm {

MailBodyView::MailBodyView(QWidget* parent) : ui::AutoHeightTextView(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    links_ = new LinkGuard(this);
    connect(this, &QTextBrowser::anchorClicked, this, &MailBodyView::onAnchor);
}

bool MailBodyView::openableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

void MailBodyView::showHtml(const QString& cleanHtml, const QColor& ink, bool allowRemoteImages, const QColor& link)
{
    allowRemote_ = allowRemoteImages;
    QFont f = font();
    f.setPixelSize(15);
    document()->setDefaultFont(f);
    // Links the mail gives no colour take the given one (the document would
    // give them the application's, which need not read on the mail's paper).
    document()->setDefaultStyleSheet(QStringLiteral("p { margin: 0 0 10px 0; } body { color: %1; }").arg(ink.name()) +
                                     (link.isValid() ? QStringLiteral(" a { color: %1; }").arg(link.name()) : QString()));
    // The view's own style sheet holds the text colour: the application's
    // one gives every text field the theme's, over any palette.
    setStyleSheet(QStringLiteral("QTextBrowser { border: none; padding: 0; background: transparent; color: %1; }")
                      .arg(ink.name()));
    QPalette p = palette();
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::Base, Qt::transparent);
    if (link.isValid())
        p.setColor(QPalette::Link, link);
    setPalette(p);
    setHtml(cleanHtml);
    fit();
}

QVariant MailBodyView::loadResource(int type, const QUrl& name)
{
    requested_ << name;
    // An empty answer, never a null one: on a null answer the document
    // decodes data: addresses itself, guessing their format (an SVG there
    // would paint local files).
    if (type != QTextDocument::ImageResource)
        return QVariant(QByteArray()); // style sheets and anything else: nothing
    const QVariant nothing = QVariant(QImage());
    const QString address = name.toString(QUrl::FullyEncoded);
    if (address.startsWith(QLatin1String("data:image/"))) {
        const qsizetype comma = address.indexOf(u',');
        if (comma < 0)
            return nothing;
        const QString header = address.left(comma);
        const QByteArray payload = address.mid(comma + 1).toLatin1();
        const QByteArray bytes = header.endsWith(QLatin1String(";base64"))
                                     ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
                                     : QByteArray::fromPercentEncoding(payload);
        return QVariant(decodePicture(bytes));
    }
    if (!allowRemote_ || !isLoadableRemoteImage(address))
        return nothing;
    if (const auto it = images_.constFind(name); it != images_.constEnd())
        return *it;
    if (fetcher_) {
        images_.insert(name, QImage()); // asked once
        QPointer<MailBodyView> self(this);
        fetcher_(name, [self, name](QByteArray bytes) {
            // Never inside the layout that asked: the answer is applied on
            // the next turn of the event loop.
            if (self)
                QTimer::singleShot(0, self, [self, name, bytes] {
                    if (self)
                        self->imageArrived(name, bytes);
                });
        });
    }
    return nothing;
}

void MailBodyView::imageArrived(const QUrl& name, const QByteArray& bytes)
{
    const QImage image = decodePicture(bytes);
    if (image.isNull())
        return;
    images_.insert(name, image);
    document()->addResource(QTextDocument::ImageResource, name, image);
    document()->markContentsDirty(0, document()->characterCount());
    fit();
}

void MailBodyView::onAnchor(const QUrl& url)
{
    if (!openableLink(url)) {
        emit refusedLink(url.toString());
        return;
    }
    QPointer<MailBodyView> self(this);
    links_->confirmThenOpen(url, [self](const QUrl& target) {
        if (!self)
            return;
        if (self->opener_)
            self->opener_(target);
        else
            openHtmlUrl(target.toString());
    });
}

} // namespace qm
