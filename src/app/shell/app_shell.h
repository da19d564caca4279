#pragma once

#include "framework/state/consumer_widget.h"

#include <QList>
#include <QPointer>

class QLabel;

namespace qm {

namespace routing {
class Router;
}

class NavigationBar;

// The five branches of the shell, in order.
namespace branch {
inline constexpr int boards = 0;
inline constexpr int chats = 1;
inline constexpr int email = 2;
inline constexpr int notifications = 3;
inline constexpr int more = 4;
} // namespace branch

inline constexpr auto kBuildTag = "v1.0.2-win-3";

// The branches that have a tab: all but e-mail, which only while the user
// has a mailbox.
QList<int> visibleBranches(bool emailTab);
// The tab to show as selected: the current branch's position among the
// visible ones, the first tab when the current branch has none.
int selectedTab(const QList<int>& visible, int currentBranch);
// Whether the bar shows on this path: only on the five branch roots.
bool isBranchRootPath(const QString& path);
// The build tag's distance from the bottom edge for a bottom system inset.
int buildTagBottom(int bottomInset);

// A strip across the top in dark orange: a crossed-out cloud and
// "No internet connection".
class OfflineBanner : public QWidget {
    Q_OBJECT

public:
    explicit OfflineBanner(QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
};

// The frame around every page of the signed-in shell: the branch's page, the
// offline banner above it while the device has no network, and on the five
// branch root pages a bottom navigation bar with the build tag over it. It
// follows the router (current branch and path) and the unread count, the
// mailbox list and connectivity.
class AppShell : public state::ConsumerWidget {
    Q_OBJECT

public:
    // `body` is the router's branch area. A tab switches branches through the
    // router: the current branch's tab takes it back to its first page.
    AppShell(routing::Router* router, QWidget* body, QWidget* parent = nullptr);

    NavigationBar* bar() const { return bar_; }
    OfflineBanner* banner() const { return banner_; }
    QLabel* buildTag() const { return tag_; }
    // The branch of each tab, in order.
    const QList<int>& tabBranches() const { return visible_; }
    // The bottom system inset (none on the desktop; a host may set one).
    void setBottomInset(int inset);

protected:
    void rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTab(int tab);
    void placeTag();

    QPointer<routing::Router> router_;
    QWidget* body_;
    OfflineBanner* banner_;
    QWidget* bottom_;
    NavigationBar* bar_;
    QLabel* tag_;
    QList<int> visible_;
    int bottomInset_ = 0;
};

} // namespace qm
