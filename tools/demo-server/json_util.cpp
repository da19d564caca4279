/*
 * Converts between Qt values and JSON, and reads fields out of JSON objects under two policies.
 * The require and optional readers serve request bodies: they throw a 422 HttpError that names the
 * key, and the optional ones treat null like a missing key. The seed readers never throw for a
 * missing or mistyped field; they fall back to a default, an empty list or nullopt. Readers that
 * return references or pointers to objects point into the JSON they were given, which must outlive
 * the result.
 */
#include "json_util.h"

#include <QFile>
#include <QRegularExpression>

namespace qm::demo {

HttpError errorAnswer(int status, const QString& message)
{
    return HttpError(status, json::object{{"error", js(message)}});
}

HttpError errorsAnswer(int status, const QStringList& messages)
{
    // Gives both forms at once: messages "a" and "b" become the error "a, b" and the errors list
    // ["a", "b"].
    return HttpError(status, json::object{{"error", js(messages.join(", "))}, {"errors", jsList(messages)}});
}

HttpError unprocessable(const QString& message) { return errorAnswer(422, message); }
HttpError notFound() { return errorAnswer(404, QStringLiteral("Not found")); }
HttpError forbidden() { return errorAnswer(403, QStringLiteral("Forbidden")); }

json::string js(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::string(utf8.constData(), size_t(utf8.size()));
}

json::value jsOrNull(const std::optional<QString>& text) { return text ? json::value(js(*text)) : json::value(nullptr); }
json::value jsOrNull(const std::optional<double>& number) { return number ? json::value(*number) : json::value(nullptr); }
json::value jsOrNull(const std::optional<bool>& flag) { return flag ? json::value(*flag) : json::value(nullptr); }

// Converted to UTC before formatting, so 10:00 at two hours ahead of UTC is written as
// 08:00:00.000Z.
QString isoTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

json::value isoOrNull(const std::optional<QDateTime>& time)
{
    return time ? json::value(js(isoTime(*time))) : json::value(nullptr);
}

json::value dateOrNull(const std::optional<QDate>& date)
{
    return date ? json::value(js(date->toString(Qt::ISODate))) : json::value(nullptr);
}

json::array jsList(const QStringList& texts)
{
    json::array out;
    out.reserve(size_t(texts.size()));
    for (const QString& t : texts)
        out.emplace_back(js(t));
    return out;
}

QByteArray toBytes(const json::value& value)
{
    const std::string text = json::serialize(value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace {
QString qs(json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

HttpError wrongType(const char* key, const char* type)
{
    return unprocessable(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(type)));
}
} // namespace

json::value parseBody(const QByteArray& body)
{
    // An empty or blank body counts as an empty object, so an endpoint whose fields are all
    // optional can be called without one.
    if (body.trimmed().isEmpty())
        return json::object{};
    boost::system::error_code ec;
    // The error_code overload reports bad input through ec instead of throwing, which lets the
    // next lines turn it into a 422.
    json::value value = json::parse(json::string_view(body.constData(), size_t(body.size())), ec);
    if (ec)
        throw unprocessable(QStringLiteral("Malformed JSON body"));
    return value;
}

const json::object& asObject(const json::value& value, const char* what)
{
    if (!value.is_object())
        throw unprocessable(QStringLiteral("%1 must be a JSON object").arg(QLatin1String(what)));
    return value.get_object();
}

bool has(const json::object& obj, const char* key) { return obj.contains(key); }

// True for a missing key as well as for an explicit null; has() tells the two apart.
bool isNull(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    return !v || v->is_null();
}

const json::object& requireObject(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        throw unprocessable(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    if (!v->is_object())
        throw wrongType(key, "an object");
    return v->get_object();
}

// Null means the key is absent or null; a value of another type throws instead.
const json::object* optionalObject(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_object())
        throw wrongType(key, "an object");
    return &v->get_object();
}

// An empty string passes, since only a missing, null or non-text value is refused. Callers that
// need content check for it themselves.
QString requireString(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        throw unprocessable(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    if (!v->is_string())
        throw wrongType(key, "a text");
    return qs(v->get_string());
}

std::optional<QString> optionalString(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw wrongType(key, "a text");
    return qs(v->get_string());
}

std::optional<bool> optionalBool(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_bool())
        throw wrongType(key, "true or false");
    return v->get_bool();
}

// Accepts only whole numbers that fit in qint64. A number written as 3.0 is parsed as a double and
// refused.
std::optional<qint64> optionalInt(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    // Values arrive as uint64 when they were stored unsigned or are too large for int64; the bound
    // keeps the cast below from wrapping to a negative number.
    if (v->is_uint64() && v->get_uint64() <= uint64_t(INT64_MAX))
        return qint64(v->get_uint64());
    throw wrongType(key, "an integer");
}

qint64 requireInt(const json::object& obj, const char* key)
{
    const auto value = optionalInt(obj, key);
    if (!value)
        throw unprocessable(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *value;
}

std::optional<double> optionalNumber(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    // Integers count too: 3 is returned as 3.0.
    if (v->is_number())
        return v->to_number<double>();
    throw wrongType(key, "a number");
}

// An empty list is a value, distinct from the nullopt of a missing key. Integer ids are taken as
// text, so ["a", 7] gives "a" and "7"; one item of another type refuses the whole list.
std::optional<QStringList> optionalStringList(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_array())
        throw wrongType(key, "a list");
    QStringList out;
    for (const auto& item : v->get_array()) {
        if (item.is_string())
            out << qs(item.get_string());
        else if (item.is_int64() || item.is_uint64())
            out << anyAsText(item);
        else
            throw wrongType(key, "a list of ids");
    }
    return out;
}

// Strings come back without quotes and null as an empty string. What is left, such as booleans,
// doubles, arrays and objects, is returned as its JSON text.
QString anyAsText(const json::value& value)
{
    if (value.is_string())
        return qs(value.get_string());
    if (value.is_int64())
        return QString::number(value.get_int64());
    if (value.is_uint64())
        return QString::number(value.get_uint64());
    if (value.is_null())
        return {};
    return QString::fromStdString(json::serialize(value));
}

// Takes an id as text or integer, so 12 and "12" both give "12". An empty string, a double or a
// boolean is reported as missing, not as a wrong type.
QString requireId(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    const QString id = v && (v->is_string() || v->is_int64() || v->is_uint64()) ? anyAsText(*v) : QString();
    if (id.isEmpty())
        throw unprocessable(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return id;
}

bool isHexColor(const QString& text)
{
    // Static, so the pattern is built once. It wants six digits: "#1a2B3c" matches, the short form
    // "#fff" does not.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return hex.match(text).hasMatch();
}

QString seedString(const json::object& obj, const char* key, const QString& fallback)
{
    const auto* v = obj.if_contains(key);
    return v && v->is_string() ? qs(v->get_string()) : fallback;
}

std::optional<QString> seedOptString(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (v && v->is_string())
        return qs(v->get_string());
    return std::nullopt;
}

bool seedBool(const json::object& obj, const char* key, bool fallback)
{
    const auto* v = obj.if_contains(key);
    return v && v->is_bool() ? v->get_bool() : fallback;
}

// Only a value held as int64 counts, so 5.0 gives the fallback.
qint64 seedInt(const json::object& obj, const char* key, qint64 fallback)
{
    const auto* v = obj.if_contains(key);
    return v && v->is_int64() ? v->get_int64() : fallback;
}

std::optional<double> seedOptNumber(const json::object& obj, const char* key)
{
    const auto* v = obj.if_contains(key);
    if (v && v->is_number())
        return v->to_number<double>();
    return std::nullopt;
}

// An unreadable file, malformed JSON and a top level that is no object all give nullopt, so the
// caller cannot tell which it was.
std::optional<json::object> readSeedResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    boost::system::error_code ec;
    json::value doc = json::parse(json::string_view(bytes.constData(), size_t(bytes.size())), ec);
    if (ec || !doc.is_object())
        return std::nullopt;
    // doc is a local about to go away, so its object is moved out rather than copied.
    return std::move(doc.get_object());
}

const json::array& seedArray(const json::object& obj, const char* key)
{
    // Static, so the returned reference stays valid when the key is missing or holds no array.
    static const json::array empty;
    const auto* v = obj.if_contains(key);
    return v && v->is_array() ? v->get_array() : empty;
}

// Takes items of any type through anyAsText: ["a", 7, null] gives "a", "7" and an empty string.
QStringList seedStringList(const json::object& obj, const char* key)
{
    QStringList out;
    for (const auto& item : seedArray(obj, key))
        out << anyAsText(item);
    return out;
}

} // namespace qm::demo
