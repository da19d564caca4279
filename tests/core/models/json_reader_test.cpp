/*
 * Checks how JsonReader turns the members of a JSON map into texts, numbers, flags, dates, ids and
 * lists of records, and which values it refuses with a RecordParseError. The basic rules run
 * through one table, with results rendered as text. The faster ways of reading (shared texts,
 * listed keys, remembered dates and repeated lists) are then compared with the plain ones, which
 * serve as the reference. Some tests also compare storage addresses, since sharing cannot be seen
 * in the values. The scope of sharing is one answer, that is, one outermost record list read or an
 * open SharedTextScope.
 */
#include "core/models/json_reader.h"
#include "core/server_config.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace qm;
using qm::test::obj;

namespace {

// Renders a rule's result so that one table can hold every rule:
// texts quoted, none as "none", a refused value as "FAIL".
QString show(const std::optional<QString>& v) { return v ? QLatin1Char('\'') + *v + QLatin1Char('\'') : QStringLiteral("none"); }
// Goes through the optional form, so that a plain and an optional text are quoted alike and an
// empty text shows as '' rather than as none.
QString show(const QString& v) { return show(std::optional<QString>(v)); }
// There is an exact overload for each result type. With fewer of them, a bool or a qint64 would
// convert to another number type and show the wrong form, or the call would be ambiguous.
QString show(std::optional<qint64> v) { return v ? QString::number(*v) : QStringLiteral("none"); }
QString show(qint64 v) { return QString::number(v); }
// realTextForm keeps the decimal point, so a real 3 shows as "3.0" and cannot pass for an integer
// result.
QString show(std::optional<double> v) { return v ? realTextForm(*v) : QStringLiteral("none"); }
QString show(double v) { return realTextForm(v); }
QString show(std::optional<bool> v) { return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none"); }
QString show(bool v) { return show(std::optional<bool>(v)); }
// The rendering tells the zones apart: a date in UTC ends in Z and a local one does not, so the
// table checks the zone as well as the time.
QString show(const std::optional<QDateTime>& v) { return v ? formatIsoDate(*v) : QStringLiteral("none"); }
// Items are joined without quotes, so a text "2" and a number 2 look the same here. Two rows of
// the table rely on that and expect the same "[a,2,2.5,true]".
QString show(const QStringList& v) { return QLatin1Char('[') + v.join(QLatin1Char(',')) + QLatin1Char(']'); }

using Rule = std::function<QString(const JsonReader&)>;
// Maps the names used in the case table to calls that read the member "k". The table of shared
// rules further down uses the same names, which is how a shared rule finds its plain partner.
const std::map<std::string, Rule>& rules()
{
    // The defaults "D" and 45 differ from an empty text and from 0, so a row shows whether the
    // given default was used or just an empty value.
    static const std::map<std::string, Rule> r = {
        {"required text", [](const JsonReader& j) { return show(j.requiredText("k")); }},
        {"text or none", [](const JsonReader& j) { return show(j.textOrNone("k")); }},
        {"text or none, blank as none", [](const JsonReader& j) { return show(j.textOrNoneBlankAsNone("k")); }},
        {"text, default D", [](const JsonReader& j) { return show(j.text("k", QStringLiteral("D"))); }},
        {"any as text, default D", [](const JsonReader& j) { return show(j.anyAsText("k", QStringLiteral("D"))); }},
        {"any as text or none, blank as none", [](const JsonReader& j) { return show(j.anyAsTextOrNoneBlankAsNone("k")); }},
        {"integer or none", [](const JsonReader& j) { return show(j.integerOrNone("k")); }},
        {"integer, default 0", [](const JsonReader& j) { return show(j.integer("k")); }},
        {"lenient integer", [](const JsonReader& j) { return show(j.lenientInteger("k")); }},
        {"whole number or none", [](const JsonReader& j) { return show(j.wholeOrNone("k")); }},
        {"whole number, default 45", [](const JsonReader& j) { return show(j.whole("k", 45)); }},
        {"real or none", [](const JsonReader& j) { return show(j.realOrNone("k")); }},
        {"real, default 0", [](const JsonReader& j) { return show(j.real("k")); }},
        {"flag, default false", [](const JsonReader& j) { return show(j.flag("k")); }},
        {"flag or none", [](const JsonReader& j) { return show(j.flagOrNone("k")); }},
        {"true only", [](const JsonReader& j) { return show(j.trueOnly("k")); }},
        {"not false", [](const JsonReader& j) { return show(j.notFalse("k")); }},
        {"strict date", [](const JsonReader& j) { return show(j.strictDate("k")); }},
        {"lenient date", [](const JsonReader& j) { return show(j.lenientDate("k")); }},
        {"text list", [](const JsonReader& j) { return show(j.textList("k")); }},
        {"text list if a list", [](const JsonReader& j) { return show(j.textListIfList("k")); }},
    };
    return r;
}

// One row: a rule's name, the JSON text to put under "k" and the rendered result. A missing key
// and an explicit null are separate inputs, because rules may treat them differently: "text,
// default D" is tested with the key missing, and "required text" with both.
struct RuleCase {
    const char* rule;
    const char* value;  // the JSON value under "k"; nullptr: the key is missing
    const char* expected;
};

constexpr const char* missing = nullptr;

// Neighbouring rules differ in what they do with a wrong kind. "integer or none" refuses 4.0 and
// "4"; the lenient rule gives 0 for the first and 4 for the second; the whole number rules cut
// towards zero, so 30.9 gives 30 and -2.5 gives -2, and 1e300 stops at the largest qint64. "true
// only" accepts nothing but a real true, and "not false" holds for anything but a real false, even
// null or a missing key. The number 20240305 is read as a date through its digits.
const RuleCase ruleCases[] = {
    {"required text", R"("abc")", "'abc'"},
    {"required text", missing, "FAIL"},
    {"required text", "null", "FAIL"},
    {"required text", "12", "FAIL"},

    {"text or none", R"("")", "''"},
    {"text or none", missing, "none"},
    {"text or none", "null", "none"},
    {"text or none", "true", "FAIL"},

    {"text or none, blank as none", R"("  \t ")", "none"},
    {"text or none, blank as none", R"(" #aabbcc")", "' #aabbcc'"},
    {"text or none, blank as none", "[]", "FAIL"},

    {"text, default D", missing, "'D'"},
    {"text, default D", R"("x")", "'x'"},
    {"text, default D", "3", "FAIL"},

    {"any as text, default D", missing, "'D'"},
    {"any as text, default D", "12", "'12'"},
    {"any as text, default D", "2.0", "'2.0'"},
    {"any as text, default D", "false", "'false'"},

    {"any as text or none, blank as none", R"("  ")", "none"},
    {"any as text or none, blank as none", "7", "'7'"},
    {"any as text or none, blank as none", "null", "none"},

    // none versus 0
    {"integer or none", missing, "none"},
    {"integer or none", "0", "0"},
    {"integer or none", "4", "4"},
    {"integer or none", "4.0", "FAIL"},
    {"integer or none", R"("4")", "FAIL"},
    {"integer or none", "18446744073709551615", "FAIL"},
    {"integer, default 0", missing, "0"},
    {"integer, default 0", "-3", "-3"},
    {"integer, default 0", "2.0", "FAIL"},

    {"lenient integer", "4", "4"},
    {"lenient integer", "4.0", "0"},
    {"lenient integer", R"("4")", "4"},
    {"lenient integer", R"("12")", "12"},
    {"lenient integer", R"("-12")", "-12"},
    {"lenient integer", R"("+7")", "7"},
    {"lenient integer", R"("x")", "0"},
    {"lenient integer", R"("1e3")", "0"},
    {"lenient integer", R"("99999999999999999999")", "0"},
    {"lenient integer", "true", "0"},
    {"lenient integer", missing, "0"},

    {"whole number or none", "30.0", "30"},
    {"whole number or none", "30.9", "30"},
    {"whole number or none", "-2.5", "-2"},
    {"whole number or none", "1e300", "9223372036854775807"},
    {"whole number or none", missing, "none"},
    {"whole number or none", R"("30")", "FAIL"},
    {"whole number, default 45", missing, "45"},
    {"whole number, default 45", "30.5", "30"},

    {"real or none", "3", "3.0"},
    {"real or none", "0.5", "0.5"},
    {"real or none", missing, "none"},
    {"real or none", R"("0.5")", "FAIL"},
    {"real, default 0", missing, "0.0"},

    {"flag, default false", missing, "false"},
    {"flag, default false", "true", "true"},
    {"flag, default false", R"("true")", "FAIL"},
    {"flag or none", missing, "none"},
    {"flag or none", "false", "false"},
    {"flag or none", "1", "FAIL"},

    {"true only", "true", "true"},
    {"true only", R"("true")", "false"},
    {"true only", "1", "false"},
    {"true only", missing, "false"},
    // flags that default to true
    {"not false", missing, "true"},
    {"not false", "null", "true"},
    {"not false", R"("no")", "true"},
    {"not false", "0", "true"},
    {"not false", "false", "false"},

    {"strict date", R"("2024-03-05T10:20:30.123Z")", "2024-03-05T10:20:30.123Z"},
    {"strict date", R"("2024-03-05T10:20:30+02:00")", "2024-03-05T08:20:30.000Z"},
    {"strict date", R"("20240305T102030-0130")", "2024-03-05T11:50:30.000Z"},
    {"strict date", R"("2024-03-05 10:20Z")", "2024-03-05T10:20:00.000Z"},
    {"strict date", R"("2024-03-05T10:20:30,5Z")", "2024-03-05T10:20:30.500Z"},
    {"strict date", R"("2024-03-05")", "2024-03-05T00:00:00.000"},
    {"strict date", missing, "none"},
    {"strict date", R"("yesterday")", "FAIL"},
    {"strict date", R"("2024-02-30")", "FAIL"},
    {"strict date", R"("2024-03-05T25:00Z")", "FAIL"},
    {"strict date", R"("2024-03-05T10:20:30Zjunk")", "FAIL"},
    {"strict date", "20240305", "2024-03-05T00:00:00.000"},
    {"lenient date", R"("yesterday")", "none"},
    {"lenient date", "12", "none"},
    {"lenient date", R"("2024-03-05T10:20:30Z")", "2024-03-05T10:20:30.000Z"},

    {"text list", R"(["a", 2, 2.5, true])", "[a,2,2.5,true]"},
    {"text list", R"(["a", 2, 2.5, true])", "[a,2,2.5,true]"},
    {"text list", R"(["a", 2.0, 2.5, true])", "[a,2.0,2.5,true]"},
    {"text list", R"(["a", "2", 2.5, true])", "[a,2,2.5,true]"},
    {"text list", R"(["a", -0.0])", "[a,-0.0]"},
    {"text list", R"(["a", 0.0])", "[a,0.0]"},
    {"text list", R"(["a", null])", "[a,null]"},
    {"text list", R"(["b", "a"])", "[b,a]"},
    {"text list", R"(["a", "b"])", "[a,b]"},
    {"text list", R"(["a", ["b"]])", "[a,[\"b\"]]"},
    {"text list", R"(["a", {"b": 1}])", "[a,{\"b\":1}]"},
    {"text list", R"(["a", {"b": 1.0}])", "[a,{\"b\":1E0}]"},
    {"text list", "[]", "[]"},
    {"text list", missing, "[]"},
    {"text list", R"("a")", "FAIL"},
    {"text list if a list", R"("a")", "[]"},
    {"text list if a list", R"(["a"])", "[a]"},
};

} // namespace

TEST(JsonReader, EveryRuleByTable)
{
    for (const auto& c : ruleCases) {
        // A null pointer gives an empty map rather than a null member, which keeps the two inputs
        // apart.
        const std::string json = c.value ? std::string(R"({"k":)") + c.value + "}" : std::string("{}");
        const auto map = obj(json);
        const JsonReader reader(map, "R");
        QString got;
        try {
            // A misspelt rule name makes at() throw std::out_of_range. The handler below does not
            // catch that, so the test fails instead of counting it as a refusal.
            got = rules().at(c.rule)(reader);
        } catch (const RecordParseError&) {
            // A refusal becomes an ordinary result, so a row expecting a value fails on a refusal
            // and a row expecting "FAIL" fails on a value.
            got = QStringLiteral("FAIL");
        }
        EXPECT_EQ(got.toStdString(), c.expected) << c.rule << " of " << json;
    }
}

// Each shared rule gives what its plain rule gives, on every case of the plain
// rule's table, whether or not a sharing scope is open and the text was seen.
TEST(JsonReader, SharedTextRulesMatchThePlainOnes)
{
    // Only rules with a shared form are listed. Cases of other rules are skipped in the loop
    // below.
    const std::map<std::string, Rule> shared = {
        {"required text", [](const JsonReader& j) { return show(j.sharedRequiredText("k")); }},
        {"text or none", [](const JsonReader& j) { return show(j.sharedTextOrNone("k")); }},
        {"text, default D", [](const JsonReader& j) { return show(j.sharedText("k", QStringLiteral("D"))); }},
        {"text list", [](const JsonReader& j) { return show(j.sharedTextList("k")); }},
    };
    // Keeps the message as well as the fact of the failure, so a shared rule must refuse with the
    // same words as the plain one.
    const auto run = [](const Rule& rule, const JsonReader& reader) {
        try {
            return rule(reader);
        } catch (const RecordParseError& e) {
            return QStringLiteral("FAIL ") + e.message();
        }
    };
    for (const bool scoped : {false, true}) {
        // The optional makes the scope depend on the round: it stays empty in the first and is
        // filled in the second, where it lives until the end of the loop body and so covers all
        // the cases.
        std::optional<SharedTextScope> scope;
        if (scoped)
            scope.emplace();
        for (const auto& c : ruleCases) {
            const auto it = shared.find(c.rule);
            if (it == shared.end())
                continue;
            const std::string json = c.value ? std::string(R"({"k":)") + c.value + "}" : std::string("{}");
            const auto map = obj(json);
            const JsonReader reader(map, "R");
            const QString plain = run(rules().at(c.rule), reader);
            // The second pass reads a text that the open scope has met already, so both the first
            // reading and the reuse are compared with the plain result.
            for (int pass = 0; pass < 2; ++pass)
                EXPECT_EQ(run(it->second, reader).toStdString(), plain.toStdString()) << c.rule << " of " << json;
        }
        // The maps cover a text id, an _id holding $oid, a numeric _id, no id at all, and two
        // wrongly typed ids whose failures must match as well.
        for (const char* json : {R"({"id": "abc"})", R"({"id": null, "_id": {"$oid": "65f0"}})", R"({"_id": 42})",
                                 R"({"name": "x"})", R"({"id": 42})", R"({"_id": {"$oid": 7}})"}) {
            const auto map = obj(json);
            const Rule plain = [](const JsonReader& j) { return show(j.recordId()); };
            const Rule sharedId = [](const JsonReader& j) { return show(j.sharedRecordId()); };
            EXPECT_EQ(run(sharedId, JsonReader(map, "R")).toStdString(), run(plain, JsonReader(map, "R")).toStdString()) << json;
        }
    }
}

// Within one answer equal texts read by the shared rules hold one storage; the
// plain rules and texts past the scope each get their own. Long, non-ASCII and
// very many distinct texts read as they are.
TEST(JsonReader, SharedTextsShareStorageWithinOneScope)
{
    // Reads the same member twice, once by the shared rule and once by the plain one, so that one
    // record shows both behaviours for the same text.
    struct Item {
        QString name;
        QString kept;
        static Item fromJson(const boost::json::object& m)
        {
            const JsonReader r(m, "Item");
            return {r.sharedRequiredText("name"), r.requiredText("name")};
        }
    };
    const std::string longText(200, 'x');
    const auto map = obj(R"({"items": [{"name": "Peña"}, {"name": "Peña"}, {"name": ")" + longText + R"("}, {"name": ")" + longText + R"("}]})");
    const JsonReader r(map, "R");
    const auto items = r.recordList<Item>("items");
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].name, QStringLiteral("Peña"));
    // Equal addresses mean one storage. constData is used because data() on a non-const QString
    // would detach and so undo the sharing being checked.
    EXPECT_EQ(items[0].name.constData(), items[1].name.constData());
    // The plain rule converts anew for each record, even when the text is equal.
    EXPECT_NE(items[0].kept.constData(), items[1].kept.constData());
    // For the 200-character texts only the content is required; the checks leave open whether they
    // are shared.
    EXPECT_EQ(items[2].name, QString::fromStdString(longText));
    EXPECT_EQ(items[3].name, items[2].name);
    // A later answer converts afresh.
    const auto again = r.recordList<Item>("items");
    // The second call has a scope of its own. The first list is still alive here, so its address
    // cannot have been given to the new text by chance.
    EXPECT_NE(again[0].name.constData(), items[0].name.constData());

    // More distinct texts than are kept: each still reads as it is, and the
    // ones kept early stay shared.
    boost::json::array many;
    // Each of the 20000 names occurs twice, 20000 places apart: items 0 and 20000 are both "n0".
    for (int i = 0; i < 40000; ++i)
        many.push_back(boost::json::object{{"name", "n" + std::to_string(i % 20000)}});
    const boost::json::object manyMap{{"items", std::move(many)}};
    const auto read = JsonReader(manyMap, "R").recordList<Item>("items");
    ASSERT_EQ(read.size(), 40000);
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(read[i].name, QStringLiteral("n%1").arg(i % 20000)) << i;
    // "n0" is the first text read, so it is among those kept and its second occurrence has to find
    // it, even after 19999 other names.
    EXPECT_EQ(read[20000].name.constData(), read[0].name.constData());

    // One text shared by many records: each holds it, and the last one left
    // holds it alone (it changes in place).
    boost::json::array same(3000, boost::json::object{{"name", "Peña"}});
    const boost::json::object sameMap{{"items", std::move(same)}};
    auto sharing = JsonReader(sameMap, "R").recordList<Item>("items");
    ASSERT_EQ(sharing.size(), 3000);
    // The addresses are compared for all the records, so a limit on how many may hold one text
    // would show up here.
    for (const auto& item : sharing)
        ASSERT_EQ(item.name.constData(), sharing[0].name.constData());
    // This copy adds one more holder of the same storage.
    QString last = sharing[2999].name;
    // Drops the other holders. While any of them were alive, the write below would have to copy.
    sharing.clear();
    // Taken before the change, so that it can be compared with the address afterwards.
    const QChar* storage = last.constData();
    // The non-const operator[] detaches only when the storage is shared. With a single holder left
    // it writes in place, and the address stays the same, which also shows that the holders were
    // counted correctly.
    last[0] = QLatin1Char('p');
    EXPECT_EQ(last, QStringLiteral("peña"));
    EXPECT_EQ(last.constData(), storage);
}

// Texts read within a list (held in shared blocks) are the texts
// QString::fromUtf8 gives, and each changes alone: a change copies, or, once
// the others are gone, works in place.
TEST(JsonReader, TextsReadInAListAreTheirOwn)
{
    // The list aims at the limits of UTF-8 decoding: byte order marks at the start, doubled and at
    // the end, cut off sequences, stray continuation bytes, overlong forms, an encoded surrogate,
    // and non-ASCII letters at different offsets. Lengths 255, 256 and 257 lie around a power of
    // two. The literal before "dos" is split because the d would otherwise be read as part of the
    // hex escape, and the text with a null inside needs its length given, or it would end there.
    const std::string texts[] = {
        "", "a", "plain ascii text", "Clínica: renovación", "\xEF\xBB\xBFhola", "\xEF\xBB\xBF\xEF\xBB\xBF" "dos",
        "a\xEF\xBB\xBF", "\xF0\x9F\x98\x80 emoji", "日本語のテキスト", "bad\xC3", "bad\xFF" "x", "\xC0\xAF", "\xED\xA0\x80",
        "\x80\x80z", "añoñ", "\xC2\x80\xDF\xBF", "ñ\xC3", "\xC3\x28", "é日本", "é\xEF\xBB\xBF", "Peña 12345678 ñandú",
        "\xC1\xBF", "ab\xC3\xA9\x80", std::string(255, 'x'), std::string(256, 'y'), std::string(257, 'z'), std::string(3000, 'w'),
        std::string("nul\0inside", 10), "ñabcdefghij", "ñ1234567", "abcdefghijklmnopqrsñtu", "abcdefghijklmnopqrstuvwxyzñ",
        "Clínica 12: renovación del contrato anual", "twelve chars", "seventeen chars!!",
    };
    struct Item {
        QString text;
        static Item fromJson(const boost::json::object& m) { return {JsonReader(m, "Item").requiredText("t")}; }
    };
    boost::json::array list;
    for (int round = 0; round < 40; ++round)  // enough texts to fill several blocks
        for (const auto& t : texts)
            list.push_back(boost::json::object{{"t", t}});
    const boost::json::object map{{"items", std::move(list)}};
    auto items = JsonReader(map, "R").recordList<Item>("items");
    const auto count = static_cast<qsizetype>(std::size(texts));
    ASSERT_EQ(items.size(), 40 * count);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The rounds repeat the texts in the same order, so the index modulo their number finds
        // the source of an item.
        const std::string& t = texts[i % count];
        const QString expected = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
        ASSERT_EQ(items[i].text, expected) << i;
        // Sizes are compared too, since malformed bytes and marks change how many characters come
        // out.
        ASSERT_EQ(items[i].text.size(), expected.size()) << i;
        // Reads one place past the end, which QString guarantees to be a null. Texts that lie side
        // by side in a block each need their own terminator, or code that expects one would run on
        // into the next text.
        ASSERT_EQ(items[i].text.constData()[items[i].text.size()], QChar(0)) << i;  // terminated
    }

    // A copy of the one-letter text. Growing it must leave alone both the record it came from and
    // the neighbouring text, as the next three checks show.
    QString first = items[1].text;  // "a"
    QString second = items[2].text;
    first.append(QStringLiteral("bc"));
    EXPECT_EQ(first, QStringLiteral("abc"));
    EXPECT_EQ(second, QStringLiteral("plain ascii text"));
    EXPECT_EQ(items[1].text, QStringLiteral("a"));

    // After the two clears below this is the only holder of that storage, yet the storage was not
    // allocated as a string of its own. Growing at either end and then squeezing must still give
    // the right text.
    QString last = items[2].text;
    items.clear();
    second.clear();
    last.append(QStringLiteral(", and more"));
    last.prepend(QStringLiteral("some "));
    EXPECT_EQ(last, QStringLiteral("some plain ascii text, and more"));
    last.squeeze();
    EXPECT_EQ(last, QStringLiteral("some plain ascii text, and more"));
}

TEST(JsonReader, TextFormOfReals)
{
    // A real with a whole value keeps ".0", and an integer such as 100 gets none. Large values are
    // written out up to 1e20 and take an exponent from 1e21 on. Small ones are written out at
    // 0.000001 and take an exponent at 1.5e-7. Negative zero keeps its sign.
    const std::pair<const char*, const char*> cases[] = {
        {"2.0", "2.0"},        {"0.1", "0.1"},         {"-0.5", "-0.5"},     {"100", "100"},
        {"1e20", "100000000000000000000.0"},           {"1e21", "1e+21"},    {"1.5e22", "1.5e+22"},
        {"0.000001", "0.000001"}, {"1.5e-7", "1.5e-7"}, {"123.456", "123.456"}, {"-0.0", "-0.0"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(jsonTextForm(boost::json::parse(json)).toStdString(), expected) << json;
}

TEST(JsonReader, ExtractIdFromTextNumberAndMap)
{
    // "id" comes first, and a null there falls through to "_id". An _id may be a map with $oid, a
    // number, or another map, which gives its JSON text. With neither key the id is an empty text,
    // not a failure. A number is accepted under "_id" but refused under "id".
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id": "abc"})", "'abc'"},
        {R"({"id": null, "_id": {"$oid": "65f0"}})", "'65f0'"},
        {R"({"_id": 42})", "'42'"},
        {R"({"_id": {"other": 1}})", R"('{"other":1}')"},
        {R"({"name": "x"})", "''"},
        {R"({"name": "x", "id": "abc"})", "'abc'"},
        {R"({"id": 42})", "FAIL R.id: expected a text"},
        {R"({"_id": {"$oid": 7}})", "FAIL R._id.$oid: expected a text"},
    };
    // The readers find "id" their own way; they read what extractId reads.
    static const RecordKeys keys = {"name", "id"};
    // Takes a callable instead of a value, so that the read happens inside the try and a refusal
    // can be rendered with its message.
    const auto idBy = [](auto&& read) {
        try {
            return show(read());
        } catch (const RecordParseError& e) {
            return QStringLiteral("FAIL ") + e.message();
        }
    };
    for (const auto& [json, expected] : cases) {
        const auto map = obj(json);
        EXPECT_EQ(idBy([&] { return extractId(map, "R"); }).toStdString(), expected) << json;
        EXPECT_EQ(idBy([&] { return JsonReader(map, "R").recordId(); }).toStdString(), expected) << json;
        EXPECT_EQ(idBy([&] { return JsonReader(map, "R", keys).sharedRecordId(); }).toStdString(), expected) << json;
    }
}

TEST(JsonReader, AsIntOfIntegerRealAndText)
{
    // A real gives 0 even when it is whole, as 4.0 shows, while the text "4" is read as a number.
    // The smallest qint64 passes through unchanged.
    const std::pair<const char*, qint64> cases[] = {
        {"4", 4}, {"4.0", 0}, {R"("4")", 4}, {"null", 0}, {R"("four")", 0}, {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(asInt(boost::json::parse(json)), expected) << json;
}

TEST(JsonReader, AbsoluteMediaUrl)
{
    // The base address outlives this test, so the old one is kept to be put back at the end.
    const QUrl before = serverBaseUrl();
    setServerBaseUrl(QUrl(QStringLiteral("https://ws.example.test/")));
    // A path joins the base with a single slash, whether or not it starts with one. Full http,
    // https and data addresses stay as they are. An empty text stays an empty text and none stays
    // none.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("/media/a.jpg"), QStringLiteral("https://ws.example.test/media/a.jpg")},
        {QStringLiteral("media/a.jpg"), QStringLiteral("https://ws.example.test/media/a.jpg")},
        {QStringLiteral("https://cdn.test/a.jpg"), QStringLiteral("https://cdn.test/a.jpg")},
        {QStringLiteral("http://cdn.test/a.jpg"), QStringLiteral("http://cdn.test/a.jpg")},
        {QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("data:image/png;base64,AAAA")},
        {QString(), QString()},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(absoluteMediaUrl(in), expected) << in.value_or(QStringLiteral("<none>")).toStdString();
    // This line is reached even when a case fails, because EXPECT_EQ goes on where an ASSERT would
    // leave the function early.
    setServerBaseUrl(before);
}

TEST(JsonReader, LocalDatesAreWallClockAndZonedOnesUtc)
{
    const auto local = parseIsoDate("2024-03-05T10:20:30");
    ASSERT_TRUE(local);
    // Without a zone the parts are kept as written and tied to the local zone. With one, they are
    // moved to UTC: 10:20:30 at -05:00 becomes 15:20:30.
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->time(), QTime(10, 20, 30));
    const auto zoned = parseIsoDate("2024-03-05T10:20:30-05:00");
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->timeSpec(), Qt::UTC);
    EXPECT_EQ(zoned->time(), QTime(15, 20, 30));
}

// Dates against Qt's own calendar and zone arithmetic: a zoned text is the
// instant of its parts less its offset, held in UTC; a text without a zone is
// the wall-clock time in the local zone; anything out of range is no date.
// Where Qt's ISO parser reads the text, it finds the same instant.
TEST(JsonReader, DatesGiveTheInstantOfTheirParts)
{
    enum Zone { Utc, Local, Invalid };
    struct DateCase {
        const char* text;
        Zone zone;
        // The parts as written in the text, before the offset is applied. Rows marked Invalid
        // leave them at 0, since they are not read.
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, offsetMinutes = 0;
        bool qtReads = false;  // Qt::ISODateWithMs reads the text to the same instant
    };
    // Fractions are padded and cut, not rounded: ".1" is 100 ms and ".1239" is 123 ms. Both the
    // basic and the extended notation are read, with T or a space between date and time. An offset
    // may be hours alone ("+01"), but "+5" is refused, as are hour 24, second 60 and year 0. Some
    // rows cross a day, month or year through their offset: 23:30 on 31 December at -01:00 is
    // 00:30 on 1 January.
    const DateCase cases[] = {
        {"2024-03-05T10:20:30Z", Utc, 2024, 3, 5, 10, 20, 30, 0, 0, true},
        {"2024-03-05T10:20:30.123Z", Utc, 2024, 3, 5, 10, 20, 30, 123, 0, true},
        {"2024-03-05T10:20:30.1Z", Utc, 2024, 3, 5, 10, 20, 30, 100, 0, true},
        {"2024-03-05T10:20:30.12Z", Utc, 2024, 3, 5, 10, 20, 30, 120, 0, true},
        {"2024-03-05T10:20:30.1239Z", Utc, 2024, 3, 5, 10, 20, 30, 123, 0, false},
        {"2024-03-05T10:20:30,5Z", Utc, 2024, 3, 5, 10, 20, 30, 500, 0, false},
        {"2024-03-05T10:20:30+02:00", Utc, 2024, 3, 5, 10, 20, 30, 0, 120, true},
        {"2024-03-05T10:20:30-05:30", Utc, 2024, 3, 5, 10, 20, 30, 0, -330, true},
        {"2024-03-05T10:20:30+00:00", Utc, 2024, 3, 5, 10, 20, 30, 0, 0, true},
        {"2024-03-05T10:20:30-00:00", Utc, 2024, 3, 5, 10, 20, 30, 0, 0, true},
        {"2024-03-05T10:20:30+23:59", Utc, 2024, 3, 5, 10, 20, 30, 0, 1439, false},
        {"2026-01-15T00:00:00.000-05:00", Utc, 2026, 1, 15, 0, 0, 0, 0, -300, true},
        {"2024-03-05T00:10:00+01:00", Utc, 2024, 3, 5, 0, 10, 0, 0, 60, true},
        {"2024-12-31T23:30:00-01:00", Utc, 2024, 12, 31, 23, 30, 0, 0, -60, true},
        {"2024-03-01T00:00:00+00:01", Utc, 2024, 3, 1, 0, 0, 0, 0, 1, true},
        {"2024-02-29T12:00:00Z", Utc, 2024, 2, 29, 12, 0, 0, 0, 0, true},
        {"2000-02-29T00:00:00Z", Utc, 2000, 2, 29, 0, 0, 0, 0, 0, true},
        {"1900-03-01T00:00:00Z", Utc, 1900, 3, 1, 0, 0, 0, 0, 0, true},
        {"1969-12-31T23:59:59.999Z", Utc, 1969, 12, 31, 23, 59, 59, 999, 0, true},
        {"1970-01-01T00:00:00Z", Utc, 1970, 1, 1, 0, 0, 0, 0, 0, true},
        {"1600-01-01T00:00:00Z", Utc, 1600, 1, 1, 0, 0, 0, 0, 0, true},
        {"0001-01-01T00:00:00Z", Utc, 1, 1, 1, 0, 0, 0, 0, 0, false},
        {"0001-01-01T00:30:00+01:00", Utc, 1, 1, 1, 0, 30, 0, 0, 60, false},
        {"9999-12-31T23:59:59.999Z", Utc, 9999, 12, 31, 23, 59, 59, 999, 0, true},
        {"2024-03-05T10:20Z", Utc, 2024, 3, 5, 10, 20, 0, 0, 0, true},
        {"2024-03-05T10Z", Utc, 2024, 3, 5, 10, 0, 0, 0, 0, false},
        {"20240305T102030-0130", Utc, 2024, 3, 5, 10, 20, 30, 0, -90, false},
        {"2024-03-05 10:20:30z", Utc, 2024, 3, 5, 10, 20, 30, 0, 0, false},
        {"2024-03-05T10:20:30,5+01", Utc, 2024, 3, 5, 10, 20, 30, 500, 60, false},
        {"2024-03-05T10:20:30.999+14:00", Utc, 2024, 3, 5, 10, 20, 30, 999, 840, true},
        {"2024-03-05T10:20:30.12+01:00", Utc, 2024, 3, 5, 10, 20, 30, 120, 60, true},
        {"2024-03-05T10:20:30.1234-01:00", Utc, 2024, 3, 5, 10, 20, 30, 123, -60, false},
        {"2024-03-05", Local, 2024, 3, 5, 0, 0, 0, 0, 0, false},
        {"2024-03-05T10:20:30.5", Local, 2024, 3, 5, 10, 20, 30, 500, 0, false},
        {"2023-02-29T00:00:00Z", Invalid},
        {"1900-02-29T00:00:00Z", Invalid},
        {"0000-01-01T00:00:00Z", Invalid},
        {"2024-13-01T00:00:00Z", Invalid},
        {"2024-00-10T00:00:00Z", Invalid},
        {"2024-04-31T00:00:00Z", Invalid},
        {"2024-03-00", Invalid},
        {"2024-03-05T24:00:00Z", Invalid},
        {"2024-03-05T10:60:00Z", Invalid},
        {"2024-03-05T10:20:60Z", Invalid},
        {"2024-03-05T24:00:00", Invalid},
        {"2024-03-05T10:20:30+24:00", Invalid},
        {"2024-03-05T10:20:30+05:60", Invalid},
        {"2024-03-05T10:20:30+5", Invalid},
        {"2024-03-05T10:20:30.Z", Invalid},
        {"2024-03-05T10:20:30Zjunk", Invalid},
        {"2024-03-05T10:2a:30Z", Invalid},
        {"2024-03-05T10:20:30.12xZ", Invalid},
        {"2024-03-05T10:20:30+01:0x", Invalid},
        {"2024-03-05T10:20:30.000+24:00", Invalid},
        {"2024-02-30T10:20:30.000Z", Invalid},
        {"2024-03-05T10:20:30.000Y", Invalid},
        {"2024-03-05X10:20:30.000Z", Invalid},
        {"2024-03-05T10:20:30 Z", Invalid},
        {"2024-3-5T10:20:30Z", Invalid},
        {"2024-03-05T", Invalid},
        {"", Invalid},
    };
    for (const auto& c : cases) {
        const auto got = parseIsoDate(c.text);
        if (c.zone == Invalid) {
            EXPECT_FALSE(got) << c.text;
            // Leaves before the parts are used, as an invalid row has none.
            continue;
        }
        ASSERT_TRUE(got) << c.text;
        const QDate date(c.y, c.mo, c.d);
        const QTime time(c.h, c.mi, c.s, c.ms);
        // The offset is subtracted to reach UTC: 10:20:30 at -05:30 has -330 minutes, so 19800
        // seconds are added and the result is 15:50:30.
        const QDateTime expected = c.zone == Utc ? QDateTime(date, time, Qt::UTC).addSecs(-qint64(c.offsetMinutes) * 60)
                                                 : QDateTime(date, time, Qt::LocalTime);
        // Checked apart from the equality below, because QDateTime's == compares instants and
        // would accept a local time for a UTC one.
        EXPECT_EQ(got->timeSpec(), expected.timeSpec()) << c.text;
        EXPECT_EQ(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch()) << c.text;
        EXPECT_EQ(got->date(), expected.date()) << c.text;
        EXPECT_EQ(got->time(), expected.time()) << c.text;
        EXPECT_EQ(*got, expected) << c.text;
        if (c.qtReads) {
            // A second, independent reference: Qt parses the same text, which guards against a
            // mistake in the row's own numbers.
            const QDateTime qt = QDateTime::fromString(QString::fromLatin1(c.text), Qt::ISODateWithMs);
            ASSERT_TRUE(qt.isValid()) << c.text;
            EXPECT_EQ(got->toMSecsSinceEpoch(), qt.toMSecsSinceEpoch()) << c.text;
        }
    }
}

TEST(JsonReader, RecordListsRefuseOrSkipNonMapItems)
{
    struct Item {
        QString name;
        static Item fromJson(const boost::json::object& m) { return {JsonReader(m, "Item").requiredText("name")}; }
    };
    // One list for each situation: "strict" and "mixed" hold an item that is not a map, "text" is
    // no list at all, and "bad" holds a map whose member has the wrong type.
    const auto map = obj(R"({"strict": [{"name": "a"}, 3], "mixed": [{"name": "a"}, 3, {"name": "b"}],
                             "text": "x", "bad": [{"name": "a"}, {"name": 1}]})");
    const JsonReader r(map, "R");
    // Returns the message of a refusal, or an empty text when nothing was thrown, so a missing
    // refusal fails the comparison as well.
    auto failure = [&](auto&& f) -> std::string {
        try {
            f();
        } catch (const RecordParseError& e) {
            return e.what();
        }
        return {};
    };
    // The four readers combine two choices. recordList and recordListIfList refuse an item that is
    // not a map, while filteredRecordList and lenientRecordList skip it. For a value that is not a
    // list, filteredRecordList refuses, and lenientRecordList and recordListIfList give an empty
    // list.
    EXPECT_EQ(failure([&] { r.recordList<Item>("strict"); }), "R.strict[1]: expected a map");
    EXPECT_EQ(r.filteredRecordList<Item>("mixed").size(), 2);
    EXPECT_EQ(failure([&] { r.filteredRecordList<Item>("text"); }), "R.text: expected a list");
    EXPECT_TRUE(r.lenientRecordList<Item>("text").isEmpty());
    EXPECT_EQ(r.lenientRecordList<Item>("mixed").size(), 2);
    EXPECT_TRUE(r.recordListIfList<Item>("text").isEmpty());
    EXPECT_EQ(failure([&] { r.recordListIfList<Item>("strict"); }), "R.strict[1]: expected a map");
    // Leniency covers only items that are not maps. A map that fails its own parse still fails the
    // list, and the message joins the place in the list to the place in the record.
    EXPECT_EQ(failure([&] { r.lenientRecordList<Item>("bad"); }), "R.bad[1] > Item.name: expected a text");
}

// A reader given its record's keys finds what the plain look-up finds: on maps
// with repeated, missing, null, unlisted, reordered and wrongly typed members,
// keys that fall on one place of the list's table, and more members than the
// list's places hold; read in the listed order, out of it, twice, and by keys
// not listed.
TEST(JsonReader, ListedKeysReadAsThePlainLookup)
{
    // The last two keys have the same length and the same first and last letters, and differ only
    // in the digits between them.
    static const RecordKeys keys = {"id", "name", "count", "tags", "when", "k1x1k", "k2x2k"};
    // The orders are the listed one, a shuffled one with "id" twice, one with unlisted, missing
    // and empty keys, and one that asks for the same key twice in a row.
    const std::vector<std::vector<std::string_view>> readings = {
        {"id", "name", "count", "tags", "when", "k1x1k", "k2x2k"},
        {"when", "tags", "id", "id", "count", "k2x2k", "name", "k1x1k"},
        {"name", "extra", "id", "missing", "count", "when", "tags", ""},
        {"extra", "when", "when", "k1x1k", "k1x1k"},
    };
    // Puts 300 unlisted members before "name" and "id", so the listed keys come late in a large
    // map.
    std::string wide = "{";
    for (int i = 0; i < 300; ++i)
        wide += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    wide += R"("name": "last", "id": "w", "extra": "e"})";
    const std::string maps[] = {
        R"({"id": "a", "name": "b", "count": 3, "tags": ["x"], "when": "2025-12-01T09:00:00Z", "k1x1k": 1, "k2x2k": 2})",
        R"({"k2x2k": 2, "when": "2025-12-01T09:00:00Z", "tags": [], "count": 3, "name": "b", "id": "a", "k1x1k": 1})",
        R"({"id": "a", "id": "b", "name": "n", "name": null, "count": 1, "count": "x", "k2x2k": 5})",
        R"({"extra": 1, "id": null, "count": 2.5, "missing": true, "": "blank key"})",
        R"({"id": 7, "name": ["b"], "count": "3", "tags": {}, "when": "not a date", "k1x1k": null})",
        R"({})",
        wide,
    };
    // Reads a key by a rule that takes any value and then by one that takes only texts, so both
    // the value found and the wording of a refusal are compared.
    const auto render = [](const JsonReader& r, std::string_view key) {
        QString out = show(r.anyAsTextOrNone(key));
        try {
            out += QLatin1Char(' ') + show(r.requiredText(key));
        } catch (const RecordParseError& e) {
            out += QStringLiteral(" FAIL ") + e.message();
        }
        return out.toStdString();
    };
    // A list naming a key twice reads it as the plain look-up does too.
    static const RecordKeys repeated = {"name", "id", "name", "count"};
    for (const auto& json : maps) {
        const auto map = obj(json);
        for (const auto& reading : readings) {
            for (const RecordKeys* list : {&keys, &repeated}) {
                // Both readers are made anew for each order, so no earlier reading can help or
                // disturb the one under test.
                const JsonReader plain(map, "R");
                const JsonReader listed(map, "R", *list);
                for (const std::string_view key : reading)
                    EXPECT_EQ(render(listed, key), render(plain, key)) << key << " of " << json;
            }
        }
    }
}

// Dates read within one answer (where a date read before is taken again) are
// the dates parseIsoDate gives: repeated, interleaved with others that take
// their place, invalid, local, other zones, and longer than the kept ones.
TEST(JsonReader, DatesReadAgainInOneAnswerAreTheSame)
{
    std::vector<std::string> texts = {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30Z", "2024-03-05T10:20:31Z",
                                      "2024-03-05T10:20:30", "2024-03-05", "2024-02-30T10:20:30Z", "2024-02-30T10:20:30Z",
                                      "not a date", "2024-03-05T10:20:30.123456789012345678+01:00",
                                      "2026-01-15T00:00:00.000-05:00", ""};
    // Adds 200 different dates with two-digit parts: for i = 30 the day is 30 % 28 + 1 = 3 and the
    // minute 30, which gives "2025-12-03T09:30:00Z".
    for (int i = 0; i < 200; ++i)
        texts.push_back(QStringLiteral("2025-12-%1T09:%2:00Z").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).toStdString());
    struct Item {
        std::optional<QDateTime> date;
        static Item fromJson(const boost::json::object& m) { return {JsonReader(m, "Item").lenientDate("d")}; }
    };
    boost::json::array list;
    // Going through the whole list three times means that a text returns after some 200 others,
    // while the doubled entries at its start return at once. Both a date still remembered and one
    // displaced in between are covered.
    for (int round = 0; round < 3; ++round)
        for (const auto& t : texts)
            list.push_back(boost::json::object{{"d", t}});
    const boost::json::object map{{"items", std::move(list)}};
    const auto items = JsonReader(map, "R").recordList<Item>("items");
    ASSERT_EQ(items.size(), static_cast<qsizetype>(3 * texts.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::string& t = texts[static_cast<std::size_t>(i) % texts.size()];
        const auto expected = parseIsoDate(t);
        // An ASSERT, because the checks below read the item's date whenever the expected one
        // exists.
        ASSERT_EQ(items[i].date.has_value(), expected.has_value()) << t;
        if (expected) {
            EXPECT_EQ(*items[i].date, *expected) << t;
            // Equality compares instants only, so a remembered date handed out with the wrong zone
            // would show up only here.
            EXPECT_EQ(items[i].date->timeSpec(), expected->timeSpec()) << t;
        }
    }
}

namespace repeated {

// The members accept any JSON value as text, so differences of kind become visible: the integer 1
// renders as '1' and the real 1.0 as '1.0'.
struct Item {
    QString id;
    std::optional<QString> v;
    std::optional<QString> w;
    static Item fromJson(const boost::json::object& m)
    {
        const JsonReader r(m, "Item");
        return {r.recordId(), r.anyAsTextOrNone("v"), r.anyAsTextOrNone("w")};
    }
};

struct Other {  // another kind of record read from the same lists
    std::optional<QString> w;
    static Other fromJson(const boost::json::object& m) { return {JsonReader(m, "Other").anyAsTextOrNone("w")}; }
};

// The records read, or the failure.
template <class Read> std::string render(const Read& read)
{
    try {
        std::string out;
        // The reading happens inside the try, and the list it returns lives until the loop ends.
        for (const auto& item : read()) {
            // Item has an id and Other has none, so the test at compile time lets one function
            // render both.
            if constexpr (requires { item.id; })
                out += show(item.id).toStdString() + " " + show(item.v).toStdString() + " ";
            out += show(item.w).toStdString() + "; ";
        }
        return out;
    } catch (const RecordParseError& e) {
        return "FAIL " + std::string(e.what());
    }
}

// Reads the list under "k" as both kinds of record, within the answer's scope.
struct Holder {
    std::string items, others;
    QList<Item> list;
    static Holder fromJson(const boost::json::object& m)
    {
        const JsonReader r(m, "Holder");
        Holder h;
        // The assignment keeps the list itself besides its rendering, because the test later asks
        // whether two holders share it. If the read is refused, the list stays empty and the
        // failure is in the text.
        h.items = render([&] { return h.list = r.repeatedRecordList<Item>("k"); });
        // Reads the same JSON right after the first kind. Records kept from that reading must not
        // be handed out for this other type.
        h.others = render([&] { return r.repeatedRecordList<Other>("k"); });
        return h;
    }
};

} // namespace repeated

// Lists of records met again within one answer read as the same lists read
// afresh: equal ones (which then share their records), and ones that differ
// only in a byte, a key's place, a number's kind or sign, a null or a missing
// key, a nested value, the kind of record read, or that are too large or deep
// to be compared; refused lists fail the same way.
TEST(JsonReader, RepeatedListsReadAsThePlainOnes)
{
    using namespace repeated;
    std::string many = "[";
    for (int i = 0; i < 40; ++i)
        many += std::string(i ? ", " : "") + R"({"id": "item-)" + std::to_string(i) + R"(", "v": "a longer text of the item"})";
    many += "]";
    // The first two lists are equal, and those after them differ from an earlier one in a single
    // respect, or repeat it. The items "a" and "b" against one item "ab" check that the borders
    // between texts count. Refused lists come twice, so that a failure has to repeat as well, and
    // the first list returns at the end, after all the others.
    const std::string lists[] = {
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53935"}, {"id": "l-2", "v": "Renovación"}])",
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53935"}, {"id": "l-2", "v": "Renovación"}])",
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53936"}, {"id": "l-2", "v": "Renovación"}])",
        R"([{"v": "Urgente", "id": "l-1", "w": "#e53935"}, {"id": "l-2", "v": "Renovación"}])",
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53935"}])",
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53935"}, {"id": "l-2", "v": "Renovación"}, {"id": "l-3"}])",
        R"([{"id": "l-1", "v": 1}])", R"([{"id": "l-1", "v": 1.0}])", R"([{"id": "l-1", "v": -0.0}])",
        R"([{"id": "l-1", "v": 0.0}])", R"([{"id": "l-1", "v": 0}])", R"([{"id": "l-1", "v": "1"}])",
        R"([{"id": "l-1", "v": -1}])", R"([{"id": "l-1", "v": 18446744073709551615}])", R"([{"id": "l-1", "v": true}])",
        R"([{"id": "l-1", "v": false}])", R"([{"id": "l-1", "v": null}])", R"([{"id": "l-1"}])",
        R"([{"id": "l-1", "w": null}])", R"([{"id": "l-1", "v": [1]}])", R"([{"id": "l-1", "v": [1.0]}])",
        R"([{"id": "l-1", "v": {"a": 1}}])", R"([{"id": "l-1", "v": {"a": [1]}}])", R"([{"id": "l-1", "v": {"a": [2]}}])",
        R"([{"id": "l-1", "v": {"a": [1]}}])", R"([{"_id": {"$oid": "x"}}])", R"([{"_id": {"$oid": "y"}}])",
        R"([{"id": "a"}, {"id": "b"}])", R"([{"id": "ab"}])", R"([{"id": "a\u0000"}])", R"([{"id": "a"}])",
        R"([{"": "a"}])", R"([{"id": ""}])", R"([{}])", R"([{}, {}])", R"([])", many, many,
        R"([{"id": 5}])", R"([{"id": 5}])", R"([1])", R"([{"id": "l-1"}, 1])", R"([{"id": "l-1"}])",
        R"([{"id": "l-1", "v": "Urgente", "w": "#e53935"}, {"id": "l-2", "v": "Renovación"}])",
    };
    boost::json::array holders;
    for (const auto& list : lists)
        holders.push_back(obj(R"({"k": )" + list + "}"));
    const boost::json::object answer{{"holders", holders}};
    // A single call reads all the holders, which puts the lists into one answer and lets a later
    // one meet an earlier one.
    const auto read = JsonReader(answer, "R").recordList<Holder>("holders");
    ASSERT_EQ(read.size(), static_cast<qsizetype>(std::size(lists)));
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        const auto map = obj(R"({"k": )" + lists[i] + "}");
        // The reference parses each list apart from the answer. It carries the name "Holder"
        // because failure messages start with the record's name and are compared too.
        const JsonReader plain(map, "Holder");
        EXPECT_EQ(read[qsizetype(i)].items, render([&] { return plain.recordList<Item>("k"); })) << lists[i];
        EXPECT_EQ(read[qsizetype(i)].others, render([&] { return plain.recordList<Other>("k"); })) << lists[i];
    }
    // Met again, the first list's records are had again rather than read anew.
    EXPECT_TRUE(read[1].list.isSharedWith(read[0].list));
    // The third list differs from the first in one digit of a colour, which must be enough to have
    // it read anew.
    EXPECT_FALSE(read[2].list.isSharedWith(read[0].list));
}
