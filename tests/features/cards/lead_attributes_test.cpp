/*
 * Checks the plain rules behind a card's lead attributes, its pickers and its message templates,
 * without widgets, a server or an event loop. Attribute definitions are built from short JSON
 * texts, and most expectations sit in tables of input and result. The attribute tests follow a
 * value from its stored text through normalising and segment choice to the sections it appears in
 * and the count of filled fields. The remaining ones cover dates, searching with a row limit, and
 * what a template shows compared with what it sends.
 */
#include "features/cards/state/card_pickers.h"
#include "features/cards/state/kapso_template_rules.h"
#include "features/cards/state/lead_attributes.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

using namespace qm;
using namespace qm::cards;

namespace {

// Keys left out of the JSON take whatever fromJson gives them by default. Many cases rely on that:
// a property without a kind is treated as plain text, and one without a group as ungrouped.
CardProperty prop(const char* json)
{
    return CardProperty::fromJson(boost::json::parse(json).as_object());
}

// Keeps the section's order, so comparing the list checks the sorting as well as the contents.
QStringList keysOf(const AttributeSection& s)
{
    QStringList out;
    for (const auto& p : s.properties)
        out << p.key;
    return out;
}

QString titleOf(const AttributeSection& s)
{
    return s.title.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(LeadAttributes, MultiselectSplitAndJoin)
{
    // Pieces are cut at the commas, trimmed, and dropped when blank: "a ,b,  , c" gives "a ", "b",
    // "  " and " c", hence a, b, c. An absent text and an empty one both give an empty list.
    struct Case {
        std::optional<QString> text;
        QStringList items;
    } split[] = {
        {QStringLiteral("a ,b,  , c"), {"a", "b", "c"}},
        {QStringLiteral(""), {}},
        {std::nullopt, {}},
        {QStringLiteral(" solo "), {"solo"}},
        {QStringLiteral("x,,y ,"), {"x", "y"}},
    };
    for (const auto& c : split)
        EXPECT_EQ(splitMultiselect(c.text), c.items) << c.text.value_or("<none>").toStdString();

    const QStringList options{"a", "b", "c"};
    // Known options come first in the order of the option list, then unknown values in the order
    // they were given. So b, x, a becomes a, b, x: the stored x is kept although it is no longer
    // an option.
    EXPECT_EQ(joinMultiselect({"b", "x", "a"}, options), QStringLiteral("a, b, x"));
    EXPECT_EQ(joinMultiselect({"x", "b", "x", "y", "b"}, options), QStringLiteral("b, x, y")) << "duplicates once";
    EXPECT_EQ(joinMultiselect({}, options), QString());
    // A stored "b, x, a" reads as its normalised form, so it is not a change.
    const CardProperty multi = prop(R"({"key":"m","label":"M","kind":"multiselect","options":["a","b","c"]})");
    // The baseline is split and joined like an edited value: "b, x ,a" becomes "a, b, x".
    // Comparing against the raw text would report a change nobody made. For the plain text
    // property below, commas and spaces are left alone.
    EXPECT_EQ(baselineValue(multi, {{"m", "b, x ,a"}}), QStringLiteral("a, b, x"));
    const CardProperty text = prop(R"({"key":"t","label":"T"})");
    EXPECT_EQ(baselineValue(text, {{"t", "b, x ,a"}}), QStringLiteral("b, x ,a"));
}

TEST(LeadAttributes, SegmentFollowsTheServerUntilTheDriverChanges)
{
    struct Case {
        // The rows fill these in order: the server's effective segment, the driver's stored value,
        // the lead's own key and the driver's current value. The expected segment follows.
        std::optional<QString> effective, baseline, lead, current;
        std::optional<QString> segment;
    } cases[] = {
        {"Edu ", "edu", "ph", "edu", "edu"},           // unchanged driver: the effective key
        {"edu", " edu", "ph", "edu ", "edu"},          // trimmed comparison
        {"edu", "edu", "ph", "Empresas", "empresas"},  // changed: the typed value, lower-cased
        {"edu", "edu", "ph", "", "ph"},                // cleared: the lead segment key
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, " PH ", std::nullopt, "ph"},  // no effective key: lead key
        {std::nullopt, std::nullopt, std::nullopt, "Edu", "edu"},
        {"  ", "", "", "", std::nullopt},
    };
    // Row three: the driver went from "edu" to "Empresas", so the typed value wins, lower-cased.
    // Row four: it was cleared, so the lead key "ph" is used. In the last row everything is blank,
    // and the result is nullopt, not an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(resolveAttributeSegment(c.effective, c.baseline, c.lead, c.current), c.segment)
            << c.effective.value_or("-").toStdString() << " / " << c.current.value_or("-").toStdString();
}

TEST(LeadAttributes, SectionsWithAndWithoutTheLayoutFlag)
{
    // Listed out of order on purpose of the check: the positions run nit 0, monto 1, colegio 2,
    // ciudad 3, cierre 4, empleados 5, and the expected keys follow those numbers.
    const QList<CardProperty> props{
        prop(R"({"key":"ciudad","label":"Ciudad","position":3})"),
        prop(R"({"key":"monto","label":"Monto","group":"Venta","position":1})"),
        prop(R"({"key":"colegio","label":"Colegio","group":"Perfil","segment_keys":["edu"],"position":2})"),
        prop(R"({"key":"cierre","label":"Cierre","group":"Venta","only_in_sale":true,"position":4})"),
        prop(R"({"key":"nit","label":"NIT","position":0})"),
        prop(R"({"key":"empleados","label":"Empleados","group":"Perfil","segment_keys":["empresas"],"position":5})"),
    };
    // nit stands in two groups and fantasma matches no property, which tests repeated and unknown
    // keys in a layout.
    const QList<ClientDataGroup> groups{{QStringLiteral("Empresa"), {"nit", "colegio", "fantasma"}},
                                        {QStringLiteral("Repetido"), {"nit"}},
                                        {QStringLiteral("Vacío"), {"fantasma"}}};

    // Without the flag: the ungrouped ones first and untitled, the groups ignored.
    auto plain = attributeSections(groups, false, props, false, QStringLiteral("empresas"), {});
    // Of the two flags in these calls, the one after groups says whether this is a sale column and
    // the one after props turns the layout on. Here cierre and colegio are hidden, leaving nit and
    // ciudad untitled, monto in Venta and empleados in Perfil.
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(titleOf(plain[0]), QStringLiteral("<none>"));
    EXPECT_EQ(keysOf(plain[0]), (QStringList{"nit", "ciudad"}));
    EXPECT_EQ(titleOf(plain[1]), QStringLiteral("Venta"));
    EXPECT_EQ(keysOf(plain[1]), (QStringList{"monto"})) << "only in sale: hidden outside a sale column";
    EXPECT_EQ(titleOf(plain[2]), QStringLiteral("Perfil"));
    EXPECT_EQ(keysOf(plain[2]), (QStringList{"empleados"})) << "the edu property is hidden for empresas";

    // A stored value keeps a property visible whatever the segment.
    auto stored = attributeSections(groups, true, props, false, QStringLiteral("empresas"), {{"colegio", "San José"}});
    // This call is for a sale column, so cierre joins monto. colegio belongs to edu and the
    // segment is empresas, yet its stored value keeps it on show.
    EXPECT_EQ(keysOf(stored[1]), (QStringList{"monto", "cierre"}));
    EXPECT_EQ(keysOf(stored[2]), (QStringList{"colegio", "empleados"}));

    // With the flag: the groups first (their keys shown whatever the rules say,
    // each once), then the rest by group, the ungrouped ones in "Otros datos".
    auto layout = attributeSections(groups, false, props, true, std::nullopt, {});
    QStringList titles;
    for (const auto& s : layout)
        titles << titleOf(s);
    // Repetido drops out because nit was already placed in Empresa, and Vacío because its only key
    // is unknown. Perfil is missing too: colegio was taken by Empresa, and empleados needs a
    // segment that is not given.
    EXPECT_EQ(titles, (QStringList{"Empresa", "Venta", "Otros datos"}));
    EXPECT_EQ(keysOf(layout[0]), (QStringList{"nit", "colegio"}));
    EXPECT_EQ(keysOf(layout[1]), (QStringList{"monto"}));
    EXPECT_EQ(keysOf(layout[2]), (QStringList{"ciudad"}));

    // Nothing visible: no section at all.
    const QList<CardProperty> hidden{prop(R"({"key":"c","label":"C","segment_keys":["edu"]})")};
    EXPECT_TRUE(attributeSections({}, false, hidden, false, std::nullopt, {}).isEmpty());
}

TEST(LeadAttributes, CompletenessCountsTheGroupsStoredValues)
{
    QList<CardProperty> props;
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h", "extra"})
        props << prop(QStringLiteral(R"({"key":"%1","label":"%2"})").arg(key, QString(key).toUpper()).toUtf8().constData());
    // The groups name ten keys; a is repeated and unknown has no property, so eight count. Of the
    // stored values only b and g fill one: c is blank, and extra belongs to no group.
    const QList<ClientDataGroup> groups{{QStringLiteral("Uno"), {"a", "b", "c", "d"}},
                                        {QStringLiteral("Dos"), {"e", "f", "a", "g", "h", "unknown"}}};
    const Completeness c = fichaCompleteness(groups, props, {{"b", "x"}, {"g", "y"}, {"c", "  "}, {"extra", "z"}});
    EXPECT_EQ(c.total, 8);
    EXPECT_EQ(c.filled, 2);
    EXPECT_EQ(c.missingLabels, (QStringList{"A", "C", "D", "E", "F", "H"}));
    // Four labels at most are named and the rest are counted: six missing gives A, C, D, E and "2
    // más". Exactly four, tested below, must not add a tail.
    EXPECT_EQ(missingFieldsText(c.missingLabels), QStringLiteral("Faltan: A, C, D, E y 2 más."));
    EXPECT_EQ(missingFieldsText({"A", "B"}), QStringLiteral("Faltan: A, B."));
    EXPECT_EQ(missingFieldsText({"A", "B", "C", "D"}), QStringLiteral("Faltan: A, B, C, D."));
    EXPECT_EQ(missingFieldsText({}), QString());
    EXPECT_EQ(fichaCompleteness({}, props, {}).total, 0);
}

TEST(LeadAttributes, DateFieldTextAndPickerStart)
{
    EXPECT_EQ(attributeDateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // The current day is passed in, so the results do not depend on the clock.
    const QDate today(2026, 12, 31);
    // A readable date is kept within the picker's range: 1990 is raised to the first day of 2000
    // and 2200 lowered to the first day of 2100. Text that is no date starts at today.
    EXPECT_EQ(attributeDatePickerStart(QStringLiteral("2024-03-05"), today), QDate(2024, 3, 5));
    EXPECT_EQ(attributeDatePickerStart(QStringLiteral("mañana"), today), today);
    EXPECT_EQ(attributeDatePickerStart(QStringLiteral("1990-01-01"), today), QDate(2000, 1, 1));
    EXPECT_EQ(attributeDatePickerStart(QStringLiteral("2200-01-01"), today), QDate(2100, 1, 1));
}

TEST(CardPickers, ProjectsShowTwentyOfTheMatches)
{
    QList<QStringList> texts;
    // Makes 35 rows with "Torre" and 5 with "Casa". The search has to match more rows than the
    // limit, so that the shown count and the total differ.
    for (int i = 0; i < 40; ++i)
        texts << QStringList{(i < 35 ? QStringLiteral("Torre %1") : QStringLiteral("Casa %1")).arg(i)};
    const PickerMatches many = pickerMatches(texts, QStringLiteral("TORRE"), kProjectRowLimit);
    EXPECT_EQ(many.shown.size(), 20);
    EXPECT_EQ(many.total, 35);
    EXPECT_EQ(pickerLimitText(many), QStringLiteral("Showing 20 of 35 results"));
    // The edge of the limit: twenty matches fit exactly, so no notice appears. An empty search
    // matches every row.
    const PickerMatches exact = pickerMatches(texts.mid(0, 20), QString(), kProjectRowLimit);
    EXPECT_EQ(exact.shown.size(), 20);
    EXPECT_EQ(pickerLimitText(exact), std::nullopt);
    // Any of a row's texts matches (a member's e-mail), the search as typed.
    const QList<QStringList> members{{"Bruno Díaz", "bruno@demo.test"}, {"Ana Torres", "ana@demo.test"}};
    // shown holds row indexes, not texts; 0 is Bruno, whose address contains "o@demo" once case is
    // ignored.
    EXPECT_EQ(pickerMatches(members, QStringLiteral("O@DEMO")).shown, (QList<int>{0}));
    EXPECT_TRUE(pickerMatches(members, QStringLiteral(" ana")).shown.isEmpty()) << "not trimmed";
    QStringList choice{"l1", "l9"};
    // Toggling adds an absent value at the end and removes a present one: l1, l9 becomes l1, l9,
    // l2 and then l9, l2.
    toggleChoice(choice, QStringLiteral("l2"));
    toggleChoice(choice, QStringLiteral("l1"));
    EXPECT_EQ(choice, (QStringList{"l9", "l2"}));
}

TEST(KapsoTemplateRules, PreviewShowsWhatIsTypedAndTheSentTextIsTrimmed)
{
    KapsoTemplate tpl;
    tpl.body = QStringLiteral("Hola {{ 1 }}, tu cita es el {{2}}");
    tpl.variables = {"1", "2"};
    // An empty value leaves its placeholder standing, so the user sees what is still to be filled
    // in. Spaces inside the braces do not stop "{{ 1 }}" from matching variable 1.
    EXPECT_EQ(tpl.renderPreview({{"1", "Ana"}, {"2", ""}}), QStringLiteral("Hola Ana, tu cita es el {{2}}"));

    KapsoTemplate named;
    named.body = QStringLiteral("{{name}} / {{2}}");
    named.variables = {"name", "2"};
    const QList<QPair<QString, QString>> values{{"name", "Ana"}, {"2", "  "}};
    // A value of spaces only is left out of the text to send, while the preview on the next line
    // puts those spaces in as typed. The two must not share one cleaned-up value.
    EXPECT_EQ(templateVariablesText(named.variables, values), QStringLiteral("name: Ana"));
    EXPECT_EQ(named.renderPreview({{"name", "Ana"}, {"2", "  "}}), QStringLiteral("Ana /   "));
    EXPECT_EQ(templateVariablesText({"a", "b"}, {{"a", " x "}, {"b", "y"}}), QStringLiteral("a: x\nb: y"));
    EXPECT_EQ(templateVariablesText({}, {}), QString());

    // Only the first variable can be prefilled, and its name decides: with "1" and "name" nothing
    // is offered, although the second would fit. The card title is trimmed, and a blank one gives
    // no value.
    struct Prefill {
        QStringList variables;
        QString title;
        std::optional<QString> first;
    } prefill[] = {
        {{"Nombre del cliente"}, QStringLiteral("  Ana Ruiz "), QStringLiteral("Ana Ruiz")},
        {{"1", "name"}, QStringLiteral("Ana Ruiz"), std::nullopt},
        {{"customer_name"}, QStringLiteral("Ana"), QStringLiteral("Ana")},
        {{"CLIENTE"}, QStringLiteral("Ana"), QStringLiteral("Ana")},
        {{"nombre"}, QStringLiteral("   "), std::nullopt},
        {{}, QStringLiteral("Ana"), std::nullopt},
    };
    for (const auto& c : prefill) {
        KapsoTemplate t;
        t.variables = c.variables;
        EXPECT_EQ(templatePrefill(t, c.title), c.first) << c.variables.join(',').toStdString();
    }

    QList<KapsoTemplate> list(2);
    list[0].name = QStringLiteral("Factura pendiente");
    list[1].name = QStringLiteral("Recordatorio");
    // Unlike the pickers above, this search is trimmed, so a blank one lists every template.
    const auto found = matchingTemplates(list, QStringLiteral("  FACT "));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, QStringLiteral("Factura pendiente"));
    EXPECT_EQ(matchingTemplates(list, QStringLiteral(" ")).size(), 2);
}
