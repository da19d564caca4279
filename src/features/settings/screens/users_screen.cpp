/*
 * Lists people on two pages that share one model type, one row delegate and showListState. The
 * general page adds a search field and loads further rows as the list nears its end. The admin
 * page first checks the session's role, then lets a row's role be changed through a menu and a
 * confirmation. Data flows from the watched provider through rebuild into the model, and the
 * delegate paints it from the model's roles. User actions go back through the provider's notifier.
 */
#include "features/settings/screens/users_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/auth/auth_notifier.h"
#include "features/settings/state/users_notifier.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm {

namespace {

// The delegate's measures in pixels. Painting and the hit test for the role menu both rest on
// them.
constexpr int kPadX = 16;
constexpr int kPadY = 8;
constexpr int kMenuWidth = 104;

QFont nameFont() { return theme::currentTheme().font(theme::TextRole::bodyLarge); }
QFont emailFont() { return theme::currentTheme().font(theme::TextRole::bodyMedium); }
QFont roleFont() { return theme::currentTheme().font(theme::TextRole::bodySmall); }

// A plain function, so that confirmRole can hand its address to snackOnFailure as the formatter.
QString plainFailureText(std::exception_ptr failure)
{
    return state::describeException(failure);
}

QString roleTitle(const QString& value)
{
    // Every value other than "admin" is titled "User".
    return value == QLatin1String("admin") ? QStringLiteral("Admin") : QStringLiteral("User");
}

// Shows a list state: the list, the empty view, the failure or loading.
template <class Value>
void showListState(ui::PageFrame* frame, UserListModel* model, const Value& users, std::function<void()> retry)
{
    // A list that is present but still loading does not count, so a reload without an error falls
    // through to the loading view. An empty list that has finished loading shows the empty view.
    if (const auto* list = users.valueOrNull(); list && !users.isLoading()) {
        model->setRecords(*list);
        if (list->isEmpty())
            frame->showEmpty();
        else
            frame->showContent();
        return;
    }
    if (users.hasError()) {
        // Reached only without a settled list. The retry callback is moved because this is its
        // last use.
        frame->showError(users.errorMessage(), std::move(retry));
        return;
    }
    frame->showLoading();
}

// Takes the task by value, so the coroutine itself holds it while awaiting. Callers can drop the
// result, and a failure ends here instead of leaving the coroutine.
QCoro::Task<void> ignoreFailure(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // Not shown: a failed search or page load leaves the list as it is.
    }
}

} // namespace

// ---------------------------------------------------------------- model


QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    // A null record, as for an index that has none, gives an invalid QVariant for every role.
    const User* u = at(index);
    if (!u)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return u->name;
    case Qt::AccessibleDescriptionRole:
    case EmailRole:
        return u->email;
    case IdRole:
        return u->id;
    case RoleRole:
        // A missing role becomes a null QVariant, which the delegate tests to tell "no role" from
        // a role's text.
        return u->role ? QVariant(*u->role) : QVariant();
    default:
        return {};
    }
}

QString adminRoleValue(const User& user)
{
    // A user without a role counts as "user", so the menu ticks that entry.
    return user.role.value_or(QStringLiteral("user"));
}

// ---------------------------------------------------------------- delegate

PersonRowDelegate::PersonRowDelegate(int avatarSize, bool roleMenu, QObject* parent)
    : QStyledItemDelegate(parent), avatar_(avatarSize), roleMenu_(roleMenu)
{
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The taller of avatar and text sets the height: a 40 pixel avatar beside 36 pixels of text
    // gives 40 + 16 + 4 = 60. The width of 360 stands in when the option has no width yet.
    const int text = QFontMetrics(nameFont()).height() + QFontMetrics(emailFont()).height();
    return {option.rect.width() > 0 ? option.rect.width() : 360, std::max(avatar_, text) + 2 * kPadY + 4};
}

QRect PersonRowDelegate::roleMenuRect(const QRect& row)
{
    // Used for painting, for the click test and for placing the menu, so the three agree. A row at
    // 0,0 of 400 by 60 has right() 399 and centre y 29, which gives x 279, y 13, width 104 and
    // height 32.
    return QRect(row.right() - kPadX - kMenuWidth, row.center().y() - 16, kMenuWidth, 32);
}

// Paints from both edges inwards: the avatar fixes the left side, the role menu or role text the
// right, and name and email share what remains.
void PersonRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::AppTheme& t = theme::currentTheme();
    const QRect row = option.rect;
    const QString name = index.data().toString();
    const QString email = index.data(UserListModel::EmailRole).toString();
    const QVariant role = index.data(UserListModel::RoleRole);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, theme::withAlpha(t.colors.onSurface, 0.05));

    const QRect avatar(row.left() + kPadX, row.center().y() - avatar_ / 2, avatar_, avatar_);
    painter->setPen(Qt::NoPen);
    // The colour is chosen by email, and by name only when the email is empty.
    painter->setBrush(UserAvatar::paletteColor(email.isEmpty() ? name : email));
    painter->drawEllipse(avatar);
    QFont initials = theme::AppTheme::font(avatar_ * 0.4, 500);
    painter->setFont(initials);
    painter->setPen(Qt::white);
    painter->drawText(avatar, Qt::AlignCenter, UserAvatar::initials(name));

    // The right limit for name and email. It moves left by whatever is drawn at the row's end.
    int right = row.right() - kPadX;
    if (roleMenu_) {
        const QRect menu = roleMenuRect(row);
        right = menu.left() - kPadX;
        painter->setFont(t.font(theme::TextRole::bodyMedium));
        painter->setPen(t.colors.onSurface);
        // The 24 pixels kept free on the right hold the arrow, which is 16 wide and centred 12
        // from the edge.
        painter->drawText(menu.adjusted(8, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          roleTitle(role.isNull() ? QStringLiteral("user") : role.toString()));
        // The drop-down's arrow: the chevron turned to point down.
        painter->save();
        // The origin moves to the arrow's centre before the turn, so the icon rotates in place.
        // The inner save and restore keep this from shifting the text drawn later.
        painter->translate(menu.right() - 12, menu.center().y());
        painter->rotate(90);
        ui::paintIcon(*painter, ui::Icon::chevronRight, QRectF(-8, -8, 16, 16), t.colors.onSurfaceVariant);
        painter->restore();
    } else if (!role.isNull()) {
        const QString text = role.toString();
        const int w = QFontMetrics(roleFont()).horizontalAdvance(text);
        painter->setFont(roleFont());
        painter->setPen(t.colors.onSurfaceVariant);
        painter->drawText(QRect(right - w, row.top(), w, row.height()), Qt::AlignRight | Qt::AlignVCenter, text);
        // In a 400 pixel row the limit starts at 383; a role text 40 wide lowers it to 327,
        // leaving a gap of 16 before the name and email.
        right -= w + kPadX;
    }

    const int left = avatar.right() + kPadX;
    const int nameH = QFontMetrics(nameFont()).height();
    const int emailH = QFontMetrics(emailFont()).height();
    // Centres the two lines as one block: heights 20 and 18 around centre 29 start the name at 10
    // and the email at 30.
    int y = row.center().y() - (nameH + emailH) / 2;
    painter->setFont(nameFont());
    painter->setPen(t.colors.onSurface);
    // Elided to the same width as its rectangle, so a long name ends in dots instead of running
    // under the role.
    painter->drawText(QRect(left, y, right - left, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont()).elidedText(name, Qt::ElideRight, right - left));
    y += nameH;
    painter->setFont(emailFont());
    painter->setPen(t.colors.onSurfaceVariant);
    painter->drawText(QRect(left, y, right - left, emailH), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(emailFont()).elidedText(email, Qt::ElideRight, right - left));
    // The flag is true for the last row of the model.
    ui::paintRowDivider(*painter, row, index.row() == index.model()->rowCount() - 1);
    // The focus mark needs both flags: a selected row in a list without focus gets none.
    ui::paintRowFocus(*painter, row, (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected));
    painter->restore();
}

// ---------------------------------------------------------------- users

UsersScreen::UsersScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("UsersScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame_ = new ui::PageFrame(QStringLiteral("Users"), [this] { popFromPage(this); }, this);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search by name/email..."));
    search_->setAccessibleName(QStringLiteral("Search users"));
    search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(theme::spacing::l, 0, theme::spacing::l, theme::spacing::s);
    searchLayout->addWidget(search_);
    frame_->setSubheader(searchRow);
    layout->addWidget(frame_);
    // textChanged also fires when the text is set or cleared by code, so such a change starts a
    // search as well.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (state::Container* c = container())
            ignoreFailure(c->notifier(usersProvider).search(text));
    });

    frame_->setEmptyView(new EmptyState(ui::Icon::people, QStringLiteral("No users found")));
    model_ = new UserListModel(this);
    list_ = new ui::RowListView;
    // Avatars of 32 pixels and the role as plain text. A view does not own its delegate, so the
    // list is made its parent to free it.
    list_->setItemDelegate(new PersonRowDelegate(32, false, list_));
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Users"));
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // With a maximum of 1000, every move to 900 or beyond asks for more rows, so one scroll
        // can call loadMore several times.
        if (value >= list_->verticalScrollBar()->maximum() - 100)
            loadMore();
    });
    frame_->setContent(list_);
    ui::addRefreshShortcut(this, [this] { refresh(); });
}

void UsersScreen::rebuild()
{
    // The refresh callback doubles as the retry action of the error view.
    showListState(frame_, model_, watch(usersProvider), [this] { refresh(); });
}

void UsersScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(usersProvider);
}

void UsersScreen::loadMore()
{
    if (state::Container* c = container())
        ignoreFailure(c->notifier(usersProvider).loadMore());
}

// ---------------------------------------------------------------- admin users

AdminUsersScreen::AdminUsersScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("AdminUsersScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Admin: Users"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    denied_ = ui::centredText(QStringLiteral("Access denied. Admin role required."), t.font(theme::TextRole::bodyLarge),
                              t.colors.onSurface, nullptr);
    frame_->addBody(denied_);
    frame_->setEmptyView(new EmptyState(ui::Icon::people, QStringLiteral("No users")));
    model_ = new UserListModel(this);
    list_ = new ui::RowListView;
    // The second argument turns on the role drop-down, which the click test below relies on being
    // painted.
    list_->setItemDelegate(new PersonRowDelegate(40, true, list_));
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Users"));
    // Activating a row elsewhere than on the drop-down does nothing.
    connect(list_, &ui::RowListView::rowActivated, this, [this](const QModelIndex& index, const QPoint& pos) {
        // Enter, or a click on the drop-down, opens the role menu.
        if (pos.x() < 0 || PersonRowDelegate::roleMenuRect(list_->visualRect(index)).contains(pos))
            openRoleMenu(index);
    });
    frame_->setContent(list_);
    ui::addRefreshShortcut(this, [this] { refresh(); });
}

void AdminUsersScreen::rebuild()
{
    const auto session = watch(authProvider);
    // Needs a loaded session, a user in it and the exact role "admin"; an empty role compares
    // unequal and is refused.
    const bool admin = session.hasValue() && session.value() && session.value()->role == QStringLiteral("admin");
    if (!admin) {
        frame_->showBody(denied_);
        return;
    }
    // Comes after the role check, so a rebuild for anyone else returns without watching the admin
    // list.
    showListState(frame_, model_, watch(adminUsersProvider), [this] { refresh(); });
}

void AdminUsersScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(adminUsersProvider);
}

// Offers the two roles with the current one ticked; picking one leads to chooseRole, then to
// confirmRole.
void AdminUsersScreen::openRoleMenu(const QModelIndex& index)
{
    const User* user = model_->at(index);
    if (!user)
        return;
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to outlive this function and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int row = index.row();
    for (const QString& value : {QStringLiteral("user"), QStringLiteral("admin")}) {
        QAction* action = menu->addAction(roleTitle(value));
        action->setCheckable(true);
        action->setChecked(adminRoleValue(*user) == value);
        connect(action, &QAction::triggered, this, [this, row, value] { chooseRole(row, value); });
    }
    const QRect place = PersonRowDelegate::roleMenuRect(list_->visualRect(index));
    // visualRect is in viewport coordinates, so the viewport, not the list, maps the point to the
    // screen.
    menu->popup(list_->viewport()->mapToGlobal(place.bottomLeft()));
}

namespace {

// The guarded page pointer, user and value are all taken by value, because the coroutine goes on
// after chooseRole has returned and its arguments are gone.
QCoro::Task<void> confirmRole(QPointer<AdminUsersScreen> page, User user, QString value)
{
    ConfirmOptions options;
    options.content = QStringLiteral("Change ") + user.name + QStringLiteral("'s role to ") + value + QStringLiteral("?");
    options.confirmLabel = QStringLiteral("Confirm");
    options.isDestructive = false;
    const std::optional<bool> answer = co_await showConfirmDialog(page, QStringLiteral("Change Role?"), options);
    // The page can be destroyed while the dialog is open, so it is tested before use. A dismissed
    // dialog with no answer and a plain no both differ from true and end here.
    if (!page || answer != true)
        co_return;
    state::Container* c = page->container();
    if (!c)
        co_return;
    ui::snackOnFailure(c->notifier(adminUsersProvider).updateRole(user.id, value), page.data(), &plainFailureText);
}

} // namespace

void AdminUsersScreen::chooseRole(int row, const QString& value)
{
    const User* user = model_->at(model_->index(row, 0));
    // The record is looked up again when the entry is picked. No record, or a role equal to the
    // choice, ends without a dialog.
    if (!user || user->role == value)
        return;
    confirmRole(this, *user, value);
}

} // namespace qm
