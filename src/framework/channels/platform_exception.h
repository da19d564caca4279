#pragma once

// The failure a platform plugin answers a call with: a short code, a message
// for the log and optional details. Callers of a MethodChannel catch it where
// a plugin's refusal has a fallback (a file that is gone, a service that this
// desktop does not have).

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace qm::channels {

class PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, QString message, QVariant details = {})
        : std::runtime_error(QStringLiteral("PlatformException(%1, %2)").arg(code, message).toStdString())
        , code_(std::move(code))
        , message_(std::move(message))
        , details_(std::move(details))
    {
    }
    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const QVariant& details() const { return details_; }

private:
    QString code_;
    QString message_;
    QVariant details_;
};

} // namespace qm::channels
