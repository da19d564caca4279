#pragma once

// The two line pickers: the chat list's sheet that ticks several lines or
// applies a saved group (and saves and deletes groups), and a plain sheet
// that chooses one line.

#include "core/models/whatsapp_records.h"
#include "features/whatsapp/state/session_pick.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace qm {

namespace ui {
class PushButton;
}

// The line's project name when it has one, else its session id, then
// " (" + status + ")": "Ventas (connected)".
QString whatsappSessionLabel(const WhatsappSession& session);
// The lower-cased search text (not trimmed) is found in the lower-cased
// label, phone number or session id; an empty text matches every line.
bool sessionMatches(const WhatsappSession& session, const QString& search);

using DeleteSessionGroup = std::function<QCoro::Task<void>(SessionGroup)>;
using SaveSessionGroup = std::function<QCoro::Task<SessionGroup>(QString name, QStringList sessionIds)>;

class SessionMultiPickerSheet : public QWidget {
    Q_OBJECT
public:
    SessionMultiPickerSheet(const SessionPick& current, QList<SessionGroup> groups, DeleteSessionGroup deleteGroup,
                            SaveSessionGroup saveGroup, const QList<WhatsappSession>& sessions,
                            QWidget* parent = nullptr);

    // The id's line name, or the id itself for an unknown line.
    QString labelFor(const QString& sessionId) const;
    // What applying would give now.
    SessionPick pick() const;

    void toggle(const QString& sessionId, bool ticked);
    void setSearch(const QString& text);
    // Ticks or unticks every line the search shows.
    void tickVisible(bool ticked);
    void apply();
    QCoro::Task<void> saveGroup();
    QCoro::Task<void> deleteGroup(SessionGroup group);

    const QStringList& ticked() const { return ticked_; }
    const QList<SessionGroup>& groups() const { return groups_; }
    QStringList visibleIds() const;
    QLabel* summary() const { return summary_; }
    QLineEdit* searchField() const { return search_; }
    ui::PushButton* saveButton() const { return save_; }
    ui::PushButton* applyButton() const { return apply_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyText() const { return empty_; }

protected:
    // Space and Enter on the list tick or untick its current line.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void chosen(const qm::SessionPick& pick);

private:
    void buildChips();
    void refresh();

    QList<WhatsappSession> offered_;
    QStringList offeredIds_;
    QStringList ticked_;
    QString searchText_;
    QList<SessionGroup> groups_;
    DeleteSessionGroup delete_;
    SaveSessionGroup saveAction_;

    QLabel* summary_;
    QWidget* groupsBox_;
    QWidget* chips_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
    ui::PushButton* save_;
    ui::PushButton* apply_;
    bool refreshing_ = false;
};

class SessionPickerSheet : public QWidget {
    Q_OBJECT
public:
    SessionPickerSheet(const QString& emptyText, QList<WhatsappSession> sessions, const QString& title,
                       QWidget* parent = nullptr);
    void setSearch(const QString& text);
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyText() const { return empty_; }
    QList<WhatsappSession> visible() const;

signals:
    void chosen(const qm::WhatsappSession& session);

private:
    QList<WhatsappSession> sessions_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
};

// Opens the several-lines sheet over `context`; the chosen pick, or none when
// the sheet is dismissed. Applying the pick is the caller's job.
QCoro::Task<std::optional<SessionPick>> showSessionMultiPickerSheet(QWidget* context, SessionPick current,
                                                                     QList<SessionGroup> groups,
                                                                     DeleteSessionGroup deleteGroup,
                                                                     SaveSessionGroup saveGroup,
                                                                     QList<WhatsappSession> sessions);
// Opens the one-line sheet; every given line is offered, in order.
QCoro::Task<std::optional<WhatsappSession>> showSessionPickerSheet(QWidget* context, QString emptyText,
                                                                    QList<WhatsappSession> sessions, QString title);

} // namespace qm
