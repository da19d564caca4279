#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace qm {

// The session check could not reach the server, or the server failed: the
// user stays signed in (the cookies are kept) and the "No se pudo conectar"
// screen shows the message and, below it, the technical detail.
class SessionUnavailable : public std::exception {
public:
    explicit SessionUnavailable(QString message, std::optional<QString> detail = std::nullopt)
        : message_(std::move(message)), detail_(std::move(detail)), what_(text().toStdString())
    {
    }

    const QString& message() const { return message_; }
    const std::optional<QString>& detail() const { return detail_; }
    // The message alone, or "message (detail)".
    QString text() const
    {
        return detail_ ? message_ + QStringLiteral(" (") + *detail_ + QLatin1Char(')') : message_;
    }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<QString> detail_;
    std::string what_;
};

} // namespace qm
