#pragma once

// Helpers for the records' toJson: texts, optional values and dates as
// Boost.JSON values (none is written as null).

#include <QDateTime>
#include <QString>

#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace qm {

inline boost::json::value jsonText(const QString& s)
{
    const QByteArray u = s.toUtf8();
    return boost::json::string(u.constData(), static_cast<std::size_t>(u.size()));
}

inline boost::json::value jsonText(const std::optional<QString>& s)
{
    return s ? jsonText(*s) : boost::json::value(nullptr);
}

template <class T> boost::json::value jsonOptional(const std::optional<T>& v)
{
    return v ? boost::json::value(*v) : boost::json::value(nullptr);
}

// A full ISO 8601 date (see formatIsoDate), or null.
boost::json::value jsonDate(const std::optional<QDateTime>& d);

} // namespace qm
