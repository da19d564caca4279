#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <boost/json/value.hpp>

#include <exception>
#include <optional>
#include <string>

namespace qm {

// One answer of the workspace server as the HTTP client hands it to callers:
// every answer with a status below 500 arrives as one of these, 4xx included.
struct ApiResponse {
    int status = 0;
    // The raw bytes as received when they are not JSON; empty once they were
    // read into `json` (the answer is kept once, not twice).
    QByteArray body;
    // The body parsed as JSON; null when empty or not JSON. Its values live
    // in one arena of this answer, released with the last copy of it.
    boost::json::value json;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The status line's reason phrase ("Not Found"); empty when none came.
    QString statusText;

    bool ok() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// A request failure of the HTTP client: transport failures, time-outs, and
// answers without a status or with a status of 500 and above.
class ApiFailure : public std::exception {
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancelled,
        ConnectionError,
        Unknown,
    };

    ApiFailure(Kind kind, QString message, std::optional<ApiResponse> response = std::nullopt)
        : kind_(kind), message_(std::move(message)), response_(std::move(response)),
          what_(textForm().toStdString())
    {
    }

    // The app's one Spanish sentence for a request of this kind that got no
    // answer (a refused connection, a time-out, an answer cut short).
    static QString sentence(Kind kind);

    Kind kind() const { return kind_; }
    // What went wrong in the network layer's words ("Connection refused").
    const QString& message() const { return message_; }
    // The answer that came with the failure, if any (a 500 has one, a time-out none).
    const std::optional<ApiResponse>& response() const { return response_; }
    // The failure's text form, which screens show when they show a failure
    // unchanged: for a network failure (no status came) the sentence of its
    // kind, never the network layer's English description; for an answer
    // with a status (500 and above) and for a failure of this side (a file
    // not read) the message.
    const char* what() const noexcept override { return what_.c_str(); }

    // A request that must not be repeated (it sends, starts or creates
    // something) may have been carried out by the server although no answer
    // says so: the connection broke after it was sent, the answer did not
    // come in time, or a gateway answered 502 or 504 for the server. The
    // caller must not offer to send it again as if it had failed; it fetches
    // what the server now holds instead.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    void setOutcomeUnknown(bool unknown) { outcomeUnknown_ = unknown; }

private:
    QString textForm() const
    {
        const bool answered = response_ && response_->status > 0;
        return answered || kind_ == Kind::Unknown ? message_ : sentence(kind_);
    }

    Kind kind_;
    QString message_;
    std::optional<ApiResponse> response_;
    std::string what_;
    bool outcomeUnknown_ = false;
};

// Whether `failure` is an ApiFailure whose outcome is unknown (see above).
bool isOutcomeUnknown(const std::exception_ptr& failure) noexcept;

// The general failure of notifier operations: a short message, shown by some
// screens as "Exception: " followed by the message (see `text()`).
class AppException : public std::exception {
public:
    explicit AppException(QString message)
        : message_(std::move(message)), what_(text().toStdString())
    {
    }
    const QString& message() const { return message_; }
    // The failure's text form.
    QString text() const { return QStringLiteral("Exception: ") + message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::string what_;
};

} // namespace qm
