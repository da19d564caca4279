/*
 * Frames the signed-in pages in a column of offline banner, page and tab bar, and refreshes that
 * frame from shared state. A rebuild reads the unread count, mailbox list, connectivity and
 * router, then derives the tabs and what is visible. The bar counts in tab positions while the
 * router counts in branch numbers; visible_, filled by the last rebuild, translates between them.
 * The build tag belongs to no layout, so it is placed by hand after a rebuild, a new inset or a
 * resize of the bottom area.
 */
#include "app/shell/app_shell.h"

#include "features/email/state/email_addresses_provider.h"
#include "features/notifications/state/unread_count_provider.h"
#include "framework/routing/router.h"
#include "shared/connectivity/connectivity_provider.h"
#include "app/shell/navigation_bar.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

QList<int> visibleBranches(bool emailTab)
{
    if (emailTab)
        return {branch::boards, branch::chats, branch::email, branch::notifications, branch::more};
    return {branch::boards, branch::chats, branch::notifications, branch::more};
}

int selectedTab(const QList<int>& visible, int currentBranch)
{
    const qsizetype at = visible.indexOf(currentBranch);
    // Without a mailbox the list is 0, 1, 3, 4: branch 3 gives tab 2, while branch 2 is not found
    // and gives tab 0.
    return at < 0 ? 0 : int(at);
}

bool isBranchRootPath(const QString& path)
{
    static const QStringList roots{QStringLiteral("/boards"), QStringLiteral("/chats"), QStringLiteral("/email"),
                                   QStringLiteral("/notifications"), QStringLiteral("/more")};
    // The match is exact, so "/boards" counts as a root and "/boards/7" does not.
    return roots.contains(path);
}

int buildTagBottom(int bottomInset)
{
    // An inset of 34 gives 30 and one of 20 gives 16; below 20 the inset is ignored and the result
    // is 2.
    return bottomInset >= 20 ? bottomInset - 4 : 2;
}

OfflineBanner::OfflineBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("offlineBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(theme::spacing::l, 6, theme::spacing::l, 6);
    row->setSpacing(theme::spacing::s);
    row->addStretch();
    row->addWidget(new ui::IconView(ui::Icon::cloudOff, 16, Qt::white, this));
    text_ = ui::plainText(QStringLiteral("No internet connection"), theme::AppTheme::font(12, 400), Qt::white, this);
    row->addWidget(text_);
    row->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString OfflineBanner::text() const
{
    return text_->text();
}

void OfflineBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(theme::named::offlineOrange));
}

AppShell::AppShell(routing::Router* router, QWidget* body, QWidget* parent)
    : state::ConsumerWidget(parent)
    , router_(router)
    , body_(body)
    , banner_(new OfflineBanner(this))
    , bottom_(new QWidget(this))
    , bar_(new NavigationBar(bottom_))
    , tag_(new QLabel(QString::fromLatin1(kBuildTag), bottom_))
{
    setObjectName(QStringLiteral("appShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner_);
    // Only the body stretches, so it gains the height of the banner or the bar whenever one of
    // them is hidden.
    layout->addWidget(body_, 1);
    layout->addWidget(bottom_);
    banner_->hide();

    auto* bottomLayout = new QVBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(bar_);
    bottom_->hide();
    SnackBar::keepClearOf(bottom_); // messages float above the tabs, never over them
    // Resizes of bottom_ reach the shell through this filter; without it the tag would stay at its
    // old position.
    bottom_->installEventFilter(this);

    // The tag is drawn over the bar and lets every click through to it.
    tag_->setObjectName(QStringLiteral("shell-build-tag"));
    tag_->setTextFormat(Qt::PlainText);
    tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tag_->setFocusPolicy(Qt::NoFocus);
    tag_->setAccessibleName(QString());
    QFont f = theme::AppTheme::font(9, 400);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    tag_->setFont(f);
    tag_->raise();

    connect(bar_, &NavigationBar::tabChosen, this, &AppShell::chooseTab);
    if (router_)
        connect(router_, &routing::Router::changed, this, &AppShell::scheduleRebuild);
}

void AppShell::setBottomInset(int inset)
{
    bottomInset_ = inset;
    placeTag();
}

void AppShell::rebuild()
{
    const int unread = watch(unreadCountProvider);
    const auto addresses = watch(emailAddressesProvider);
    const auto online = watch(connectivityProvider);

    // A list that has no value yet counts as no mailbox, so the e-mail tab appears only once an
    // address is known.
    const bool emailTab = addresses.hasValue() && !addresses.value().isEmpty();
    visible_ = visibleBranches(emailTab);
    // router_ is a QPointer and turns null when the router is destroyed; branch 0 and an empty
    // path then stand in, and the empty path hides the bar.
    const int current = router_ ? router_->currentBranch() : 0;
    const QString path = router_ ? router_->state().path : QString();

    // Unknown connectivity is not treated as offline: the banner needs a value, and that value
    // must be false.
    banner_->setVisible(online.hasValue() && !online.value());
    bottom_->setVisible(isBranchRootPath(path));

    QList<NavigationBar::Destination> tabs;
    for (int b : visible_) {
        switch (b) {
        case branch::boards: tabs.append({QStringLiteral("Boards"), ui::Icon::house, ui::Icon::house}); break;
        case branch::chats: tabs.append({QStringLiteral("Chats"), ui::Icon::chatBubble, ui::Icon::chatBubble}); break;
        case branch::email: tabs.append({QStringLiteral("Correo"), ui::Icon::mailOutline, ui::Icon::mailFilled}); break;
        case branch::notifications: tabs.append({QStringLiteral("Notifs"), ui::Icon::bell, ui::Icon::bell, unread}); break;
        case branch::more: tabs.append({QStringLiteral("Más"), ui::Icon::menu, ui::Icon::menu}); break;
        }
    }
    bar_->setDestinations(tabs, selectedTab(visible_, current));

    // Small print: the full muted colour, which stays readable on the bar.
    ui::setTextColor(tag_, theme::currentTheme().colors.onSurfaceVariant);
    placeTag();
}

void AppShell::chooseTab(int tab)
{
    // The position goes through the list of the last rebuild: without a mailbox, tab 2 is branch
    // 3, the notifications.
    if (router_ && tab >= 0 && tab < visible_.size())
        router_->switchBranch(visible_[tab]);
}

void AppShell::placeTag()
{
    // The size must be settled first, because both coordinates below depend on it.
    tag_->adjustSize();
    const int bottom = buildTagBottom(bottomInset_);
    // In a 400 by 80 area, a 60 by 12 tag with distance 2 lands at x 170, y 66.
    tag_->move((bottom_->width() - tag_->width()) / 2, bottom_->height() - bottom - tag_->height());
    tag_->raise();
}

bool AppShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bottom_ && event->type() == QEvent::Resize)
        placeTag();
    return state::ConsumerWidget::eventFilter(watched, event);
}

} // namespace qm
