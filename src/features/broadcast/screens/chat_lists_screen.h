#pragma once

// "/chat_lists": every broadcast list of the workspace, and "Nueva lista",
// which creates one and opens it.

#include "features/broadcast/screens/broadcast_page.h"

#include <QList>
#include <QPointer>

#include <functional>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::broadcast {

class TileRow;

// The location of a list's page and of one of its runs.
QString chatListLocation(const QString& listId);
QString bulkSendRunLocation(const QString& listId, const QString& runId);

class ChatListsScreen : public BroadcastPage {
    Q_OBJECT
public:
    explicit ChatListsScreen(std::function<void(const QString&)> openLocation, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QList<TileRow*> tiles() const;

    // "Nueva lista": the form, then the new list's page.
    QCoro::Task<void> createList();
    // Fetches the lists again (F5, the refresh button).
    void refresh() override;

protected:
    void rebuild() override;

private:
    std::function<void(const QString&)> openLocation_;
    QPushButton* add_;
};

} // namespace qm::broadcast
