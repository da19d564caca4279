#pragma once

// The chat list's filter row: the choice chips "Todos", "No leídos (n)" and
// "Grupos", and at its end the entry to the archived chats with their count.

#include "features/whatsapp/state/chat_list_rules.h"

#include <QPushButton>
#include <QWidget>

#include <optional>

namespace qm {

class ChatFilterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;

    explicit ChatFilterBar(QWidget* parent = nullptr);

    // The chosen filter, the unread rows of the shown source, and the
    // archived entry's label (none: no entry).
    void setState(ChatFilter filter, int unreadRows, std::optional<QString> archivedLabel);

    QPushButton* chip(ChatFilter filter) const;
    QPushButton* archivedChip() const { return archived_; }
    ChatFilter filter() const { return filter_; }

signals:
    void filterChosen(qm::ChatFilter filter);
    void archivedChosen();

private:
    void restyle();

    ChatFilter filter_ = ChatFilter::all;
    QPushButton* all_;
    QPushButton* unread_;
    QPushButton* groups_;
    QPushButton* archived_;
};

} // namespace qm
