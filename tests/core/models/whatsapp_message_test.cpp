/*
 * Checks that one message record comes out of two JSON shapes: an envelope with a key map and
 * nested message parts, and a flat one with top-level fields. A fixture covers both shapes, a
 * table then pins single reading rules, and a second table pins the exact failure text for values
 * of the wrong type. The later tests follow a record through toJson and back, through the changed
 * copies made by withLocalReaction and copyWith, and through the replacement of mentions in text.
 * The first test changes the server base URL that the whole process shares and puts it back at its
 * end.
 */
#include "core/models/whatsapp_message.h"
#include "core/server_config.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>


using namespace qm;
using qm::test::fixture;
using qm::test::obj;
using qm::test::parseFailure;

TEST(WhatsappMessage, ReadsBothEnvelopes)
{
    // The flat message's media URL is expected under the host set here. The old base is kept
    // because later tests in the same process would otherwise see the test host.
    const QUrl before = serverBaseUrl();
    setServerBaseUrl(QUrl(QStringLiteral("https://ws.example.test")));
    const auto answers = fixture("whatsapp_messages.json");

    const auto keyed = WhatsappMessage::fromJson(answers.at("keyed").as_object());
    EXPECT_EQ(keyed.remoteJid, "120363041234@g.us");
    EXPECT_EQ(keyed.participant, "573001112233@s.whatsapp.net");
    EXPECT_EQ(keyed.id, "3EB0A1B2C3");
    EXPECT_EQ(keyed.timestamp, 1767205800);
    EXPECT_EQ(keyed.pushName, "Marta");
    EXPECT_EQ(keyed.status, 3);
    EXPECT_EQ(keyed.mediaType, MessageMediaType::None);
    // The content keeps the raw number after the @. Names are put in by resolveMentions as a
    // separate step, which needs the full ids in mentionedJids.
    EXPECT_EQ(keyed.content, "@573009998877 ¿viste esto?");
    EXPECT_EQ(keyed.stanzaId, "3EB0FFEE");
    EXPECT_EQ(keyed.quotedText, "📷 Imagen");
    EXPECT_EQ(keyed.quotedThumbnail, "/9j/4AAQ");
    EXPECT_EQ(keyed.mentionedJids, QStringList{"573009998877@s.whatsapp.net"});
    EXPECT_FALSE(keyed.error);

    const auto flat = WhatsappMessage::fromJson(answers.at("flat").as_object());
    EXPECT_EQ(flat.remoteJid, "573001112233@s.whatsapp.net");
    EXPECT_TRUE(flat.fromMe);
    EXPECT_EQ(flat.id, "wamid.HBgM");
    // The timestamp is in seconds, as in the keyed message. Building it from a UTC date keeps the
    // expectation independent of the machine's time zone.
    EXPECT_EQ(flat.timestamp, QDateTime(QDate(2025, 12, 31), QTime(18, 30), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(flat.pushName, "Ventas");  // metadata's is null
    EXPECT_EQ(flat.mediaType, MessageMediaType::Audio);
    EXPECT_EQ(flat.mediaUrl, "https://ws.example.test/media/wamid.HBgM.ogg");
    EXPECT_TRUE(flat.ptt);
    EXPECT_EQ(flat.seconds, 12);
    EXPECT_EQ(flat.content, "");
    EXPECT_EQ(flat.status, -1);
    // The failure text is kept here beside status -1, while the table below has a message with
    // status 5 whose error is dropped.
    EXPECT_EQ(flat.error, "Número no válido");
    setServerBaseUrl(before);
}

// Many rows decide between two sources. A key map wins over a flat messageId, and a flat message
// without a chat takes its sender as the chat. Empty text counts as missing: an empty caption lets
// the top-level one in, an empty conversation falls through to the list description, and an empty
// place name gives way to the address. A document shows its file name before its caption, and a
// contact list shows its first entry plus the number of the others, so three contacts give +2.
TEST(WhatsappMessage, ContentRulesByTable)
{
    using M = const WhatsappMessage&;
    // The later rows cover events that refer to another message. An edit may be wrapped twice and
    // is unwrapped to its text; a protocol type that is not handled becomes None but keeps its
    // target id. A reaction is stored under "me" or under the participant, which is the chat
    // itself when no participant is given. Status text is matched without regard to case, so
    // "read" gives 4, digits in a text are parsed, so "7" gives 7, and other text gives 0.
    qm::test::runRecordCases<WhatsappMessage>({
        {"messageId with a key map is keyed", R"({"messageId":"flat-id","key":{"id":"k-id","remoteJid":"c@s"}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.id, "k-id"); EXPECT_EQ(m.participant, "c@s"); }},
        {"flat timestamp no date", R"({"messageId":"1","timestamp":"ayer"})", qm::test::parses, [](M m) { EXPECT_EQ(m.timestamp, 0); }},
        {"flat chat falls back to sender", R"({"messageId":"1","fromJid":"a@s"})", qm::test::parses, [](M m) { EXPECT_EQ(m.remoteJid, "a@s"); }},
        {"declared image without part", R"({"messageId":"1","messageType":"IMAGE","caption":"Foto"})", qm::test::parses,
         [](M m) {
             // With no image part in the message, the declared messageType alone settles the media
             // type.
             EXPECT_EQ(m.mediaType, MessageMediaType::Image);
             EXPECT_EQ(m.caption, "Foto");
             EXPECT_FALSE(m.mimetype || m.jpegThumbnail);
             // The caption is not copied into the content, so code that shows a picture's text has
             // to read caption.
             EXPECT_EQ(m.content, "");
         }},
        {"empty image caption takes top-level one", R"({"message":{"imageMessage":{"caption":""}},"caption":"Arriba"})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.caption, "Arriba"); }},
        {"document file name before caption",
         R"({"message":{"documentMessage":{"fileName":"cotizacion.pdf","caption":"c","mimetype":"application/pdf"}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.mediaType, MessageMediaType::Document); EXPECT_EQ(m.caption, "cotizacion.pdf"); }},
        {"sticker", R"({"message":{"stickerMessage":{"mimetype":"image/webp"}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.mediaType, MessageMediaType::Sticker); EXPECT_FALSE(m.mimetype); }},
        {"audio seconds no integer", R"({"message":{"audioMessage":{"seconds":"doce","ptt":"true"}}})", qm::test::parses,
         [](M m) { EXPECT_FALSE(m.seconds); EXPECT_FALSE(m.ptt); }},
        {"live location with a name", R"({"message":{"liveLocationMessage":{"name":"Oficina"}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.content, "📍 Ubicación en vivo"); }},
        {"location empty name and an address", R"({"message":{"locationMessage":{"name":"","address":"Calle 10"}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.content, "📍 Calle 10"); }},
        {"location without place", R"({"messageId":"1","messageType":"LOCATION"})", qm::test::parses, [](M m) { EXPECT_EQ(m.content, "📍 Ubicación"); }},
        {"three contacts, first unnamed",
         R"({"message":{"contactsArrayMessage":{"contacts":[{},{"displayName":"B"},{"displayName":"C"}]}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.content, "👤 Contacto +2"); }},
        {"one contact", R"({"message":{"contactMessage":{"displayName":"Jorge"}}})", qm::test::parses, [](M m) { EXPECT_EQ(m.content, "👤 Jorge"); }},
        {"template body", R"({"message":{"templateMessage":{"hydratedTemplate":{"hydratedContentText":"Hola"}}},"messageType":"template"})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.content, "Hola"); EXPECT_EQ(m.envelopeType, "TEMPLATE"); }},
        {"empty conversation falls through", R"({"message":{"conversation":"","listMessage":{"description":"Menú"}},"messageType":"buttons"})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.content, "Menú"); EXPECT_EQ(m.envelopeType, "BUTTON"); }},
        {"top-level content text", R"({"messageId":"1","content":"Texto plano"})", qm::test::parses, [](M m) { EXPECT_EQ(m.content, "Texto plano"); }},
        {"quoted map without known part", R"({"message":{"extendedTextMessage":{"text":"x","contextInfo":{"quotedMessage":{"foo":1}}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.quotedText, "Mensaje"); }},
        {"quoted document", R"({"message":{"extendedTextMessage":{"contextInfo":{"quotedMessage":{"documentMessage":{"fileName":"a.pdf"}}}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.quotedText, "📄 a.pdf"); }},
        {"mentions without a quote", R"({"message":{"extendedTextMessage":{"text":"x","contextInfo":{"mentionedJid":["a@s"]}}}})", qm::test::parses,
         [](M m) { EXPECT_FALSE(m.quotedText); EXPECT_EQ(m.mentionedJids, QStringList{"a@s"}); }},
        {"edit one level deeper",
         R"({"message":{"protocolMessage":{"type":14,"key":{"id":"orig"},"editedMessage":{"editedMessage":{"conversation":"nuevo"}}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.protocolType, WaProtocolType::Edit); EXPECT_EQ(m.editedText, "nuevo"); EXPECT_EQ(m.protocolTargetId, "orig"); }},
        {"revoke by name", R"({"message":{"protocolMessage":{"type":"REVOKE","key":{"id":"orig"}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.protocolType, WaProtocolType::Revoke); }},
        {"protocol type 3", R"({"message":{"protocolMessage":{"type":3,"key":{"id":"orig"}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.protocolType, WaProtocolType::None); EXPECT_EQ(m.protocolTargetId, "orig"); }},
        {"reaction from another participant", R"({"key":{"remoteJid":"c@s"},"message":{"reactionMessage":{"key":{"id":"t"}}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.reactionFrom, "c@s"); EXPECT_EQ(m.reactionText, ""); EXPECT_EQ(m.reactionTargetId, "t"); }},
        {"own reaction", R"({"key":{"fromMe":true},"message":{"reactionMessage":{"text":"👍"}}})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.reactionFrom, "me"); EXPECT_EQ(m.reactionText, "👍"); }},
        {"status read lower case", R"({"status":"read"})", qm::test::parses, [](M m) { EXPECT_EQ(m.status, 4); }},
        {"status numeric text", R"({"status":"7"})", qm::test::parses, [](M m) { EXPECT_EQ(m.status, 7); }},
        {"status unknown text", R"({"status":"played"})", qm::test::parses, [](M m) { EXPECT_EQ(m.status, 0); }},
        {"status integer", R"({"status":5,"error":"x"})", qm::test::parses, [](M m) { EXPECT_EQ(m.status, 5); EXPECT_FALSE(m.error); }},
        {"nothing at all", R"({})", qm::test::parses,
         [](M m) { EXPECT_EQ(m.id, ""); EXPECT_EQ(m.remoteJid, ""); EXPECT_EQ(m.content, ""); EXPECT_FALSE(m.reactionFrom); }},
    });
}

// These fields are strict where the sales records are lenient: a value of the wrong type stops the
// whole message from being read, and the failure names the class, the path to the field and the
// expected type.
TEST(WhatsappMessage, RefusedValuesByTable)
{
    // Paths are not always written from the root. message.conversation keeps its first step, while
    // fields inside protocolMessage, reactionMessage or quotedMessage start at that part. The
    // first row also marks a difference between the shapes: a keyed timestamp given as text is
    // refused, whereas the flat "ayer" above reads as 0.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"key":{"id":"1"},"messageTimestamp":"1767205800"})", "WhatsappMessage.messageTimestamp: expected an integer"},
        {R"({"key":"k"})", "WhatsappMessage.key: expected a map"},
        {R"({"key":{"fromMe":"yes"}})", "WhatsappMessage.key.fromMe: expected a truth value"},
        {R"({"messageId":5})", "WhatsappMessage.messageId: expected a text"},
        {R"({"messageId":"1","metadata":[]})", "WhatsappMessage.metadata: expected a map"},
        {R"({"message":{"conversation":3}})", "WhatsappMessage.message.conversation: expected a text"},
        {R"({"message":{"protocolMessage":{"type":14,"editedMessage":"x"}}})",
         "WhatsappMessage.protocolMessage.editedMessage: expected a map"},
        {R"({"message":{"reactionMessage":{"text":1}}})", "WhatsappMessage.reactionMessage.text: expected a text"},
        {R"({"status":"ERROR","error":{}})", "WhatsappMessage.error: expected a text"},
        {R"({"message":{"extendedTextMessage":{"contextInfo":{"quotedMessage":{"imageMessage":{"caption":7}}}}}})",
         "WhatsappMessage.quotedMessage.imageMessage.caption: expected a text"},
    };
    // The whole text is compared, so rewording a failure or renaming a step of its path breaks the
    // row; the streamed JSON shows which one.
    for (const auto& [json, failure] : cases)
        EXPECT_EQ(parseFailure<WhatsappMessage>(json), failure) << json;
}

TEST(WhatsappMessage, WritesAKeyedEnvelopeThatReadsBack)
{
    // The input is flat but the output is keyed: messageId, chatId and fromMe move into the key
    // map, and timestamp becomes messageTimestamp.
    const auto m = WhatsappMessage::fromJson(obj(R"({"messageId":"m1","chatId":"c@s","fromMe":true,"timestamp":12,"content":"hola"})"));
    const auto json = m.toJson();
    // Boost.JSON objects keep insertion order, so this also pins the order in which toJson adds
    // its members. Fields that were not set must not appear.
    EXPECT_EQ(boost::json::serialize(json), R"({"key":{"remoteJid":"c@s","fromMe":true,"id":"m1"},"content":"hola","messageTimestamp":12})");
    const auto back = WhatsappMessage::fromJson(json);
    // These five fields are the ones the envelope above carries, so nothing else could survive the
    // trip.
    EXPECT_EQ(back.remoteJid, m.remoteJid);
    EXPECT_EQ(back.fromMe, m.fromMe);
    EXPECT_EQ(back.id, m.id);
    EXPECT_EQ(back.timestamp, m.timestamp);
    EXPECT_EQ(back.content, m.content);
}

TEST(WhatsappMessage, LocalReactionToggles)
{
    WhatsappMessage m;
    m.reactions = {{"❤️", 2}};
    // The call returns a changed copy. The two hearts of other people stay as they are, and the
    // new reaction joins with a count of 1.
    const auto first = m.withLocalReaction("👍");
    EXPECT_EQ(first.reactions, (ReactionCounts{{"❤️", 2}, {"👍", 1}}));
    EXPECT_EQ(first.myReaction, "👍");
    // The same reaction a second time takes it back. Its count falls from 1 to 0 and the entry
    // goes away, because a leftover zero would still make the reactions look non-empty.
    const auto again = first.withLocalReaction("👍");
    EXPECT_EQ(again.reactions, (ReactionCounts{{"❤️", 2}}));
    EXPECT_FALSE(again.myReaction);
    EXPECT_TRUE(again.hasReactions());

    WhatsappMessage own;
    own.reactions = {{"😂", 1}};
    own.myReaction = QStringLiteral("😂");
    // A user holds one reaction at a time, so a different one first takes the old one off (1 to 0,
    // entry removed) and then adds the new one with 1.
    const auto changed = own.withLocalReaction("🙏");
    EXPECT_EQ(changed.reactions, (ReactionCounts{{"🙏", 1}}));
    EXPECT_EQ(changed.myReaction, "🙏");
}

TEST(WhatsappMessage, CopyWithKeepsWhatIsNotGiven)
{
    WhatsappMessage m;
    m.content = QStringLiteral("a");
    m.myReaction = QStringLiteral("👍");
    // Designated initialisers set just the named members. Those left out stay unset, which
    // copyWith takes as "keep the old value".
    const auto edited = m.copyWith({.content = QStringLiteral("b"), .edited = true, .editHistory = QStringList{"a"}});
    EXPECT_EQ(edited.content, "b");
    EXPECT_TRUE(edited.edited);
    EXPECT_EQ(edited.editHistory, QStringList{"a"});
    EXPECT_EQ(edited.myReaction, "👍");
    // Since unset means keep, an empty optional cannot ask for removal. The separate flag does,
    // and it wins even when a new value is passed along with it.
    EXPECT_FALSE(m.copyWith({.myReaction = QStringLiteral("x"), .clearMyReaction = true}).myReaction);
}

TEST(WhatsappMessage, ResolveMentions)
{
    const QHash<QString, QString> names = {
        {"573001@s.whatsapp.net", "Marta"},
        {"99887@lid", "573002@s.whatsapp.net"},
        {"573002@s.whatsapp.net", "Jorge"},
        {"11223@lid", "573003@s.whatsapp.net"},
    };
    // The text holds just the part before the @ of a jid, so the list decides what may be
    // replaced. With an empty list the text stays as it is, even though names knows the number.
    // Repeated mentions are all replaced, and an unknown jid leaves its number in place.
    const struct {
        const char* text;
        QStringList jids;
        const char* expected;
    } cases[] = {
        {"hola @573001", {"573001@s.whatsapp.net"}, "hola @Marta"},
        {"ver @99887 y @99887", {"99887@lid"}, "ver @Jorge y @Jorge"},
        {"@11223 hola", {"11223@lid"}, "@573003 hola"},
        {"@4455 hola", {"4455@s.whatsapp.net"}, "@4455 hola"},
        {"sin menciones @573001", {}, "sin menciones @573001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhatsappMessage::resolveMentions(QString::fromUtf8(c.text), c.jids, names), QString::fromUtf8(c.expected)) << c.text;
}
