// What a chat thread's rows show, without a server: the bubble of each kind
// of message, its marks, quotes and reactions, pending sends, day labels and
// separators, and the order and keys of the timeline's rows.
#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/message_bubble_delegate.h"
#include "features/whatsapp/widgets/voice_note_look.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

using namespace qm;
using namespace qm::chat;

namespace {

// The part after the @ tells the two kinds apart: s.whatsapp.net for one person, g.us for a group.
// The quoted author is worked out differently for each.
const QString kChat = QStringLiteral("573001112233@s.whatsapp.net");
const QString kGroup = QStringLiteral("120363000@g.us");

// A plain message in the one-person chat. The time is in seconds since 1970; the default falls in
// January 2027, and being other than 0 it counts as dated.
WhatsappMessage text(QString id, QString content, bool fromMe = false, qint64 at = 1'800'000'000)
{
    WhatsappMessage m;
    m.remoteJid = kChat;
    m.id = std::move(id);
    m.content = std::move(content);
    m.fromMe = fromMe;
    m.timestamp = at;
    return m;
}

// The parts one message's row shows at a width of 800.
QStringList partsOf(const WhatsappMessage& m, TimelineContext context = {})
{
    ChatTimelineModel model;
    model.setContext(std::move(context));
    // Rows count from the newest message, with the day's separator after it, so the only message
    // is row 0.
    model.setThread({m}, {});
    MessageBubbleDelegate delegate(&model);
    return delegate.describeRow(0, 800);
}

// The same for a pending send: with no messages in the thread it takes row 0.
QStringList partsOf(const PendingSend& p)
{
    ChatTimelineModel model;
    model.setThread({}, {p});
    MessageBubbleDelegate delegate(&model);
    return delegate.describeRow(0, 800);
}

TEST(ChatBubbles, DeliveryMarksFollowTheStatusOfOwnMessages)
{
    struct Case {
        qint64 status;
        const char* mark;  // null: no mark
    };
    // Statuses 1 to 4 have an icon, and 3 and 4 share theirs. The values on either side, 0 and 5,
    // draw none, and -1 shows a notice in place of a mark.
    const Case cases[] = {{1, "icon:clock"}, {2, "icon:check"}, {3, "icon:doneAll"}, {4, "icon:doneAll"},
                          {0, nullptr},      {5, nullptr},      {-1, nullptr}};
    for (const Case& c : cases) {
        WhatsappMessage m = text(QStringLiteral("a"), QStringLiteral("Hola"), true);
        m.status = c.status;
        const QStringList parts = partsOf(m);
        // Looks for any of the three icons, so the cases without a mark fail on whichever one
        // slips in.
        const bool marked = parts.contains(QStringLiteral("icon:clock")) || parts.contains(QStringLiteral("icon:check"))
                            || parts.contains(QStringLiteral("icon:doneAll"));
        if (c.mark)
            EXPECT_TRUE(parts.contains(QString::fromLatin1(c.mark))) << c.status << parts.join(u'|').toStdString();
        else
            EXPECT_FALSE(marked) << c.status << parts.join(u'|').toStdString();
        // Compares two truths, so the notice must be there for -1 and must be missing for the
        // other statuses.
        EXPECT_EQ(parts.contains(QStringLiteral("No entregado")), c.status == -1) << c.status;
    }
    // A message of someone else never has a mark.
    WhatsappMessage theirs = text(QStringLiteral("b"), QStringLiteral("Hola"));
    // On an own message this status would show the double check.
    theirs.status = 4;
    EXPECT_FALSE(partsOf(theirs).contains(QStringLiteral("icon:doneAll")));
}

TEST(ChatBubbles, ADeletedMessageShowsOnlyItsNoticeSenderTimeAndMark)
{
    // Filled with what a normal bubble would show, namely text, edit mark, failure, quote and
    // reaction, so that each absence below is the work of the deleted flag.
    WhatsappMessage m = text(QStringLiteral("a"), QStringLiteral("secreto"), true);
    m.deleted = true;
    m.edited = true;
    m.status = -1;
    m.error = QStringLiteral("falló");
    m.quotedText = QStringLiteral("cita");
    m.reactions = {{QStringLiteral("👍"), 2}};
    const QStringList parts = partsOf(m);
    EXPECT_TRUE(parts.contains(QStringLiteral("Mensaje eliminado")));
    EXPECT_TRUE(parts.contains(QStringLiteral("icon:block")));
    for (const char* absent : {"secreto", "editado", "cita", "No entregado", "👍 2"})
        EXPECT_FALSE(parts.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_TRUE(parts.contains(bubbleTimeText(m.timestamp)));

    // Status -1 has no mark to show, so the mark of a deleted message needs a copy with a
    // delivered status.
    WhatsappMessage sent = m;
    sent.status = 4;
    EXPECT_TRUE(partsOf(sent).contains(QStringLiteral("icon:doneAll")));
}

TEST(ChatBubbles, BodiesOfEachKind)
{
    // Texts that must be among the row's parts, and texts that must not.
    struct Case {
        const char* name;
        WhatsappMessage message;
        QStringList shown;
        QStringList absent;
    };
    // A media message with no text; without an address there is nothing to open or download.
    auto media = [](MessageMediaType type, std::optional<QString> url = std::nullopt) {
        WhatsappMessage m = text(QStringLiteral("m"), QString());
        m.mediaType = type;
        m.mediaUrl = std::move(url);
        return m;
    };
    WhatsappMessage edited = text(QStringLiteral("e"), QStringLiteral("corregido"));
    edited.edited = true;
    WhatsappMessage tpl = text(QStringLiteral("t"), QStringLiteral("Tu pedido salió"), true);
    tpl.envelopeType = QStringLiteral("TEMPLATE");
    WhatsappMessage button = text(QStringLiteral("b"), QStringLiteral("Confirmar"));
    button.envelopeType = QStringLiteral("BUTTON");
    WhatsappMessage badThumb = media(MessageMediaType::Video, QStringLiteral("https://x.test/v.mp4"));
    // Cannot be decoded as an image, so the bubble has to fall back to the video icon and must not
    // list an "image" part.
    badThumb.jpegThumbnail = QStringLiteral("%%% not base64 %%%");
    WhatsappMessage doc = media(MessageMediaType::Document);
    doc.caption = QStringLiteral("Cotización.pdf");
    doc.mimetype = QStringLiteral("application/pdf");
    // Differs from doc by its address alone, so the download icon and the "[document]" part come
    // from that.
    WhatsappMessage docUrl = doc;
    docUrl.mediaUrl = QStringLiteral("https://x.test/c.pdf");
    WhatsappMessage voice = media(MessageMediaType::Audio, QStringLiteral("https://x.test/a.ogg"));
    voice.ptt = true;
    // 83 s is 1 min 23 s, shown as 01:23.
    voice.seconds = 83;
    // With no length to show, the label falls back to the words for a voice note.
    WhatsappMessage silentVoice = media(MessageMediaType::Audio);
    silentVoice.ptt = true;
    WhatsappMessage mention = text(QStringLiteral("n"), QStringLiteral("Hola @573009998877"));
    // The number in the text is replaced by a contact's name; this list ties "@573009998877" to
    // the jid under which the context knows Jorge.
    mention.mentionedJids = {QStringLiteral("573009998877@s.whatsapp.net")};
    WhatsappMessage formatted = text(QStringLiteral("f"), QStringLiteral("Precio *final* en www.example.com"));
    // Parts in square brackets stand for areas that can be tapped. "[video]" and "[document]"
    // therefore appear with an address and are missing without one.
    const Case cases[] = {
        {"empty text", text(QStringLiteral("x"), QString()), {QStringLiteral("...")}, {}},
        {"edited", edited, {QStringLiteral("corregido"), QStringLiteral("editado")}, {}},
        {"template tag", tpl, {QStringLiteral("Plantilla"), QStringLiteral("Tu pedido salió")}, {}},
        {"button tag", button, {QStringLiteral("Botón")}, {QStringLiteral("Plantilla")}},
        {"image without address", media(MessageMediaType::Image), {QStringLiteral("Photo"), QStringLiteral("icon:photo")}, {}},
        {"sticker without address", media(MessageMediaType::Sticker), {QStringLiteral("Sticker")}, {}},
        {"video with a bad thumbnail", badThumb, {QStringLiteral("icon:videocam"), QStringLiteral("icon:play"), QStringLiteral("[video]")}, {QStringLiteral("image")}},
        {"video without address", media(MessageMediaType::Video), {QStringLiteral("icon:play")}, {QStringLiteral("[video]")}},
        {"document without address", doc, {QStringLiteral("Cotización.pdf"), QStringLiteral("application/pdf")}, {QStringLiteral("icon:download"), QStringLiteral("[document]")}},
        {"document with address", docUrl, {QStringLiteral("icon:download"), QStringLiteral("[document]")}, {}},
        {"voice note announcing 83 s", voice, {QStringLiteral("audio:01:23")}, {}},
        {"voice note without address or length", silentVoice, {QStringLiteral("audio:Nota de voz")}, {}},
        {"mention resolved", mention, {QStringLiteral("Hola @Jorge")}, {}},
        {"formatting markers dropped", formatted, {QStringLiteral("Precio final en www.example.com")}, {}},
    };
    TimelineContext context;
    context.contacts.insert(QStringLiteral("573009998877@s.whatsapp.net"), QStringLiteral("Jorge"));
    for (const Case& c : cases) {
        const QStringList parts = partsOf(c.message, context);
        for (const QString& s : c.shown)
            EXPECT_TRUE(parts.contains(s)) << c.name << ": " << s.toStdString() << " in " << parts.join(u'|').toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(parts.contains(s)) << c.name << ": " << s.toStdString();
    }
    // The document's file name shows in the card and again as the caption beneath.
    EXPECT_EQ(partsOf(docUrl).count(QStringLiteral("Cotización.pdf")), 2);
}

TEST(ChatBubbles, FailureNoticeIsTappableOnlyWithAnError)
{
    WhatsappMessage m = text(QStringLiteral("a"), QStringLiteral("Hola"), true);
    m.status = -1;
    // An error of nothing but spaces counts as none: the general notice shows, and there is no
    // detail to open.
    m.error = QStringLiteral("   ");
    QStringList parts = partsOf(m);
    EXPECT_TRUE(parts.contains(QStringLiteral("No entregado")));
    EXPECT_FALSE(parts.contains(QStringLiteral("[failure]")));
    // The spaces around the text are trimmed, so the part must match without them.
    m.error = QStringLiteral("  El número no existe ");
    parts = partsOf(m);
    EXPECT_TRUE(parts.contains(QStringLiteral("El número no existe")));
    EXPECT_TRUE(parts.contains(QStringLiteral("[failure]")));
}

TEST(ChatBubbles, ReactionChipsShowCountsAboveOne)
{
    WhatsappMessage m = text(QStringLiteral("a"), QStringLiteral("jaja"));
    // A count of 1 shows the emoji alone; 3 adds the number after a space.
    m.reactions = {{QStringLiteral("👍"), 1}, {QStringLiteral("😂"), 3}};
    const QStringList parts = partsOf(m);
    EXPECT_TRUE(parts.contains(QStringLiteral("👍")));
    EXPECT_TRUE(parts.contains(QStringLiteral("😂 3")));
    EXPECT_FALSE(parts.contains(QStringLiteral("👍 1")));
    EXPECT_EQ(reactionChipText(QStringLiteral("🔥"), 2), QStringLiteral("🔥 2"));
}

TEST(ChatBubbles, SenderLinesAndQuotes)
{
    TimelineContext context;
    context.contacts.insert(kChat, QStringLiteral("Laura Gómez"));
    // Contacts are looked up by jid but senders by message id: "own" is the id of the message
    // built further down.
    context.senders.insert(QStringLiteral("own"), QStringLiteral("Ana Admin"));
    context.chatName = QStringLiteral("Laura");
    WhatsappMessage theirs = text(QStringLiteral("t"), QStringLiteral("Hola"));
    EXPECT_TRUE(partsOf(theirs, context).contains(QStringLiteral("Laura Gómez")));
    theirs.pushName = QStringLiteral("Lau");
    // The name carried by the message is shown even though the contact list has one for this jid.
    EXPECT_TRUE(partsOf(theirs, context).contains(QStringLiteral("Lau")));
    WhatsappMessage own = text(QStringLiteral("own"), QStringLiteral("Listo"), true);
    EXPECT_TRUE(partsOf(own, context).contains(QStringLiteral("Ana Admin")));

    WhatsappMessage quoting = text(QStringLiteral("q"), QStringLiteral("Sí"));
    quoting.quotedText = QStringLiteral("¿Vienes?");
    QStringList parts = partsOf(quoting, context);
    EXPECT_TRUE(parts.contains(QStringLiteral("¿Vienes?")));
    EXPECT_FALSE(parts.contains(QStringLiteral("[quote]")));  // no stanza id: not tappable
    // The stanza id identifies the quoted message; once it is set, the quote can be tapped.
    quoting.stanzaId = QStringLiteral("x");
    EXPECT_TRUE(partsOf(quoting, context).contains(QStringLiteral("[quote]")));
}

TEST(ChatBubbles, QuotedAuthor)
{
    // The second entry is an address in the place of a name. It must not be shown as it is; the
    // digits before the @ are used.
    const QHash<QString, QString> contacts{{QStringLiteral("57301@s.whatsapp.net"), QStringLiteral("Paula")},
                                           {QStringLiteral("57302@s.whatsapp.net"), QStringLiteral("57302@lid")}};
    struct Case {
        const char* name;
        QString chat;
        std::optional<QString> participant;
        bool fromMe;
        std::optional<QString> pushName;
        QString expected;
    };
    // In a group the participant decides. In a one-person chat it is compared with the chat: the
    // same jid gives the chat's name and another gives "Tú", whatever fromMe says. Without a
    // participant, and an empty one counts as none, fromMe gives "Tú", and otherwise the push name
    // or else the chat's name is used.
    const Case cases[] = {
        {"group member with a name", kGroup, QStringLiteral("57301@s.whatsapp.net"), false, {}, QStringLiteral("Paula")},
        {"group member whose name holds @", kGroup, QStringLiteral("57302@s.whatsapp.net"), false, {}, QStringLiteral("57302")},
        {"group member without a name", kGroup, QStringLiteral("57303@s.whatsapp.net"), false, {}, QStringLiteral("57303")},
        {"chat quoting the chat", kChat, kChat, true, {}, QStringLiteral("Laura")},
        {"chat quoting someone else", kChat, QStringLiteral("57399@s.whatsapp.net"), false, {}, QStringLiteral("Tú")},
        {"no participant, own", kChat, {}, true, {}, QStringLiteral("Tú")},
        {"no participant, push name", kChat, QString(), false, QStringLiteral("Lau"), QStringLiteral("Lau")},
        {"no participant, no push name", kChat, {}, false, {}, QStringLiteral("Laura")},
    };
    for (const Case& c : cases) {
        WhatsappMessage m = text(QStringLiteral("q"), QStringLiteral("x"), c.fromMe);
        m.remoteJid = c.chat;
        m.quotedParticipant = c.participant;
        m.pushName = c.pushName;
        EXPECT_EQ(quotedSenderName(m, contacts, QStringLiteral("Laura")), c.expected) << c.name;
    }
}

TEST(ChatBubbles, SenderColoursAreFixedAcrossRuns)
{
    // 31-based hash of "Ana": 65·961 + 110·31 + 97 = 65972, and 65972 mod 7 = 4.
    EXPECT_EQ(stableNameHash(QStringLiteral("Ana")), 65972);
    EXPECT_EQ(senderColor(QStringLiteral("Ana")), QColor(0xFFE65100));
    // An empty name has no characters to add up, so its hash is 0 and it takes the first palette
    // entry.
    EXPECT_EQ(senderColor(QString()), QColor(0xFF1B5E20));
    // A long name overflows the hash; its absolute value still picks a palette entry.
    const QString longName(200, QChar(u'z'));
    EXPECT_EQ(senderColor(longName), senderColor(longName));
}

TEST(ChatBubbles, LightAndDarkColours)
{
    // QColor ignores the alpha byte of a number like this and makes the colour opaque, so the
    // leading FF changes nothing in these comparisons.
    EXPECT_EQ(chatColors(false).ownBubble, QColor(0xFFDCF8C6));
    EXPECT_EQ(chatColors(true).ownBubble, QColor(0xFF1B5E20));
    EXPECT_EQ(chatColors(false).otherBubble, QColor(Qt::white));
    EXPECT_EQ(chatColors(true).otherBubble, QColor(0xFF303030));
    EXPECT_EQ(chatColors(false).failedRed, QColor(0xFFD32F2F));
    EXPECT_EQ(chatColors(true).failedRed, QColor(0xFFEF9A9A));
    EXPECT_EQ(waBodyStyle(false).foreground().color(), QColor(0xFF111B21));
    EXPECT_EQ(waLinkStyle(false).foreground().color(), QColor(0xFF027EB5));
    EXPECT_TRUE(waLinkStyle(true).fontUnderline());
    EXPECT_EQ(chatFontFamilies().first(), QStringLiteral("Helvetica Neue"));
}

TEST(ChatBubbles, PendingBubbles)
{
    // The fields are filled by position: id, text, an unset optional, creation time, state and
    // error. Their order in PendingSend matters here.
    PendingSend p{QStringLiteral("local-1"), QStringLiteral("Voy en camino"), std::nullopt, QDateTime::currentDateTime(),
                  PendingState::sent, std::nullopt};
    QStringList parts = partsOf(p);
    EXPECT_TRUE(parts.contains(QStringLiteral("Voy en camino")));
    EXPECT_TRUE(parts.contains(QStringLiteral("icon:clock")));  // sent but not settled: still the clock
    EXPECT_FALSE(parts.contains(QStringLiteral("Reintentar")));
    // No error is set yet, so the bubble falls back to the general "No se envió" and offers both
    // actions.
    p.state = PendingState::failed;
    parts = partsOf(p);
    for (const char* s : {"No se envió", "Descartar", "[discard]", "Reintentar", "[retry]"})
        EXPECT_TRUE(parts.contains(QString::fromUtf8(s))) << s;
    p.error = QStringLiteral("Sin saldo");
    EXPECT_TRUE(partsOf(p).contains(QStringLiteral("Sin saldo")));
}

TEST(ChatBubbles, TimeAndKindTexts)
{
    // A time of 0 means undated and gives no text, not the hour of 1 January 1970.
    EXPECT_EQ(bubbleTimeText(0), QString());
    // Built in the machine's own time zone, so 15:07 reads as 3:07 PM wherever the test runs.
    const QDateTime local(QDate(2027, 3, 5), QTime(15, 7));
    EXPECT_EQ(bubbleTimeText(local.toSecsSinceEpoch()), QStringLiteral("3:07 PM"));
    EXPECT_EQ(kindTagLabel(QStringLiteral("LIST")), QStringLiteral("Lista"));
    EXPECT_EQ(kindTagLabel(QStringLiteral("INTERACTIVE")), QStringLiteral("Interactivo"));
    // An ordinary text message gets no tag: the result is empty.
    EXPECT_FALSE(kindTagLabel(QStringLiteral("TEXT")));
}

TEST(ChatTimeline, DayLabelsAcrossMidnightInBogota)
{
    const QTimeZone bogota(QByteArrayLiteral("America/Bogota"));
    // Fails at once where the system has no data for this zone; the day limits below would mean
    // nothing without it.
    ASSERT_TRUE(bogota.isValid());
    // 10 March 2027 is a Wednesday.
    const QDateTime now(QDate(2027, 3, 10), QTime(10, 0), bogota);
    auto at = [&](QDate d, QTime t) { return QDateTime(d, t, bogota).toSecsSinceEpoch(); };
    // Names the weekdays in English whatever the machine's locale, to match labels that are in
    // English too.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        qint64 ts;
        QString expected;
    };
    // Labels go by calendar day, not by hours elapsed: 23:59 on the 9th is about ten hours back
    // and still "Yesterday". Weekday names reach six days back, so the 4th has one and the 3rd,
    // seven days back, gets a full date. A day ahead, the 11th, also shows its weekday.
    const Case cases[] = {
        {0, QString()},
        {at(QDate(2027, 3, 10), QTime(0, 1)), QStringLiteral("Today")},
        {at(QDate(2027, 3, 9), QTime(23, 59)), QStringLiteral("Yesterday")},
        // 03:00 UTC on the 10th is still the 9th in Bogotá.
        {QDateTime(QDate(2027, 3, 10), QTime(3, 0), QTimeZone::utc()).toSecsSinceEpoch(), QStringLiteral("Yesterday")},
        {at(QDate(2027, 3, 7), QTime(12, 0)), english.toString(QDate(2027, 3, 7), QStringLiteral("dddd"))},
        {at(QDate(2027, 3, 4), QTime(12, 0)), english.toString(QDate(2027, 3, 4), QStringLiteral("dddd"))},
        {at(QDate(2027, 3, 3), QTime(12, 0)), QStringLiteral("Mar 3, 2027")},
        {at(QDate(2027, 3, 11), QTime(9, 0)), QStringLiteral("Thursday")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayLabelFor(c.ts, now, bogota), c.expected) << c.ts;
}

TEST(ChatTimeline, SeparatorsTopEachDaysRunAndUndatedMessagesSortLast)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2027, 3, 10), QTime(12, 0), utc);
    const qint64 today = now.toSecsSinceEpoch();
    // Newest first, the order in which the rows are numbered. The third message is exactly a day
    // older, at noon on the 9th.
    const QList<WhatsappMessage> messages{text(QStringLiteral("t1"), QStringLiteral("a"), false, today - 60),
                                          text(QStringLiteral("t2"), QStringLiteral("b"), false, today - 120),
                                          text(QStringLiteral("y1"), QStringLiteral("c"), false, today - 86400)};
    const QList<TimelineItem> items = buildItemsWithDateSeparators(messages, now, utc);
    // Three messages and two separators. A separator follows the messages of its day, since a
    // higher index lies further up the screen: t1, t2, Today, y1, Yesterday.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].kind, TimelineItem::Kind::message);
    EXPECT_EQ(items[1].kind, TimelineItem::Kind::message);
    EXPECT_EQ(items[2].kind, TimelineItem::Kind::separator);
    EXPECT_EQ(items[2].label, QStringLiteral("Today"));
    EXPECT_EQ(items[4].label, QStringLiteral("Yesterday"));

    // In the model: pending sends below everything, newest first; undated messages last, under an empty label.
    ChatTimelineModel model;
    // Both sends share one creation time, so it is their place in the list that puts the later one
    // on row 0.
    const QDateTime created = QDateTime::currentDateTime();
    const QList<PendingSend> pending{{QStringLiteral("local-a"), QStringLiteral("primero"), {}, created, PendingState::sending, {}},
                                     {QStringLiteral("local-b"), QStringLiteral("segundo"), {}, created, PendingState::sending, {}}};
    QList<WhatsappMessage> withUndated = messages;
    // Placed first although it has no date, so it ends up last only if setThread() orders the
    // messages itself.
    withUndated.prepend(text(QStringLiteral("u"), QStringLiteral("sin fecha"), false, 0));
    withUndated.append(text(QStringLiteral("t1"), QStringLiteral("copia"), false, today - 30));
    model.setThread(withUndated, pending);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("segundo"));
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("primero"));
    const int last = model.itemCount() - 1;
    EXPECT_EQ(model.item(last).kind, TimelineItem::Kind::separator);
    EXPECT_EQ(model.item(last).label, QString());
    EXPECT_EQ(model.message(last - 1).id, QStringLiteral("u"));
    // The model has one row more than it has items: the top row, which comes after the oldest
    // separator.
    EXPECT_TRUE(model.isTopRow(model.rowCount() - 1));
    // Two messages with one id: the newer row takes the key.
    const int keyed = model.rowOfMessage(QStringLiteral("t1"));
    EXPECT_EQ(model.message(keyed).content, QStringLiteral("copia"));
    // Both copies stay visible as rows. Just one is keyed, and it has to be the one rowOfMessage()
    // finds, so that an id leads to a single row.
    int copies = 0;
    for (int r = 0; r < model.itemCount(); ++r)
        if (model.item(r).kind == TimelineItem::Kind::message && model.message(r).id == QStringLiteral("t1")) {
            ++copies;
            EXPECT_EQ(model.item(r).keyed, r == keyed);
        }
    EXPECT_EQ(copies, 2);
}

TEST(ChatTimeline, TopRow)
{
    ChatTimelineModel model;
    model.setThread({text(QStringLiteral("a"), QStringLiteral("x"))}, {});
    MessageBubbleDelegate delegate(&model);
    // Row numbers start at 0, so the item count is also the index of the row after the last item.
    const int top = model.itemCount();
    // As the cases below show, the flags stand for older messages to load, a history import and a
    // load under way. With none set the row keeps its index but has no height.
    model.setTopRow({false, false, false});
    EXPECT_EQ(delegate.rowHeight(top, 600), 0);
    model.setTopRow({true, false, false});
    EXPECT_TRUE(delegate.describeRow(top, 600).contains(QStringLiteral("Ver mensajes anteriores")));
    model.setTopRow({true, false, true});
    // The whole list is compared: during a load the spinner takes the place of the button, which
    // must not be offered a second time.
    EXPECT_EQ(delegate.describeRow(top, 600), QStringList{QStringLiteral("spinner")});
    // The history import shows even when there is no more to load.
    model.setTopRow({false, true, false});
    EXPECT_TRUE(delegate.describeRow(top, 600).contains(QStringLiteral("Cargando historial…")));
}

TEST(VoiceNoteLookTest, StatusTexts)
{
    // One look is changed step by step, so each expectation also depends on the fields set before
    // it.
    VoiceNoteLook look;
    look.hasUrl = true;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("Audio"));
    look.voiceNote = true;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("Nota de voz"));
    // 765,000 ms is 765 s, or 12 min 45 s. A known length replaces the words for a voice note.
    look.durationMs = 765'000;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("12:45"));
    // The running download takes precedence over the length, which is still set.
    look.phase = AudioNotePhase::downloading;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("Descargando…"));
    // A fraction from 0 to 1, shown as a percentage: 0.4 gives 40%. Before it was set, the text
    // had no number.
    look.progress = 0.4;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("Descargando… 40%"));
    EXPECT_EQ(voiceNoteButtonTip(look), QStringLiteral("Descargando"));
    look.phase = AudioNotePhase::ready;
    // 7,000 ms is 7 s. A ready note that has a position shows it before the total length.
    look.positionMs = 7'000;
    EXPECT_EQ(voiceNoteStatusText(look), QStringLiteral("00:07 / 12:45"));
    // The position is still 7,000 ms. With a length of 0 there is nothing to divide by, so the
    // slider has to stay at its start.
    look.durationMs = 0;
    EXPECT_EQ(voiceNoteSliderValue(look), 0.0);
    look.phase = AudioNotePhase::error;
    EXPECT_EQ(voiceNoteButtonTip(look), QStringLiteral("Reintentar"));
    EXPECT_EQ(toString(AudioNotePhase::downloading), QStringLiteral("AudioNotePhase.downloading"));
}

} // namespace
