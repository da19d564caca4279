#pragma once

// One board's labels with create, update and delete, and the workspace's
// WhatsApp service account.

#include "core/models/basic_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// Each change is sent, its status checked (201, 200, 204), and on success the
// board's list is fetched again; a refusal fails with a short message and
// leaves the list as it was.
class BoardLabelsNotifier : public state::AsyncNotifier<QList<Label>> {
public:
    explicit BoardLabelsNotifier(QString boardId) : boardId_(std::move(boardId)) {}

    QCoro::Task<QList<Label>> build() override;
    QCoro::Task<void> createLabel(QString name, QString color);
    QCoro::Task<void> updateLabel(QString labelId, QString name, QString color);
    QCoro::Task<void> deleteLabel(QString labelId);

    const QString& boardId() const { return boardId_; }

private:
    QString boardId_;
};

extern const state::AsyncNotifierProviderFamily<BoardLabelsNotifier, QString> boardLabelsProvider;

// The editable settings of the workspace's WhatsApp service account. The
// password is never read from the server.
struct WhatsappAccountData {
    std::optional<QString> baseUrl;
    std::optional<QString> email;
    std::optional<QString> webhookCallbackUrl;

    // Missing or null keys read as none; another type fails the parse.
    static WhatsappAccountData fromJson(const boost::json::object& map);
    friend bool operator==(const WhatsappAccountData&, const WhatsappAccountData&) = default;
};

class WhatsappAccountNotifier : public state::AsyncNotifier<WhatsappAccountData> {
public:
    QCoro::Task<WhatsappAccountData> build() override;
    QCoro::Task<void> updateAccount(QString baseUrl, QString email, QString password, QString webhookCallbackUrl);
};

extern const state::AsyncNotifierProvider<WhatsappAccountNotifier> whatsappAccountProvider;

} // namespace qm
