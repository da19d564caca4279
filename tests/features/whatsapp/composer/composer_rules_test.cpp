// The thread's rules that need no server: which actions a message offers on
// which line, the reply preview, the size text, the paste key and the
// pictures taken from the clipboard.
#include "features/whatsapp/state/clipboard_image.h"
#include "features/whatsapp/state/message_actions.h"
#include "features/whatsapp/widgets/attachment_sheet.h"
#include "features/whatsapp/widgets/paste_image_scope.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

using namespace qm;

namespace {

// Leaves the media type at its default and gives each message the same id, so it suits rules that
// judge one message alone, not lists matched by id.
WhatsappMessage text(const QString& content, bool fromMe)
{
    WhatsappMessage m;
    m.id = QStringLiteral("m1");
    m.content = content;
    m.fromMe = fromMe;
    return m;
}

WhatsappSession line(const QString& sessionId, const QString& provider)
{
    WhatsappSession s;
    s.sessionId = sessionId;
    s.provider = provider;
    return s;
}

TEST(MessageActionRules, PerMessageAndLine)
{
    // "oficial" is listed twice with different providers so that the order of the list decides the
    // result, and "vacia" has no provider at all.
    const QList<WhatsappSession> lines{line(QStringLiteral("ventas"), QStringLiteral("baileys")),
                                       line(QStringLiteral("oficial"), QStringLiteral("kapso")),
                                       line(QStringLiteral("oficial"), QStringLiteral("baileys")),
                                       line(QStringLiteral("vacia"), QString())};
    // A line counts as linked unless the first entry with its id names another provider. An empty
    // provider, an unknown id and an empty list therefore all give true, so a thread opened before
    // its lines arrive is treated as linked.
    EXPECT_TRUE(isLinkedLine(lines, QStringLiteral("ventas")));
    EXPECT_FALSE(isLinkedLine(lines, QStringLiteral("oficial")));  // the first line of the id decides
    EXPECT_TRUE(isLinkedLine(lines, QStringLiteral("vacia")));
    EXPECT_TRUE(isLinkedLine(lines, QStringLiteral("desconocida")));
    EXPECT_TRUE(isLinkedLine({}, QStringLiteral("ventas")));  // lines not loaded yet

    WhatsappMessage image;
    image.id = QStringLiteral("i1");
    image.mediaType = MessageMediaType::Image;
    WhatsappMessage editedMine = text(QStringLiteral("hola"), true);
    editedMine.edited = true;
    editedMine.editHistory = {QStringLiteral("ola")};
    // Differs from editedMine only in its empty history, which shows that the history action
    // follows the stored earlier texts and not the edited flag.
    WhatsappMessage editedNoHistory = text(QStringLiteral("hola"), true);
    editedNoHistory.edited = true;

    struct Case {
        const char* name;
        WhatsappMessage message;
        bool linked, readOnly;
        // The rows below fill this by position with seven bools, so reordering the fields of
        // MessageActions would still compile while changing what each row asserts.
        MessageActions expected;  // reactions, reply, copy, edit, history, for everyone, for me
    };
    // Read the rows against "own text on a linked line", which offers everything but history. An
    // official line loses reactions and deleting for me, but keeps editing and deleting for
    // everyone. A received message loses those last two. Text made only of spaces can't be copied,
    // and a read-only thread loses reply and edit while its other actions stay.
    const Case cases[] = {
        {"own text on an official line", text(QStringLiteral("hola"), true), false, false, {false, true, true, true, false, true, false}},
        {"own text on a linked line", text(QStringLiteral("hola"), true), true, false, {true, true, true, true, false, true, true}},
        {"received picture without caption", image, true, false, {true, true, false, false, false, false, true}},
        {"received picture on an official line", image, false, false, {false, true, false, false, false, false, false}},
        {"received blank text", text(QStringLiteral("   "), false), true, false, {true, true, false, false, false, false, true}},
        {"edited with history", editedMine, true, false, {true, true, true, true, true, true, true}},
        {"edited without history", editedNoHistory, true, false, {true, true, true, true, false, true, true}},
        {"read-only thread", text(QStringLiteral("hola"), true), true, true, {true, false, true, false, false, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageActionsFor(c.message, c.linked, c.readOnly), c.expected) << c.name;
    // Compares the whole list, so the order of the emojis is fixed as well as the set.
    EXPECT_EQ(reactionChoices(), (QStringList{QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"),
                                              QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🙏")}));
    // The red heart is two code points, U+2764 and the invisible variation selector U+FE0F.
    // Spelling them as escapes catches an editor that silently drops the second one from a
    // literal, since the two strings look alike but don't compare equal.
    EXPECT_EQ(reactionChoices()[1], QString::fromUtf8("\u2764\uFE0F"));
}

TEST(MessageActionRules, TextAndPreview)
{
    // Keeps its text on purpose: the deleted notice has to win over content that is still stored.
    WhatsappMessage deleted = text(QStringLiteral("x"), false);
    deleted.deleted = true;
    WhatsappMessage voice;
    voice.mediaType = MessageMediaType::Audio;
    voice.ptt = true;
    // Copied from the voice note so that ptt alone separates the two previews.
    WhatsappMessage song = voice;
    song.ptt = false;
    WhatsappMessage captioned;
    captioned.mediaType = MessageMediaType::Video;
    captioned.caption = QStringLiteral("mira esto");
    // With both fields filled, the caption must be the one shown, in the preview and in
    // messageText alike.
    captioned.content = QStringLiteral("[video]");
    WhatsappMessage doc;
    doc.mediaType = MessageMediaType::Document;
    WhatsappMessage sticker;
    sticker.mediaType = MessageMediaType::Sticker;
    // Line breaks survive in a preview, and a message with neither text nor media falls back to
    // "Mensaje" so that the reply banner is not blank.
    const QList<QPair<WhatsappMessage, QString>> previews{
        {deleted, QStringLiteral("Mensaje eliminado")},
        {text(QStringLiteral("hola\nmundo"), false), QStringLiteral("hola\nmundo")},
        {text(QString(), false), QStringLiteral("Mensaje")},
        {captioned, QStringLiteral("mira esto")},
        {voice, QStringLiteral("🎤 Nota de voz")},
        {song, QStringLiteral("🎵 Audio")},
        {doc, QStringLiteral("📄 Documento")},
        {sticker, QStringLiteral("🔖 Sticker")},
    };
    for (const auto& [m, expected] : previews)
        EXPECT_EQ(messagePreview(m), expected);
    EXPECT_EQ(messageText(captioned), QStringLiteral("mira esto"));
    // Unlike the preview, messageText makes up no label: media without a caption gives an empty
    // string.
    EXPECT_EQ(messageText(doc), QString());
    // The text comes back with its outer spaces, so a caller that needs to know whether it is
    // blank has to trim it itself.
    EXPECT_EQ(messageText(text(QStringLiteral(" a  "), true)), QStringLiteral(" a  "));
}

TEST(AttachmentRules, SizeTextAndPictureNames)
{
    // The unit is chosen from the byte count before rounding. 1536 bytes are 1.5 KB and show as "2
    // KB", while 1048575 is one byte short of a megabyte and so shows as "1024 KB", not "1.0 MB".
    // Only megabytes carry a decimal: 5 * 1048576 + 524288 gives 5.5. Zero and negative sizes give
    // no text.
    const QList<QPair<qint64, QString>> sizes{{-5, QString()},
                                              {0, QString()},
                                              {1, QStringLiteral("1 B")},
                                              {1023, QStringLiteral("1023 B")},
                                              {1024, QStringLiteral("1 KB")},
                                              {1536, QStringLiteral("2 KB")},
                                              {1048575, QStringLiteral("1024 KB")},
                                              {1048576, QStringLiteral("1.0 MB")},
                                              {5 * 1048576 + 524288, QStringLiteral("5.5 MB")}};
    for (const auto& [bytes, expected] : sizes)
        EXPECT_EQ(humanSize(bytes), expected) << bytes;

    for (const char* name : {"a.png", "b.JPG", "c.jpeg", "d.gif", "e.webp", "f.HEIC", "g.heif", "h.bmp", "i.tif", "j.TIFF"})
        EXPECT_TRUE(isClipboardImageFile(QString::fromLatin1(name))) << name;
    // Only the last extension counts, and it needs its dot, so "b.png.txt" and "png" both fail.
    // The name ending in a newline guards the end of the match: in a regular expression, "$" also
    // matches just before a final newline and would let it through.
    for (const char* name : {"a.pdf", "b.png.txt", "c", "png", "d.svg", "e.png\n"})
        EXPECT_FALSE(isClipboardImageFile(QString::fromLatin1(name))) << name;
    // A picked .bmp or .tiff gets the file row, a pasted one the picture.
    for (const char* name : {"a.jpg", "b.JPEG", "c.png", "d.heic", "e.webp", "f.gif"})
        EXPECT_TRUE(isPreviewableImage(QString::fromLatin1(name))) << name;
    // This list is narrower than the clipboard one: .heif is refused here although .heic is
    // accepted, and the trailing newline is refused again.
    for (const char* name : {"a.bmp", "b.tiff", "c.heif", "d.pdf", "e.jpg\n"})
        EXPECT_FALSE(isPreviewableImage(QString::fromLatin1(name))) << name;
}

TEST(PasteKey, OnlyControlOrMetaWithV)
{
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers mods;
        bool paste;
    };
    // Shift or Alt turns the key into a different shortcut, so either one cancels the match,
    // whereas the keypad flag is ignored. The release row keeps one keystroke from pasting twice.
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, true},
        {QEvent::KeyPress, Qt::Key_V, Qt::MetaModifier, true},
        {QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::KeypadModifier, true},
        {QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, false},
        {QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, false},
        {QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, false},
        {QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, false},
        {QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, c.mods);
        EXPECT_EQ(isPasteKey(event), c.paste) << c.key << " " << int(c.mods);
    }
}

class ClipboardImageTest : public ::testing::Test {
protected:
    // The clipboard is shared by the whole process, so whatever a test leaves there would be seen
    // by the next one.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
    qm::test::TempAppRoot root;
};

TEST_F(ClipboardImageTest, CopiedFilesComeFirstThenImageData)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("copied"));
    QDir().mkpath(folder);
    // Writes a single byte, which no image reader could decode. A copied file is therefore
    // accepted by its name and its presence on disk, not by its content.
    const auto write = [&](const char* name) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return f.fileName();
    };
    const QString pdf = write("informe.pdf");
    const QString heif = write("foto.heif");

    // A copied picture file is used from its own path.
    auto* files = new QMimeData;
    // The first URL has the wrong extension and the second names a file that was never written, so
    // the reader has to pass over both and settle on the third.
    files->setUrls({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("gone.png"))),
                    QUrl::fromLocalFile(heif)});
    // The clipboard takes ownership of the mime data, which is why each step allocates a new
    // object and none is deleted here.
    QGuiApplication::clipboard()->setMimeData(files);
    auto got = readClipboardImage();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, heif);
    EXPECT_EQ(got->name, QStringLiteral("foto.heif"));
    // No folder means that the value owns nothing on disk, so dropping it leaves the user's own
    // file alone.
    EXPECT_FALSE(got->folder);

    // A copied .pdf alone falls through to the image data, and with none to nothing.
    auto* pdfOnly = new QMimeData;
    pdfOnly->setUrls({QUrl::fromLocalFile(pdf)});
    QGuiApplication::clipboard()->setMimeData(pdfOnly);
    EXPECT_FALSE(readClipboardImage());
    QGuiApplication::clipboard()->setText(QStringLiteral("solo texto"));
    EXPECT_FALSE(readClipboardImage());

    // Image data becomes a PNG in a folder of its own, removed with the value.
    QImage image(8, 6, QImage::Format_ARGB32);
    // A QImage built from a size and a format starts with uninitialised pixels, so it is filled
    // before use.
    image.fill(Qt::red);
    auto* data = new QMimeData;
    // The .pdf URL stays next to the image data to show that copied files without a usable picture
    // don't block the fallback.
    data->setUrls({QUrl::fromLocalFile(pdf)});
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    got = readClipboardImage();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->name.startsWith(QStringLiteral("imagen-")) && got->name.endsWith(QStringLiteral(".png"))) << got->name.toStdString();
    // Both paths are copied out first, because the value that holds them is gone after the reset
    // below.
    const QString written = got->path;
    const QString dir = QFileInfo(written).absolutePath();
    EXPECT_TRUE(QFileInfo(dir).fileName().startsWith(QStringLiteral("pegado")));
    // Loading the file again proves that a readable image was written, and the unequal sides would
    // reveal swapped dimensions.
    QImage back(written);
    EXPECT_EQ(back.size(), QSize(8, 6));
    // Destroying the value deletes the file together with its folder, so code that still needs the
    // path must keep the value alive until it is done.
    got.reset();
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

} // namespace
