#include "shared/media/picture_decoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

using namespace qm;

namespace {

QByteArray encoded(const char* format, QSize size = QSize(4, 3))
{
    if (qstrcmp(format, "GIF") == 0) // Qt writes no GIF: a 4 × 3 one made by hand
        return QByteArray::fromBase64("R0lGODlhBAADAIAAAP8AAP///ywAAAAABAADAAACCgRBEARBEARBEAUAOw==");
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

} // namespace

TEST(PictureDecoder, DecodesTheFourFormatsByTheirSignature)
{
    const struct {
        const char* writer;
        PictureFormat format;
    } cases[] = {{"PNG", PictureFormat::png},
                 {"JPEG", PictureFormat::jpeg},
                 {"GIF", PictureFormat::gif},
                 {"WEBP", PictureFormat::webp}};
    for (const auto& c : cases) {
        const QByteArray bytes = encoded(c.writer);
        EXPECT_EQ(pictureFormatOf(bytes), c.format) << c.writer;
        const QImage image = decodePicture(bytes);
        EXPECT_EQ(image.size(), QSize(4, 3)) << c.writer;
    }
}

// Formats Qt could read when it guesses from the content: each is refused,
// SVG above all (its <image> reads local files and network shares).
TEST(PictureDecoder, RefusesEveryOtherFormatWithoutGuessing)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                           "width=\"10\" height=\"10\"><image href=\"file:///etc/hostname\" width=\"10\" height=\"10\"/>"
                           "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";
    const QByteArray cases[] = {
        svg,
        "<?xml version=\"1.0\"?>" + svg,
        encoded("BMP"),
        encoded("PPM"),
        encoded("XPM"),
        encoded("ICO"),
        QByteArray(),
        QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), // a RIFF that is no WebP
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(pictureFormatOf(bytes), PictureFormat::none) << bytes.left(16).toHex().constData();
        EXPECT_TRUE(decodePicture(bytes).isNull()) << bytes.left(16).toHex().constData();
    }
    // A signature alone decodes nothing, and what follows it never reaches
    // another reader (an SVG behind a PNG or GIF signature).
    EXPECT_TRUE(decodePicture(QByteArray("\x89PNG\r\n\x1a\n") + svg).isNull());
    EXPECT_TRUE(decodePicture(QByteArray("GIF89a") + svg).isNull());
}

TEST(PictureDecoder, ScalesALargePictureDownIntoTheBox)
{
    PictureDecodeOptions options;
    options.fitWithin = QSize(50, 50);
    EXPECT_EQ(decodePicture(encoded("PNG", QSize(200, 100)), options).size(), QSize(50, 25));
    EXPECT_EQ(decodePicture(encoded("PNG", QSize(20, 10)), options).size(), QSize(20, 10)) << "never scaled up";
}
