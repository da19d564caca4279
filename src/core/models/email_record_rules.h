#pragma once

// Reading rules that only the e-mail records use.

#include "core/models/json_reader.h"

#include <QString>

#include <boost/json/value.hpp>

#include <optional>

namespace qm::email {

// The value's text form; an empty text, a missing key and null give none.
inline std::optional<QString> nonEmptyText(const JsonReader& r, std::string_view key)
{
    auto t = r.anyAsTextOrNone(key);
    if (t && t->isEmpty())
        return std::nullopt;
    return t;
}

// "subject" as it was written when its trimmed text is not empty, else
// "(sin asunto)".
inline QString subjectOf(const JsonReader& r)
{
    const QString s = r.anyAsText("subject");
    return s.trimmed().isEmpty() ? QStringLiteral("(sin asunto)") : s;
}

// The records of a list value: maps parsed as T, other elements skipped; a
// missing value (or null) gives an empty list; a value that is no list fails.
template <class T>
QList<T> recordsFrom(const boost::json::value* value, const char* context)
{
    QList<T> out;
    if (!value || value->is_null())
        return out;
    const auto* list = value->if_array();
    if (!list)
        throw RecordParseError(std::string(context) + ": expected a list");
    out.reserve(qsizetype(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto* o = (*list)[i].if_object();
        if (!o)
            continue;
        try {
            out.append(T::fromJson(*o));
        } catch (const RecordParseError& e) {
            throw e.within(std::string(context) + "[" + std::to_string(i) + "]");
        }
    }
    return out;
}

} // namespace qm::email
