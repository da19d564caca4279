/*
 * Answers the layout's request for a picture at once with a placeholder and hands the address to a
 * loader that all documents share. When the picture arrives, addResource stores it under the same
 * address, and marking the text dirty makes the layout look it up again.
 */
#include "framework/richtext/rich_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>

namespace qm::richtext {

namespace {

RichTextDocument::ImageLoader& loader()
{
    static RichTextDocument::ImageLoader current;
    return current;
}

QImage placeholder()
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 0, 24));
    return image;
}

} // namespace

RichTextDocument::RichTextDocument(QObject* parent) : QTextDocument(parent) {}

void RichTextDocument::setImageLoader(ImageLoader next)
{
    loader() = std::move(next);
}

QVariant RichTextDocument::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QTextDocument::loadResource(type, name);
    const QString scheme = name.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !loader())
        return placeholder();
    // The layout may ask for the same picture many times, so an address goes to the loader once
    // per document. A failed one stays in the set and is not tried again.
    if (!requested_.contains(name)) {
        requested_.insert(name);
        QPointer<RichTextDocument> self(this);
        loader()(name, this, [self, name](QImage image) {
            if (!self || image.isNull())
                return;
            // A 960 by 600 picture becomes 480 by 300; narrower ones keep their size.
            if (image.width() > maxImageWidth)
                image = image.scaledToWidth(maxImageWidth, Qt::SmoothTransformation);
            self->addResource(QTextDocument::ImageResource, name, image);
            // Lay the pictures out again at their real size.
            self->markContentsDirty(0, self->characterCount());
        });
    }
    // Not kept by the document's cache: the real picture replaces it.
    return placeholder();
}

} // namespace qm::richtext
