#pragma once

#include <boost/json.hpp>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace qm::demo {

namespace json = boost::json;

// A request that the server refuses: the status and the JSON body to answer with.
// Handlers throw it before they change any state.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, json::value body)
        : std::runtime_error("http error"), status_(status), body_(std::move(body)) {}
    int status() const { return status_; }
    const json::value& body() const { return body_; }

private:
    int status_;
    json::value body_;
};

HttpError errorAnswer(int status, const QString& message);   // {"error": message}
HttpError errorsAnswer(int status, const QStringList& messages); // {"errors": [...], "error": first}
HttpError unprocessable(const QString& message);               // 422 {"error": message}
HttpError notFound();                                          // 404 {"error": "Not found"}
HttpError forbidden();                                         // 403 {"error": "Forbidden"}

// Writing values.
json::string js(const QString& text);
json::value jsOrNull(const std::optional<QString>& text);
json::value jsOrNull(const std::optional<double>& number);
json::value jsOrNull(const std::optional<bool>& flag);
json::value isoOrNull(const std::optional<QDateTime>& time);
json::value dateOrNull(const std::optional<QDate>& date);
QString isoTime(const QDateTime& time);
json::array jsList(const QStringList& texts);
QByteArray toBytes(const json::value& value);

// Reading request bodies. Every reader throws a 422 HttpError naming the key
// when the value is missing (where required) or of the wrong type.
json::value parseBody(const QByteArray& body);                // malformed -> 422
const json::object& asObject(const json::value& value, const char* what);
const json::object& requireObject(const json::object& obj, const char* key);
const json::object* optionalObject(const json::object& obj, const char* key);
QString requireString(const json::object& obj, const char* key);
std::optional<QString> optionalString(const json::object& obj, const char* key); // absent or null -> none
bool has(const json::object& obj, const char* key);
bool isNull(const json::object& obj, const char* key);
std::optional<bool> optionalBool(const json::object& obj, const char* key);
std::optional<qint64> optionalInt(const json::object& obj, const char* key);
qint64 requireInt(const json::object& obj, const char* key);
std::optional<double> optionalNumber(const json::object& obj, const char* key);
std::optional<QStringList> optionalStringList(const json::object& obj, const char* key);
QString anyAsText(const json::value& value); // ids sent as numbers or texts
QString requireId(const json::object& obj, const char* key); // a text or number id, not empty
bool isHexColor(const QString& text); // "#" and six hexadecimal digits

// Reading the seed file: lenient, with defaults.
QString seedString(const json::object& obj, const char* key, const QString& fallback = {});
std::optional<QString> seedOptString(const json::object& obj, const char* key);
bool seedBool(const json::object& obj, const char* key, bool fallback = false);
qint64 seedInt(const json::object& obj, const char* key, qint64 fallback = 0);
std::optional<double> seedOptNumber(const json::object& obj, const char* key);
const json::array& seedArray(const json::object& obj, const char* key);
// A built-in seed file (a resource path) read as a JSON object; none when it is missing or not one.
std::optional<json::object> readSeedResource(const QString& path);
QStringList seedStringList(const json::object& obj, const char* key);

} // namespace qm::demo
