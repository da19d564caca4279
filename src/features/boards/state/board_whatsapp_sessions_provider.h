#pragma once

// The WhatsApp lines linked to one board, and linking and unlinking a line.
// Each change fetches the list again.

#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm::boards {

// One link between a board and a WhatsApp line.
struct BoardWhatsappLink {
    QString id;          // the link's own id, used to unlink
    QString sessionId;   // "session_id", else "whatsapp_session_id", else empty
    std::optional<QString> phoneNumber;
    std::optional<QString> status;

    // A value of another type than a text (a number as "id") fails the parse.
    static BoardWhatsappLink fromJson(const boost::json::object& map);
    bool operator==(const BoardWhatsappLink&) const = default;
};

class BoardWhatsappSessionsNotifier : public state::AsyncNotifier<QList<BoardWhatsappLink>> {
public:
    explicit BoardWhatsappSessionsNotifier(QString boardId) : boardId_(std::move(boardId)) {}

    QCoro::Task<QList<BoardWhatsappLink>> build() override;

    // `whatsappSessionId` is the id of a WhatsappSession.
    QCoro::Task<void> link(QString whatsappSessionId);
    // `linkId` is a BoardWhatsappLink's id.
    QCoro::Task<void> unlink(QString linkId);

    const QString& boardId() const { return boardId_; }

private:
    QString boardId_;
};

extern const state::AsyncNotifierProviderFamily<BoardWhatsappSessionsNotifier, QString> boardWhatsappSessionsProvider;

} // namespace qm::boards
