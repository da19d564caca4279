/*
 * Shows the notification list and turns taps into marking and navigation. rebuild() puts the
 * watched list and the current time into the model, and the delegate reads them back through the
 * model's roles. sizeHint() and paint() share messageFont(), geometryFor() and messageLines(), so
 * the measured height fits the painted text. openRow(), markAll() and refresh() leave the model
 * alone: they go to the provider through the container, and its new state comes back by way of
 * rebuild().
 */
#include "features/notifications/screens/notifications_screen.h"

#include "core/api_path.h"
#include "core/humanize_error.h"
#include "features/notifications/state/notifications_notifier.h"
#include "features/notifications/state/unread_count_provider.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/snack_bar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kDot = 8;
constexpr int kIcon = 20;
constexpr int kPadX = 16;
constexpr int kPadY = 12;

// A kind other than the two named here, an empty one included, gets the bell.
ui::Icon kindIcon(const QString& kind)
{
    if (kind == QLatin1String("mention"))
        return ui::Icon::atSign;
    if (kind == QLatin1String("assignment"))
        return ui::Icon::personAdd;
    return ui::Icon::bell;
}

// The weight changes the text's width, so measuring and painting must both pass the row's real
// unread state or the lines would wrap differently.
QFont messageFont(bool unread)
{
    QFont f = theme::currentTheme().font(theme::TextRole::bodyLarge);
    f.setWeight(unread ? QFont::DemiBold : QFont::Normal);
    return f;
}

QFont timeFont()
{
    return theme::currentTheme().font(theme::TextRole::bodySmall);
}

struct RowGeometry {
    QRect dot;
    QRect icon;
    QRect message;
    QRect time;
};

// Lays out from both ends: dot and icon from the left, time from the right, and the message takes
// what is between. For a row 360 wide at x 0 with a time 40 wide, the dot is at 16, the icon at
// 32, the message at 68 and the time at 343 - 40 = 303, so the message is 303 - 16 - 68 = 219
// wide. Without a time it is 343 - 68 = 275 wide.
RowGeometry geometryFor(const QRect& row, const QString& timeText)
{
    RowGeometry g;
    int x = row.left() + kPadX;
    const int cy = row.center().y();
    g.dot = QRect(x, cy - kDot / 2, kDot, kDot);
    x += kDot + 8;
    g.icon = QRect(x, cy - kIcon / 2, kIcon, kIcon);
    x += kIcon + kPadX;
    const int timeWidth = timeText.isEmpty() ? 0 : QFontMetrics(timeFont()).horizontalAdvance(timeText);
    const int right = row.right() - kPadX;
    g.time = QRect(right - timeWidth, row.top(), timeWidth, row.height());
    // The clamp keeps the width from going negative in a very narrow row.
    g.message = QRect(x, row.top() + kPadY, std::max(0, g.time.left() - (timeWidth ? kPadX : 0) - x),
                      row.height() - 2 * kPadY);
    return g;
}

// The message wrapped to at most two lines, the second cut with an ellipsis.
QStringList messageLines(const QString& message, const QFont& font, int width)
{
    const QFontMetrics m(font);
    QStringList lines;
    // Line breaks and runs of spaces become single spaces, so only the width decides where a line
    // ends. A blank message yields no lines.
    QString rest = message.simplified();
    while (!rest.isEmpty() && lines.size() < 2) {
        // Reached with the whole text when it fits on one line, or with the remainder on the
        // second line, which is elided if it is too long.
        if (lines.size() == 1 || m.horizontalAdvance(rest) <= width) {
            lines << (lines.size() == 1 ? m.elidedText(rest, Qt::ElideRight, width) : rest);
            break;
        }
        int cut = rest.size();
        // Stops at one character, so each pass consumes some text even when the width is 0.
        while (cut > 1 && m.horizontalAdvance(rest.left(cut)) > width)
            --cut;
        // Breaks at the last space at or before the cut: if 15 characters of "Ana assigned you a
        // card" fit, the space at 12 wins and the lines are "Ana assigned" and "you a card". A
        // word with no space before the cut is split in the middle.
        const int space = rest.lastIndexOf(QLatin1Char(' '), cut);
        if (space > 0)
            cut = space;
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------- model

void NotificationListModel::setNotifications(QList<Notification> list, QDateTime now)
{
    // Stored before the records, so a view that reads ages while the records change already counts
    // from the new moment.
    now_ = std::move(now);
    setRecords(std::move(list));
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const
{
    const Notification* n = at(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return n->message;
    case Qt::AccessibleDescriptionRole:
        // Gives screen readers in words what the dot and the bolder font show to the eye.
        return n->readAt ? QString() : QStringLiteral("unread");
    case IdRole:
        return n->id;
    case UnreadRole:
        return !n->readAt.has_value();
    case KindRole:
        return n->kind;
    case TimeAgoRole:
        // The age is counted from the stored moment, not the clock, so it stays the same until the
        // next setNotifications().
        return n->createdAt ? notificationTimeAgo(*n->createdAt, now_) : QString();
    default:
        return {};
    }
}

// ---------------------------------------------------------------- delegate

QSize NotificationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An option without a width, as before the view is laid out, is measured at 360.
    const int width = option.rect.width() > 0 ? option.rect.width() : 360;
    const bool unread = index.data(NotificationListModel::UnreadRole).toBool();
    const QString time = index.data(NotificationListModel::TimeAgoRole).toString();
    const QFont font = messageFont(unread);
    // The height of 100 is arbitrary: only the message's width is used, and that does not depend
    // on it.
    const RowGeometry g = geometryFor(QRect(0, 0, width, 100), time);
    // An empty message still takes the height of one line.
    const int lines = int(std::max<qsizetype>(1, messageLines(index.data().toString(), font, g.message.width()).size()));
    // Two lines of 20 give 40 + 24 + 1 = 65.
    return {width, lines * QFontMetrics(font).height() + 2 * kPadY + 1};
}

void NotificationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::AppTheme& t = theme::currentTheme();
    const bool unread = index.data(NotificationListModel::UnreadRole).toBool();
    const QString time = index.data(NotificationListModel::TimeAgoRole).toString();
    const QRect row = option.rect;
    // The painter is shared with the view's other rows, so its pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (unread)
        painter->fillRect(row, theme::withAlpha(t.colors.primaryContainer.isValid() ? t.colors.primaryContainer
                                                                                    : t.colors.primary,
                                                0.10));
    // Painted after the unread tint and translucent, so an unread row under the pointer shows
    // both.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, theme::withAlpha(t.colors.onSurface, 0.05));
    const RowGeometry g = geometryFor(row, time);
    if (unread) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.colors.primary);
        painter->drawEllipse(g.dot);
    }
    ui::paintIcon(*painter, kindIcon(index.data(NotificationListModel::KindRole).toString()), g.icon, t.colors.onSurfaceVariant);
    const QFont font = messageFont(unread);
    const QStringList lines = messageLines(index.data().toString(), font, g.message.width());
    const int lineHeight = QFontMetrics(font).height();
    painter->setFont(font);
    painter->setPen(t.colors.onSurface);
    // Centres the lines as a block: with the row's centre at 32 and two lines of 20, the first
    // starts at 32 - 20 = 12.
    int y = row.center().y() - int(lines.size()) * lineHeight / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(g.message.left(), y, g.message.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        y += lineHeight;
    }
    if (!time.isEmpty()) {
        painter->setFont(timeFont());
        painter->setPen(t.colors.onSurfaceVariant);
        painter->drawText(g.time, Qt::AlignRight | Qt::AlignVCenter, time);
    }
    // The last argument tells whether this is the model's last row.
    ui::paintRowDivider(*painter, row, index.row() == index.model()->rowCount() - 1);
    // Drawn last so that nothing in the row covers it, and only for a row that is both focused and
    // selected.
    ui::paintRowFocus(*painter, row, (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected));
    painter->restore();
}

// ---------------------------------------------------------------- screen

namespace {

// Passed to ui::snackOnFailure() to turn a failed task's exception into the text to show.
QString humanizeFailure(std::exception_ptr failure)
{
    return humanizeError(failure);
}

} // namespace

NotificationsScreen::NotificationsScreen(std::function<void(const QString&)> openLocation, QWidget* parent)
    : ConsumerWidget(parent), openLocation_(std::move(openLocation))
{
    setObjectName(QStringLiteral("NotificationsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Notifications"), nullptr, this);
    layout->addWidget(frame_);

    markAll_ = ui::appBarTextButton(QStringLiteral("Mark all"), [this] { markAll(); }, frame_);
    // Hidden until rebuild() sees an unread count above zero.
    markAll_->setVisible(false);
    frame_->addAction(markAll_);

    frame_->setEmptyView(new EmptyState(ui::Icon::bell, QStringLiteral("No notifications"),
                                        QStringLiteral("You're all caught up!")));
    model_ = new NotificationListModel(this);
    list_ = new ui::RowListView;
    // The view does not take ownership of its delegate, so the delegate gets the list as its
    // parent to be deleted with it.
    list_->setItemDelegate(new NotificationDelegate(list_));
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Notifications"));
    connect(list_, &ui::RowListView::rowActivated, this, [this](const QModelIndex& index) { openRow(index.row()); });
    frame_->setContent(list_);

    ui::addRefreshShortcut(this, [this] { refresh(); });
}

// Both providers are watched before any branch, so each pass depends on both whichever view it
// ends up showing.
void NotificationsScreen::rebuild()
{
    const auto list = watch(notificationsProvider);
    const int unread = watch(unreadCountProvider);
    markAll_->setVisible(unread > 0);
    // A held list comes before the error and loading checks, so it stays on screen whenever the
    // state still carries one.
    if (const auto* held = list.valueOrNull()) {
        // Read before the model is refilled, since replacing the records can lose the view's
        // current row.
        const int current = list_->currentIndex().row();
        model_->setNotifications(*held, QDateTime::currentDateTime());
        // Returning here also keeps the clamp below from computing row -1.
        if (held->isEmpty()) {
            frame_->showEmpty();
            return;
        }
        // The position is kept by row number, not by notification: with row 5 current and only 3
        // rows left, row 2 becomes current.
        if (current >= 0)
            list_->setCurrentIndex(model_->index(std::min(current, model_->rowCount() - 1), 0));
        frame_->showContent();
        return;
    }
    if (list.hasError()) {
        frame_->showError(list.errorMessage(), [this] { refresh(); });
        return;
    }
    frame_->showLoading();
}

void NotificationsScreen::openRow(int row)
{
    const Notification* n = model_->at(model_->index(row, 0));
    state::Container* c = container();
    if (!n || !c)
        return;
    // A copy, because the pointer leads into the model's records, which a state change may replace
    // while this method still needs them.
    const Notification tapped = *n;
    // Rows already read send no request, so their first reading time is kept.
    if (!tapped.readAt)
        ui::snackOnFailure(c->notifier(notificationsProvider).markRead(tapped.id), this, humanizeFailure);
    // Does not wait for the marking above, so a failed request does not keep the card from
    // opening.
    if (const auto cardId = tapped.cardId(); cardId && !cardId->isEmpty() && openLocation_)
        openLocation_(apiPath("/cards/", *cardId));
}

void NotificationsScreen::markAll()
{
    if (state::Container* c = container())
        ui::snackOnFailure(c->notifier(notificationsProvider).markAllRead(), this, humanizeFailure);
}

// Shared by the refresh shortcut and the error view's retry; invalidating makes the provider fetch
// the list again.
void NotificationsScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(notificationsProvider);
}

} // namespace qm
