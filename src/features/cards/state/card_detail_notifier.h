#pragma once

// One card as the card page shows it, and every change the card's screens
// make. There is no change stream for a card: it is fresh through the
// refetch after each change, the page's refresh and the silent refresh when
// the page opens. After a change the card's board is invalidated too, so an
// open board page follows.

#include "core/models/broadcast_records.h"
#include "core/models/calendar_records.h"
#include "core/models/card.h"
#include "core/models/card_page_records.h"
#include "features/cards/state/attach_chat_records.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace qm::cards {

// The optional fields of a card update; each is sent only when given.
struct CardUpdate {
    std::optional<QString> title;
    std::optional<QString> description;   // HTML
    std::optional<QString> dueDate;       // "yyyy-MM-dd"
    std::optional<double> estimation;     // hours
    std::optional<QStringList> labelIds;  // the whole new set
    std::optional<QStringList> assignedUserIds;
    std::optional<QStringList> projectIds;

    // {"card": {…}} with the given keys in the order above.
    boost::json::object toJson() const;
};

// A value of a lead attribute: a text or, for a multiselect, a list of texts.
using PropertyValue = std::variant<QString, QStringList>;

// The fields of a demo booking.
struct DemoBooking {
    QStringList attendeeEmails;
    QString date;        // "yyyy-MM-dd"
    QString hostUserId;
    qint64 minutes = 45;
    QString notes;       // trimmed; left out when empty
    QString time;        // "HH:mm"

    boost::json::object toJson() const;
};

// The warnings of an accepted booking's answer, as texts: each element of
// its "warnings" list in text form. The booking was made whatever the rest
// says, so the key is read leniently: missing, null or any other value than a
// list gives none, except a lone text, which is the one warning.
QStringList bookingWarnings(const boost::json::object& answer);

// The notifier of one card, keyed by the card id.
//
// Operations marked "needs the held card" take the card's column from the
// card the state holds (the last one while a refetch runs); without one they
// send nothing and complete. Refusals raise AppException with the failure
// text (MoveRefused for a refused move, AttachChatError for a refused
// attach); transport failures arrive as the HTTP client's ApiFailure.
// Operations that succeed have the card fetched again and the card's board
// invalidated, without waiting for the refetch.
class CardDetailNotifier : public state::AsyncNotifier<Card> {
public:
    explicit CardDetailNotifier(QString cardId);

    const QString& cardId() const { return cardId_; }

    QCoro::Task<Card> build() override;
    // Fetches the card and puts it in place without a loading phase; any
    // failure leaves the state as it was and is not reported.
    QCoro::Task<void> silentRefresh();

    // Needs the held card.
    QCoro::Task<void> updateCard(CardUpdate update);
    // Needs the held card. A refusal fails with "Failed to update card".
    QCoro::Task<void> clearEstimation();
    // Needs the held card.
    QCoro::Task<void> moveToColumn(QString targetColumnId, std::optional<boost::json::object> requirement = {});
    // Needs the held card; no refetch after success (the page leaves).
    QCoro::Task<void> deleteCard();
    // Needs the held card; the card is fetched again after any answer, and a
    // refusal then fails with "Failed to toggle hold".
    QCoro::Task<void> toggleHold();

    QCoro::Task<void> changeSubtaskColumn(QString subtaskColumnId, QString subtaskId, QString targetColumnId,
                                          std::optional<boost::json::object> requirement = {});
    QCoro::Task<void> deleteSubtask(QString subtaskColumnId, QString subtaskId);
    // Needs the held card (its id becomes the parent).
    QCoro::Task<void> createSubtask(QString columnId, std::optional<double> estimation, QString title);

    QCoro::Task<void> addComment(QString body, QString visibility);
    QCoro::Task<void> updateComment(QString commentId, QString body);
    QCoro::Task<void> deleteComment(QString commentId);

    QCoro::Task<void> attachChat(QString chatRef, std::optional<QString> transferFrom = {});
    QCoro::Task<void> attachChatByNumber(QString number, QString sessionId);
    QCoro::Task<AttachChatOptions> fetchAttachChatOptions(QString query = {}, QString sessionId = {});
    QCoro::Task<QList<GroupOption>> fetchGroupOptions();
    QCoro::Task<void> linkGroup(QString groupRef);
    QCoro::Task<void> unlinkGroup(QString groupRef);

    QCoro::Task<QList<KapsoTemplate>> fetchKapsoTemplates();
    QCoro::Task<void> sendKapsoTemplate(QString templateId, QString variablesText);
    QCoro::Task<void> switchSession(QString sessionId);
    QCoro::Task<void> resumeAgent();
    // Needs the held card; no refetch after success (the caller leaves).
    QCoro::Task<void> teleportCard(QString targetColumnId);
    QCoro::Task<void> addCardToList(QString listId);

    // The field errors of the save by property key ("_" for the whole save);
    // empty when saved. The card is fetched again after every answer.
    QCoro::Task<QMap<QString, QString>> updateProperties(QMap<QString, PropertyValue> properties);

    QCoro::Task<DemoBookingForm> fetchDemoBookingForm();
    // The server's warnings (empty when none).
    QCoro::Task<QStringList> bookDemo(DemoBooking booking);
    QCoro::Task<void> cancelDemo(QString demoId);

private:
    // The held card, after any pending invalidation has been applied; none
    // while nothing is held.
    std::optional<Card> heldCard();
    // Fetches the card again and invalidates its board.
    void refresh();
    QCoro::Task<void> postAttach(boost::json::object body);

    QString cardId_;
};

extern const state::AsyncNotifierProviderFamily<CardDetailNotifier, QString> cardDetailProvider;

// The workspace's broadcast lists, in the server's order.
QCoro::Task<QList<ChatList>> fetchChatLists(state::Ref ref);
extern const state::FutureProvider<QList<ChatList>> chatListsProvider;

} // namespace qm::cards
