// The whole application as a user meets it, against the demo workspace
// server: started the way the program starts, driven with keys and clicks on
// the real widgets. Each flow saves what the window shows to
// $QM_SHOTS_DIR (when set) as PNG files, for a look by eye.
#include "app/app_container.h"
#include "app/app_start.h"
#include "app/router/deep_link_intake.h"
#include "app/telmis_app.h"
#include "features/auth/auth_screen.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/screens/board_detail_screen.h"
#include "features/boards/widgets/board_list.h"
#include "features/boards/screens/boards_screen.h"
#include "features/boards/widgets/card_drag.h"
#include "features/boards/widgets/card_list_view.h"
#include "framework/routing/router_view.h"
#include "shared/move_requirement_dialog.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigation_bar.h"
#include "shared/widgets/error_retry.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// The columns of a board as the server holds them: column id -> card ids in order.
QMap<QString, QStringList> serverColumns(qm::test::DemoServer& server, const QString& boardId)
{
    qm::test::DemoClient other(server.baseUrl());
    QMap<QString, QStringList> columns;
    if (!other.signIn(server, QStringLiteral("ana@demo.test")))
        return columns;
    const auto board = other.get(QStringLiteral("/boards/%1.json").arg(boardId)).json();
    if (!board.is_object())
        return columns;
    for (const auto& column : board.at("columns").as_array()) {
        std::vector<std::pair<qint64, QString>> cards;
        for (const auto& card : column.at("cards").as_array())
            cards.emplace_back(card.at("position").to_number<qint64>(),
                               QString::fromStdString(std::string(card.at("id").as_string())));
        std::stable_sort(cards.begin(), cards.end());
        QStringList ids;
        for (const auto& c : cards)
            ids << c.second;
        columns.insert(QString::fromStdString(std::string(column.at("id").as_string())), ids);
    }
    return columns;
}

// A new user's machine: a home folder with nothing in it, for the life of the
// object (the application's own folders are a fresh TempAppRoot besides).
class EmptyHome {
public:
    EmptyHome()
    {
        for (const char* name : kVariables)
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral(".cache"))));
    }
    ~EmptyHome()
    {
        for (const auto& [name, value, wasSet] : saved_) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    QString path() const { return dir_.path(); }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir dir_;
    QList<Saved> saved_;
};

class AcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        host.setLayout(new QVBoxLayout);
        host.layout()->setContentsMargins(0, 0, 0, 0);
        host.resize(1280, 800);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { quit(); }

    // Starts the program with these arguments; the splash is up when this returns.
    void launch(QStringList more = {})
    {
        qm::DeepLinkIntake::forgetInitialLinkHandled();
        qm::StartOptions options;
        options.arguments = QStringList{QStringLiteral("--server"), server.baseUrl().toString()} + more;
        options.host = &host;
        starting_.emplace(completed(qm::startApplication(std::move(options))));
    }
    // Ends the program as closing its window does.
    void quit()
    {
        if (starting_)
            qm::test::waitSettled(std::move(*starting_));
        starting_.reset();
        qm::stopApplication();
    }

    qm::routing::RouterView* routerView() const
    {
        auto* root = qobject_cast<qm::AppRoot*>(qm::applicationView());
        return root && root->app() ? qobject_cast<qm::routing::RouterView*>(root->app()->pages()) : nullptr;
    }
    QString location() const
    {
        auto* view = routerView();
        return view && view->router() ? view->router()->location() : QString();
    }
    template <class Page>
    Page* page() const
    {
        return routerView() ? qobject_cast<Page*>(routerView()->currentPage()) : nullptr;
    }
    bool reaches(const QString& where, int ms = 30000)
    {
        return QTest::qWaitFor([&] { return location() == where; }, ms);
    }
    template <class W>
    W* find(const char* name) const
    {
        return host.findChild<W*>(QString::fromLatin1(name));
    }

    // Saves what `widget` (the window when none) shows now.
    void shot(const QString& name, QWidget* widget = nullptr)
    {
        const QString dir = qEnvironmentVariable("QM_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        (widget ? widget : &host)->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Signs in on the sign-in page with the code the server prints, as a user types it.
    void signInAs(const QString& email)
    {
        ASSERT_TRUE(reaches(QStringLiteral("/login"))) << location().toStdString();
        auto* field = find<QLineEdit>("emailField");
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 5000));
        QTest::qWait(400); // the page's fade-in
        shot(QStringLiteral("10-sign-in"));
        // The address is typed where the focus is, as a user would.
        EXPECT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), email);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The code printed on the server's console; the app's request runs meanwhile.
        QString code;
        (void)QTest::qWaitFor([&] { return !(code = server.codeFor(email, 20)).isEmpty(); }, 10000);
        ASSERT_EQ(code.size(), 6);
        // The code step is built when the answer reaches the form.
        QLineEdit* codeField = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (codeField = find<QLineEdit>("codeField")) && codeField->isVisible(); }, 5000));
        shot(QStringLiteral("11-code-step"));
        EXPECT_EQ(QApplication::focusWidget(), codeField);
        QTest::keyClicks(QApplication::focusWidget(), code);
    }

    QStringList shownCards(qm::boards::BoardColumnWidget* column) const
    {
        QStringList ids;
        for (const qm::Card& card : column->shownCards())
            ids << card->id;
        return ids;
    }

    EmptyHome home;
    qm::test::TempAppRoot root;
    qm::test::DemoServer server;
    QWidget host;
    std::optional<QCoro::Task<bool>> starting_;
};

TEST_F(AcceptanceTest, ANewUserSignsInWithThePrintedCodeAndIsStillSignedInAfterARestart)
{
    launch();
    // The splash is the first thing on screen.
    shot(QStringLiteral("00-splash"));
    ASSERT_TRUE(qm::applicationView());
    // While the session check waits for the server, no page is built behind
    // the splash (its request would go out without a session, and its 401
    // would stay for the signed-in pages).
    server.pause();
    QTest::qWait(800);
    EXPECT_FALSE(page<qm::boards::BoardsScreen>());
    server.resume();

    signInAs(QStringLiteral("carla@demo.test"));
    ASSERT_TRUE(reaches(QStringLiteral("/boards"))) << location().toStdString();
    // Straight to the boards: never the error view of a request made before
    // the session existed.
    const auto failed = [&] {
        auto* boards = page<qm::boards::BoardsScreen>();
        const auto* error = boards ? boards->findChild<qm::ErrorRetry*>() : nullptr;
        return error && error->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* boards = page<qm::boards::BoardsScreen>();
        return boards && (boards->listModel()->rowCount() > 0 || failed());
    }, 10000));
    auto* boards = page<qm::boards::BoardsScreen>();
    EXPECT_FALSE(failed()) << "the boards list shows its error view";
    EXPECT_GT(boards->listModel()->rowCount(), 0);
    shot(QStringLiteral("12-boards-after-sign-in"));

    quit();
    launch();
    ASSERT_TRUE(reaches(QStringLiteral("/boards"))) << location().toStdString();
    EXPECT_FALSE(page<qm::AuthScreen>());
    EXPECT_TRUE(server.codeFor(QStringLiteral("carla@demo.test"), 200).isEmpty());
}

TEST_F(AcceptanceTest, TheLaunchLinkOpensItsBoardAfterSignInAndEachTabKeepsItsPage)
{
    launch({QStringLiteral("telmis://boards/b2")});
    signInAs(QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(reaches(QStringLiteral("/boards/b2"))) << location().toStdString();
    auto* board = page<qm::BoardDetailScreen>();
    ASSERT_TRUE(board);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->view() != nullptr; }, 10000));
    QTest::qWait(400); // the page transition
    shot(QStringLiteral("20-launch-link-board"));

    // Back to the list with Meta+Enter; the shell's tabs are there.
    QTest::keyClick(board->view(), Qt::Key_Return, Qt::MetaModifier);
    ASSERT_TRUE(reaches(QStringLiteral("/boards")));
    auto* shell = host.findChild<qm::AppShell*>();
    ASSERT_TRUE(shell);
    qm::NavigationBar* bar = shell->bar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    const QStringList tabs = bar->labels();
    ASSERT_GE(tabs.size(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* boards = page<qm::boards::BoardsScreen>();
        return boards && boards->searchField()->isVisible();
    }, 10000));
    auto* boards = page<qm::boards::BoardsScreen>();
    QTest::keyClicks(boards->searchField(), QStringLiteral("ven"));
    shot(QStringLiteral("21-boards-searched"));

    for (int tab = 1; tab < tabs.size(); ++tab) {
        const QString before = location();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return location() != before; }, 5000)) << tabs.at(tab).toStdString();
        QTest::qWait(400); // the branch cross-fade
        shot(QStringLiteral("22-tab-%1").arg(tab));
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_TRUE(reaches(QStringLiteral("/boards")));
    // The boards page is the same page, with what was typed in it.
    EXPECT_EQ(page<qm::boards::BoardsScreen>(), boards);
    EXPECT_EQ(boards->searchField()->text(), QStringLiteral("ven"));
}

TEST_F(AcceptanceTest, TheUserFindsABoardByTypingAndOpensIt)
{
    launch();
    signInAs(QStringLiteral("bruno@demo.test"));
    ASSERT_TRUE(reaches(QStringLiteral("/boards")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* boards = page<qm::boards::BoardsScreen>();
        return boards && boards->listModel()->rowCount() > 1;
    }, 10000));
    auto* boards = page<qm::boards::BoardsScreen>();
    QTest::keyClicks(boards->searchField(), QStringLiteral("ingen"));
    EXPECT_EQ(boards->listModel()->rowCount(), 1);
    shot(QStringLiteral("30-found"));
    QTest::keyClick(boards->searchField(), Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("/boards/b2"))) << location().toStdString();
}

TEST_F(AcceptanceTest, OnABoardTheUserAddsACardAndDragsCardsWhileAnotherInstanceWatches)
{
    launch({QStringLiteral("telmis://boards/b1")});
    signInAs(QStringLiteral("bruno@demo.test"));
    ASSERT_TRUE(reaches(QStringLiteral("/boards/b1")));
    auto* screen = page<qm::BoardDetailScreen>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() != nullptr; }, 10000));
    qm::BoardDetailView* view = screen->view();
    QCoreApplication::processEvents();
    shot(QStringLiteral("40-board"));

    qm::boards::BoardColumnWidget* nuevos = view->column(QStringLiteral("c1"));
    qm::boards::BoardColumnWidget* contactados = view->column(QStringLiteral("c2"));
    ASSERT_TRUE(nuevos && contactados);
    EXPECT_GT(nuevos->list()->count(), 0);
    ASSERT_TRUE(nuevos->list()->tileAt(0));

    // A new text card from the column's add field.
    QTest::mouseClick(nuevos->addCardButton(), Qt::LeftButton);
    ASSERT_TRUE(nuevos->titleField()->isVisible());
    QTest::keyClicks(nuevos->titleField(), QStringLiteral("Llamar a Marta"));
    shot(QStringLiteral("41-add-card"));
    QTest::keyClick(nuevos->titleField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const qm::Card& card : nuevos->shownCards())
            if (card->title == QStringLiteral("Llamar a Marta"))
                return true;
        return false;
    }, 10000));
    shot(QStringLiteral("42-card-added"));

    // A long press on a tile starts the platform's drag (which ends at once
    // here); the column then gets the drag's events as the platform sends them.
    const QString moved = shownCards(nuevos).first();
    QWidget* viewport = nuevos->list()->viewport();
    const QPoint grab = nuevos->list()->cardRect(0)->center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, grab);
    QTest::qWait(int(qm::drag::kLongPress.count()) + 150);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(view->isDragging());
    EXPECT_TRUE(shownCards(nuevos).contains(moved));
    const auto dropOn = [&](qm::boards::BoardColumnWidget* column, const QString& cardId, const QString& from) {
        const auto mime = qm::cardDragMimeData(qm::CardDragData{cardId, from, 0});
        const QPoint at = column->list()->viewport()->mapTo(column, column->list()->cardRect(0)->topLeft() + QPoint(20, 5));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column, &move);
        QTest::qWait(250); // the insert gap opens
        shot(QStringLiteral("43-drag-over-%1").arg(column->inputs().column->id));
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column, &drop);
    };
    dropOn(contactados, moved, QStringLiteral("c1"));
    // On screen with the next frames, before any answer is needed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCards(contactados).value(0) == moved; }, 200))
        << shownCards(contactados).join(",").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return serverColumns(server, QStringLiteral("b1")).value("c2").contains(moved); }, 10000));
    shot(QStringLiteral("44-dropped"));

    // Into a column that asks for a value: the dialog, answered.
    qm::boards::BoardColumnWidget* propuesta = view->column(QStringLiteral("c3"));
    qm::boards::BoardColumnWidget* ganados = view->column(QStringLiteral("c4"));
    ASSERT_TRUE(propuesta && ganados);
    const QString won = shownCards(propuesta).first();
    dropOn(ganados, won, QStringLiteral("c3"));
    qm::MoveRequirementDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<qm::MoveRequirementDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }, 10000));
    shot(QStringLiteral("45-requirement"), dialog);
    QTest::keyClicks(dialog->valueField(), QStringLiteral("1500000"));
    QTest::mouseClick(dialog->moveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return serverColumns(server, QStringLiteral("b1")).value("c4").contains(won); }, 10000));
    // The board shows it once the accepted retry (or the stream's refetch) reaches it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCards(ganados).contains(won); }, 5000));

    // Another instance (another user) moves a card: it shows here by itself.
    qm::test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    const QString theirs = shownCards(nuevos).last();
    const auto answer = other.patch(QStringLiteral("/columns/c1/cards/%1/move").arg(theirs),
                                    boost::json::object{{"position", 0}, {"column_id", "c3"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCards(propuesta).value(0) == theirs; }, 5000));
    EXPECT_FALSE(shownCards(nuevos).contains(theirs));
    shot(QStringLiteral("46-live"));
}

} // namespace
