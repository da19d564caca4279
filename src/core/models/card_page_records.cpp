/*
 * Builds the card page's value records from JSON objects and fills in message templates for
 * display. Each fromJson wraps its map in a named JsonReader and takes the fields through it; some
 * keys are read and their value dropped. The preview works on an already built template and leaves
 * it unchanged.
 */
#include "core/models/card_page_records.h"

#include "core/models/json_reader.h"

#include <QRegularExpression>

namespace qm {

ArchivedMatch ArchivedMatch::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ArchivedMatch");
    ArchivedMatch m;
    m.id = r.recordId();
    m.title = r.text("title");
    m.columnName = r.text("column_name");
    m.whatsappJid = r.textOrNone("whatsapp_jid");
    m.labels = r.recordListIfList<Label>("labels");
    return m;
}

ArchivedMatchResult ArchivedMatchResult::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ArchivedMatchResult");
    return {r.recordListIfList<ArchivedMatch>("cards"), r.trueOnly("truncated")};
}

AttachableChat AttachableChat::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AttachableChat");
    AttachableChat c;
    c.ref = r.requiredText("ref");
    c.jid = r.text("jid");
    c.name = r.text("name");
    c.number = r.textOrNone("number");
    // The member's own initial value, "chat", is passed as the fallback, so that default is
    // written down only in the struct.
    c.kind = r.text("kind", c.kind);
    c.sessionLabel = r.text("session_label");
    (void)r.textOrNone("session_id");
    return c;
}

GroupOption GroupOption::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "GroupOption");
    // Filled by position: ref, name, sessionLabel. All three are QString, so a changed order here
    // or in the struct would still compile and mix them up.
    GroupOption g{r.requiredText("ref"), r.text("name"), r.text("session_label")};
    (void)r.textOrNone("session_id");
    (void)r.textOrNone("jid");
    return g;
}

KapsoTemplate KapsoTemplate::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "KapsoTemplate");
    KapsoTemplate t;
    t.id = r.anyAsText("id");
    t.name = r.text("name");
    t.language = r.text("language");
    t.category = r.text("category");
    t.header = r.textOrNone("header");
    t.body = r.text("body");
    t.footer = r.textOrNone("footer");
    t.variables = r.textList("variables");
    return t;
}

QString KapsoTemplate::renderPreview(const QHash<QString, QString>& values) const
{
    // The lazy capture leaves trailing spaces to the \s* behind it, so "{{ name }}" and "{{name}}"
    // both look up "name".
    static const QRegularExpression placeholder(QStringLiteral(R"(\{\{\s*([^}]+?)\s*\}\})"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(body);
    // With the body "Hi {{ name }}!" and name = "Ana", the match spans 3 to 13: "Hi " is copied,
    // "Ana" added, `last` becomes 13 and the tail "!" follows after the loop. Matches are sought
    // in the body, so braces inside a value are not expanded.
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(body).mid(last, match.capturedStart() - last);
        const QString value = values.value(match.captured(1));
        out += value.isEmpty() ? match.captured(0) : value;
        last = match.capturedEnd();
    }
    out += QStringView(body).mid(last);
    return out;
}

} // namespace qm
