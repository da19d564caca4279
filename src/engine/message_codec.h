#pragma once

// The encoding of every message on this program's channels: one UTF-8 JSON
// object per message. Header-only so that both deliverables can use it.
//   method call   {"method": "name", "args": <any>}
//   success reply {"result": <any>}
//   error reply   {"error": {"code": "...", "message": "...", "details": <any>}}
//   event         {"event": <any>}
// An empty reply means no handler answered: the call is not implemented.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qm::engine::codec {

struct MethodCall {
    QString method;
    QJsonValue args;
};

struct Reply {
    enum class Kind { Success, Error, NotImplemented, Malformed };
    Kind kind = Kind::Malformed;
    QJsonValue result;
    QString code;
    QString message;
    QJsonValue details;
};

inline QByteArray encodeObject(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

inline QByteArray encodeCall(const QString& method, const QJsonValue& args = QJsonValue())
{
    return encodeObject(QJsonObject{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}});
}

inline QByteArray encodeSuccess(const QJsonValue& result = QJsonValue())
{
    return encodeObject(QJsonObject{{QStringLiteral("result"), result}});
}

inline QByteArray encodeError(const QString& code, const QString& message, const QJsonValue& details = QJsonValue())
{
    return encodeObject(QJsonObject{{QStringLiteral("error"),
                                     QJsonObject{{QStringLiteral("code"), code},
                                                 {QStringLiteral("message"), message},
                                                 {QStringLiteral("details"), details}}}});
}

inline QByteArray encodeEvent(const QJsonValue& event)
{
    return encodeObject(QJsonObject{{QStringLiteral("event"), event}});
}

inline std::optional<QJsonObject> decodeObject(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

inline std::optional<MethodCall> decodeCall(const QByteArray& bytes)
{
    const auto o = decodeObject(bytes);
    if (!o || !o->value(QStringLiteral("method")).isString())
        return std::nullopt;
    return MethodCall{o->value(QStringLiteral("method")).toString(), o->value(QStringLiteral("args"))};
}

inline Reply decodeReply(const QByteArray& bytes)
{
    Reply r;
    if (bytes.isEmpty()) {
        r.kind = Reply::Kind::NotImplemented;
        return r;
    }
    const auto o = decodeObject(bytes);
    if (!o)
        return r;
    if (o->contains(QStringLiteral("result"))) {
        r.kind = Reply::Kind::Success;
        r.result = o->value(QStringLiteral("result"));
    } else if (o->value(QStringLiteral("error")).isObject()) {
        const QJsonObject e = o->value(QStringLiteral("error")).toObject();
        r.kind = Reply::Kind::Error;
        r.code = e.value(QStringLiteral("code")).toString();
        r.message = e.value(QStringLiteral("message")).toString();
        r.details = e.value(QStringLiteral("details"));
    }
    return r;
}

} // namespace qm::engine::codec
