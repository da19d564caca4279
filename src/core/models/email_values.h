#pragma once

// The e-mail values that are not server records: the folders, the compose
// modes, the key of a thread list and the failure of an e-mail request.

#include <QHash>
#include <QMetaType>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace qm {

enum class EmailFolder { inbox, starred, sent, archived, all, drafts };

// Every folder, in order.
QList<EmailFolder> emailFolders();
// The request value: the member's name ("inbox", "starred" ...).
QString emailFolderValue(EmailFolder folder);
// The Spanish name: "Recibidos", "Destacados", "Enviados", "Archivados",
// "Todos los correos", "Borradores".
QString emailFolderLabel(EmailFolder folder);

enum class ComposeMode { compose, reply, forward };

// The member's name ("compose", "reply", "forward"), as local drafts store it.
QString composeModeName(ComposeMode mode);
std::optional<ComposeMode> composeModeFromName(const QString& name);

// The mailbox pseudo-id of all system mailboxes together.
inline constexpr const char* kSystemMailboxes = "__system__";

// The key of one thread list.
struct EmailListQuery {
    EmailFolder folder = EmailFolder::inbox;
    std::optional<QString> addressId = {}; // a mailbox, "__system__", or none for all
    QString search = {};
    std::optional<QString> labelId = {};

    bool operator==(const EmailListQuery&) const = default;

    // The thread-list request's parameters, in order: "folder" (not for inbox
    // and drafts), "system" = "1" or "address_id", "q" (trimmed, when not
    // blank), "label_id".
    QList<QPair<QString, QString>> params() const;
    // A readable form for logs and provider names.
    QString describe() const;
};

size_t qHash(const EmailListQuery& query, size_t seed = 0) noexcept;

// The failure of an e-mail request: the message shown to the user and the
// HTTP status of a refused answer. Its text form is its message.
class EmailError : public std::exception {
public:
    explicit EmailError(QString message, std::optional<int> status = std::nullopt)
        : message_(std::move(message)), status_(status), what_(message_.toStdString())
    {
    }
    const QString& message() const { return message_; }
    std::optional<int> status() const { return status_; }
    QString text() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<int> status_;
    std::string what_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::EmailListQuery)
