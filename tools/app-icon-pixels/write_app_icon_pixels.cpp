// Decodes the application icon once, when the program is built, so that its
// start reads pixels and decodes no picture:
//   write_app_icon_pixels <icon.png> <icon.ico> <pixels file> <frames header>
// writes the PNG's picture as the launch screen and the app's splashes read
// it (engine/launch_picture.h) and the window icon's frames, as Qt's icon
// reader makes them of the .ico, into a header for the program.
#include "engine/launch_picture.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "write_app_icon_pixels: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

QByteArray framesHeader(const QList<QImage>& frames)
{
    QByteArray out =
        "// Written by the build (tools/app-icon-pixels): the window icon's frames as\n"
        "// Qt's icon reader decodes src/runner/resources/app_icon.ico, each in the\n"
        "// QImage::Format the reader gave it (32 bits a pixel).\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace qm::runner {\n\n"
        "struct AppIconFrame {\n    int width, height, format;\n    const std::uint32_t* pixels;\n};\n\n";
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage& f = frames[i];
        out += "inline constexpr std::uint32_t kAppIconFrame" + QByteArray::number(i) + "[] = {";
        for (int y = 0; y < f.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(f.constScanLine(y));
            for (int x = 0; x < f.width(); ++x)
                out += ((y * f.width() + x) % 8 == 0 ? "\n    0x" : " 0x") + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
        }
        out += "\n};\n";
    }
    out += "\ninline constexpr AppIconFrame kAppIconFrames[] = {\n";
    for (qsizetype i = 0; i < frames.size(); ++i)
        out += "    {" + QByteArray::number(frames[i].width()) + ", " + QByteArray::number(frames[i].height()) + ", "
            + QByteArray::number(int(frames[i].format())) + ", kAppIconFrame" + QByteArray::number(i) + "},\n";
    return out + "};\n\n} // namespace qm::runner\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // where Qt finds its icon reader
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <icon.png> <icon.ico> <pixels file> <frames header>\n", argv[0]);
        return 2;
    }
    const QString png = QString::fromLocal8Bit(argv[1]), ico = QString::fromLocal8Bit(argv[2]);
    QImageReader pictureReader(png, "png");
    const QImage picture = pictureReader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "write_app_icon_pixels: %s: %s\n", argv[1], qPrintable(pictureReader.errorString()));
        return 1;
    }
    QList<QImage> frames;
    QImageReader iconReader(ico, "ico");
    for (int i = 0; i < iconReader.imageCount() && iconReader.jumpToImage(i); ++i) {
        const QImage frame = iconReader.read();
        // Kept as the reader gives them; the program takes 32-bit pixels.
        if (frame.format() != QImage::Format_ARGB32 && frame.format() != QImage::Format_RGB32
            && frame.format() != QImage::Format_ARGB32_Premultiplied) {
            std::fprintf(stderr, "write_app_icon_pixels: %s: a frame of format %d\n", argv[2], int(frame.format()));
            return 1;
        }
        frames << frame;
    }
    if (frames.isEmpty()) {
        std::fprintf(stderr, "write_app_icon_pixels: %s: %s\n", argv[2], qPrintable(iconReader.errorString()));
        return 1;
    }
    return write(QString::fromLocal8Bit(argv[3]), qm::engine::storedPixels(picture))
                   && write(QString::fromLocal8Bit(argv[4]), framesHeader(frames))
               ? 0
               : 1;
}
