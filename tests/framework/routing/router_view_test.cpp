/*
 * Attaches a RouterView to a Router and checks which widgets it builds, keeps, fades and deletes.
 * Each page builder counts the build and returns a label with the page's name and location, so a
 * test navigates the router and then reads the label and the counts. Animations and deferred
 * deletions are not waited for: the tests move an animation to its end and deliver the delete
 * events by hand.
 */
#include "framework/routing/router_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <map>

using namespace qm::routing;

namespace {

// Pages are labels naming the location they were built for; every build is counted.
struct Pages {
    // Keyed by the name given to page(). Reading a name that was never built inserts 0, which the
    // tests rely on.
    std::map<QString, int> builds;
    QVariant lastExtra;

    PageBuilder page(const QString& name)
    {
        // The closure holds a pointer to this object, so a Pages must stay in place for as long as
        // a router or view may build pages from its configuration.
        return [this, name](const RouterState& s) -> QWidget* {
            ++builds[name];
            lastExtra = s.extra;
            auto* label = new QLabel(name + QStringLiteral(" ") + s.location);
            label->setObjectName(name);
            return label;
        };
    }
};

RouteConfig config(Pages& pages)
{
    RouteConfig c;
    c.initialLocation = "/boards";
    c.routes = {Route{"/login", pages.page("login"), {}, Transition::fade(300)}};
    ShellRoute shell;
    shell.branches = {
        Branch{{Route{"/boards", pages.page("boards"), {Route{":id", pages.page("board"), {}, {}}}, {}}}, {}},
        Branch{{Route{"/chats", pages.page("chats"), {}, {}}}, {}},
    };
    shell.builder = [](Router& router, QWidget* area) -> QWidget* {
        auto* frame = new QWidget;
        frame->setObjectName("frame");
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(area);
        auto* tab = new QLabel(frame);
        tab->setObjectName("tab");
        auto update = [tab, &router] { tab->setText(QString::number(router.currentBranch())); };
        // With tab as the context object the connection ends when the tab is deleted, so no later
        // change reaches a dead label. The signal tells only of later changes, hence the first
        // call by hand.
        QObject::connect(&router, &Router::changed, tab, update);
        update();
        return frame;
    };
    shell.branchFadeMs = 200;
    c.shell = std::move(shell);
    return c;
}

QString shownText(RouterView& view)
{
    auto* label = qobject_cast<QLabel*>(view.currentPage());
    return label ? label->text() : QString();
}

// A shown view on a router of the test tree.
struct Shown {
    Pages pages;
    // The order matters: config(pages) needs pages built first, and the tests unpack the members
    // by position.
    Router router{config(pages)};
    RouterView view;
    Shown()
    {
        view.resize(400, 300);
        view.setRouter(&router);
        // isVisible() is true only under a shown window, and a test below checks it.
        view.show();
    }
};

} // namespace

TEST(RouterView, KeepsEveryBranchPageAliveAndBuildsABranchWhenFirstShown)
{
    Shown f;
    auto& [pages, router, view] = f;

    EXPECT_EQ(shownText(view), "boards /boards");
    EXPECT_EQ(pages.builds["chats"], 0);
    ASSERT_NE(view.shellWidget(), nullptr);
    EXPECT_EQ(view.shellWidget()->objectName(), "frame");

    router.go("/boards/7");
    // A QPointer turns null when its widget is deleted, which tells a kept page from a deleted
    // one.
    QPointer<QWidget> board = view.currentPage();
    EXPECT_EQ(shownText(view), "board /boards/7");

    router.switchBranch(1);
    EXPECT_EQ(shownText(view), "chats /chats");
    EXPECT_EQ(pages.builds["chats"], 1);
    EXPECT_EQ(view.shellWidget()->findChild<QLabel*>("tab")->text(), "1");
    EXPECT_FALSE(board.isNull()) << "the hidden branch keeps its page";

    router.switchBranch(0);
    EXPECT_EQ(view.currentPage(), board.data());
    EXPECT_EQ(pages.builds["board"], 1);
    EXPECT_EQ(pages.builds["boards"], 1);
    EXPECT_TRUE(board->isVisible());

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(shownText(view), "boards /boards");
    // No event loop runs here, so a page given to deleteLater goes only when these events are
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(board.isNull()) << "a page that leaves its stack goes";
}

TEST(RouterView, PushHandsTheExtraValueToTheBuilder)
{
    Pages pages;
    Router router(config(pages));
    RouterView view;
    view.setRouter(&router);
    router.push("/boards/3", QVariant::fromValue(QStringLiteral("args")));
    EXPECT_EQ(pages.lastExtra.toString(), "args");
    EXPECT_EQ(shownText(view), "board /boards/3");
}

TEST(RouterView, AFadingPageCrossFadesForItsDuration)
{
    Shown f;
    auto& [pages, router, view] = f;

    router.go("/login");
    auto* fade = view.findChild<QPropertyAnimation*>("crossFadeAnimation");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 300);
    EXPECT_EQ(shownText(view), "login /login");
    // Setting the time to the full duration ends the animation now instead of after 300 ms.
    fade->setCurrentTime(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChild<QPropertyAnimation*>("crossFadeAnimation"), nullptr);
    EXPECT_EQ(view.shellWidget(), nullptr) << "leaving the shell drops it";

    // The target /boards has no fade of its own; the 300 ms come from the page being left.
    router.go("/boards");
    fade = view.findChild<QPropertyAnimation*>("crossFadeAnimation");
    ASSERT_NE(fade, nullptr) << "it fades out too";
    EXPECT_EQ(fade->duration(), 300);
    fade->setCurrentTime(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    router.go("/boards/1");
    EXPECT_EQ(view.findChild<QPropertyAnimation*>("crossFadeAnimation"), nullptr) << "other pages do not fade";
    // Switching branches uses branchFadeMs, not the transition of a page.
    router.switchBranch(1);
    fade = view.findChild<QPropertyAnimation*>("crossFadeAnimation");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 200);
}

TEST(RouterView, ShowsTheErrorPageForAnUnknownLocation)
{
    Pages pages;
    RouteConfig c = config(pages);
    Router router(c);
    RouterView view;
    view.setRouter(&router);
    router.go("/nope");
    ASSERT_NE(view.currentPage(), nullptr);
    EXPECT_EQ(view.currentPage()->objectName(), "routerErrorPage");
    EXPECT_EQ(view.currentPage()->findChild<QLabel*>("routerErrorText")->text(), "no route for location: /nope");

    // Without an errorBuilder the view shows its own page, as above; with one, the builder gets
    // the failed location like an ordinary page.
    c.errorBuilder = pages.page("custom");
    Router custom(c);
    view.setRouter(&custom);
    custom.go("/nope");
    EXPECT_EQ(shownText(view), "custom /nope");
}
