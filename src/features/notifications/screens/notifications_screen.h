#pragma once

// The "Notifs" tab: the user's notifications, newest first, with "Mark all"
// while some are unread. A row opens its card (and marks it read).

#include "core/models/notification.h"
#include "framework/state/consumer_widget.h"

#include "shared/widgets/record_list_model.h"

#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>

namespace qm::ui {
class PageFrame;
class RowListView;
} // namespace qm::ui

namespace qm {

class NotificationListModel : public ui::RecordListModel<Notification> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, UnreadRole, TimeAgoRole, KindRole };

    using RecordListModel::RecordListModel;
    // The list, with the moment its relative times are counted from.
    void setNotifications(QList<Notification> list, QDateTime now);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QDateTime now_;
};

// One row: the unread dot, the kind's icon, the message on at most two
// lines (bold while unread) and the time since it was made.
class NotificationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class NotificationsScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    // `openLocation` pushes a location over this page (a card's page).
    explicit NotificationsScreen(std::function<void(const QString&)> openLocation, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    ui::RowListView* listView() const { return list_; }
    NotificationListModel* listModel() const { return model_; }
    QWidget* markAllButton() const { return markAll_; }

    // What a row's tap does: marks an unread one read (not awaited; a failure
    // shows as a snack bar) and opens its card when it has one.
    void openRow(int row);
    void markAll();
    void refresh();

protected:
    void rebuild() override;

private:
    std::function<void(const QString&)> openLocation_;
    ui::PageFrame* frame_;
    ui::RowListView* list_;
    NotificationListModel* model_;
    QWidget* markAll_;
};

} // namespace qm
