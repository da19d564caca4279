#pragma once

// The user directory ("/users") and the administrators' user list with role
// changes ("/admin/users").

#include "core/models/basic_records.h"
#include "framework/state/consumer_widget.h"

#include "shared/widgets/record_list_model.h"

#include <QStyledItemDelegate>

class QLabel;
class QLineEdit;

namespace qm::ui {
class PageFrame;
class RowListView;
} // namespace qm::ui

namespace qm {

class UserListModel : public ui::RecordListModel<User> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, EmailRole, RoleRole };
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A person's row: the avatar (initials on their colour), the name over the
// e-mail, and at the end either the role as small text or, for the admin
// list, a drop-down showing "User" or "Admin".
class PersonRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PersonRowDelegate(int avatarSize, bool roleMenu, QObject* parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The drop-down's place in a row (admin list).
    static QRect roleMenuRect(const QRect& row);

private:
    int avatar_;
    bool roleMenu_;
};

// "User" or "Admin" for the drop-down: the record's role, "user" without one.
QString adminRoleValue(const User& user);

class UsersScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit UsersScreen(QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QLineEdit* searchField() const { return search_; }
    ui::RowListView* listView() const { return list_; }
    UserListModel* listModel() const { return model_; }

    void refresh();
    // What scrolling near the end does: asks for the next page (not awaited).
    void loadMore();

protected:
    void rebuild() override;

private:
    ui::PageFrame* frame_;
    QLineEdit* search_;
    ui::RowListView* list_;
    UserListModel* model_;
};

class AdminUsersScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit AdminUsersScreen(QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    ui::RowListView* listView() const { return list_; }
    UserListModel* listModel() const { return model_; }
    QLabel* deniedLabel() const { return denied_; }

    // A value chosen in a row's drop-down: asks "Change Role?" unless it is
    // the user's role already, then sends it (not awaited; a refusal shows a
    // snack bar and the row keeps the old role).
    void chooseRole(int row, const QString& value);
    void refresh();

protected:
    void rebuild() override;

private:
    void openRoleMenu(const QModelIndex& index);

    ui::PageFrame* frame_;
    ui::RowListView* list_;
    UserListModel* model_;
    QLabel* denied_;
};

} // namespace qm
