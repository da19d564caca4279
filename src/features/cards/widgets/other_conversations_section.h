#pragma once

// "Otras conversaciones": the card's further conversations (the customer
// wrote from another number) and its onboarding groups, each opened as a
// chat page; editors link groups (from the card's candidates or from every
// group chat of the board's lines) and unlink them.

#include "core/models/card.h"
#include "core/models/card_page_records.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace qm::state {
class Container;
}

namespace qm::ui {
class BusyIconButton;
}

namespace qm::cards {


// The display name of a conversation: its trimmed name, else "Grupo",
// "Messenger" or the part of its jid before "@".
QString threadLabel(const WhatsappThread& thread);
// The key of a thread, also a group's "group_ref": session id, "|", jid.
QString threadKey(const WhatsappThread& thread);
// Links a group to the card and says so over `where`.
QCoro::Task<void> linkGroupTo(state::Container* container, QString cardId, QString ref, QPointer<QWidget> where);

// The group options a search lists: by name or line label, any case.
QList<GroupOption> matchingGroups(const QList<GroupOption>& groups, const QString& search);

class GroupPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit GroupPickerSheet(QList<GroupOption> groups, QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QString messageText() const;

signals:
    void chosen(const QString& ref);

private:
    void fill();

    QList<GroupOption> groups_;
    QList<GroupOption> shown_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* message_;
};

class OtherConversationsSection : public QWidget {
    Q_OBJECT
public:
    // `open` shows a conversation on a page of its own (none: rows only list).
    OtherConversationsSection(state::Container* container, Card card, bool editor,
                              std::function<void(const WhatsappThread&, const QString& title)> open,
                              QWidget* parent = nullptr);
    bool linkingOffered() const;
    ui::BusyIconButton* linkButton() const { return link_; }
    ui::BusyIconButton* allGroupsButton() const { return allGroups_; }
    // The unlink button of a group's row; null when not offered.
    QToolButton* unlinkButton(const QString& key) const;
    QStringList rowLabels() const { return labels_; }
    std::optional<QString> unlinking() const { return unlinking_; }

    QCoro::Task<void> unlink(WhatsappThread thread);
    QCoro::Task<void> openLinkPicker();
    QCoro::Task<void> openAllGroupsPicker();

private:
    void fill();
    QWidget* tile(const WhatsappThread& thread, bool unlinkable);

    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    bool editor_;
    std::function<void(const WhatsappThread&, const QString&)> open_;
    QWidget* body_ = nullptr;
    ui::BusyIconButton* link_ = nullptr;
    ui::BusyIconButton* allGroups_ = nullptr;
    QHash<QString, QToolButton*> unlinkButtons_;
    QStringList labels_;
    bool loadingGroups_ = false;
    bool loadingChats_ = false;
    std::optional<QString> unlinking_;
};

} // namespace qm::cards
