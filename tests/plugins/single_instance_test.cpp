// One program per user: a second start of the real program hands its link to
// the running one (here: this test process, whose engine has the plugins
// registered) over the deep-link plugin's socket, and ends with 0; the running
// program's application gets the link as an arriving link.
#include "app/plugin_bridge.h"
#include "app/router/deep_link_source.h"
#include "plugins/deep_links/socket/link_handover.h"
#include "runner/generated_plugin_registrant.h"
#include "runner/os/win32_layer.h"
#include "support/engine_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

class SingleInstance : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(fixture_.controller(), nullptr) << QmEngineLastError();
        qm::runner::RegisterAllPlugins(fixture_.engine());
        host_ = fixture_.appHost();
        qm::connectPluginEvents(&host_);
        // The running program takes the links of later starts once its
        // application asks (when its first face is on the screen).
        ASSERT_EQ(qm::test::callChannel(fixture_.messenger(), "quelmar/deep_links", QStringLiteral("listen")).kind,
                  qm::engine::codec::Reply::Kind::Success);
    }

    // The program started again, as the desktop starts it for a link.
    QProcess* startAgain(const QStringList& words)
    {
        auto* p = new QProcess(&window_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(QM_BINARY_DIR "/quelmar"), words);
        return p;
    }
    // Runs the event loop (this process answers the socket) until it ends.
    static bool ends(QProcess* p, int ms = 20000)
    {
        return QTest::qWaitFor([p] { return p->state() == QProcess::NotRunning; }, ms);
    }

    qm::test::FixtureEngine fixture_;
    QmAppHost host_{};
    QWidget window_;
};

} // namespace

TEST_F(SingleInstance, ASecondStartHandsItsLinkToTheRunningProgramAndEndsWithZero)
{
    qm::DeepLinkSource links;
    QSignalSpy arrived(&links, &qm::DeepLinkSource::linkArrived);

    QProcess* second = startAgain({QStringLiteral("--server"), QStringLiteral("https://ws.example.test"),
                                   QStringLiteral("telmis://boards/b2")});
    const bool ended = ends(second);
    if (!ended)
        second->kill();
    ASSERT_TRUE(ended) << "the second start kept running: " << second->readAll().toStdString();
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
    EXPECT_TRUE(second->readAll().contains("Quelmar is already running: its window was brought to the front."))
        << "the second start says why it ended";
    ASSERT_TRUE(arrived.count() > 0 || arrived.wait(5000));
    EXPECT_EQ(arrived.at(0).at(0).toString(), QStringLiteral("telmis://boards/b2"));

    // A start without a link only brings the window forward.
    QProcess* third = startAgain({});
    ASSERT_TRUE(ends(third));
    EXPECT_EQ(third->exitCode(), 0);
    QTest::qWait(100);
    EXPECT_EQ(arrived.count(), 1);
}

TEST(LinkHandover, NothingRunsNothingTakesTheWordsAndALeftoverNameIsTakenOver)
{
    EXPECT_FALSE(qm::plugins::links::handOver({QStringLiteral("telmis://boards/b1")}, 500));
    const QString name = qm::plugins::links::socketName();
    ASSERT_TRUE(QFileInfo(name).isAbsolute()) << name.toStdString();
    // Without the socket's file no program listens: a start does not even load
    // the socket's library before its window.
    QFile::remove(name);
    EXPECT_FALSE(qm::plugins::links::mayBeListening());
    // A socket file left by a program that did not end cleanly.
    {
        QFile leftover(name);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(qm::plugins::links::mayBeListening());
    EXPECT_FALSE(qm::plugins::links::handOver({QStringLiteral("telmis://boards/b1")}, 500));
    qm::plugins::links::LinkServer server;
    EXPECT_TRUE(server.listen());
    EXPECT_TRUE(qm::plugins::links::mayBeListening());
    // The socket is the user's alone.
    EXPECT_EQ(QFileInfo(QFileInfo(name).absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    // A second server of the same user does not take the name away.
    qm::plugins::links::LinkServer other;
    EXPECT_FALSE(other.listen());
    EXPECT_TRUE(server.isListening());
}

TEST_F(SingleInstance, ASecondStartBringsTheOpenDialogToTheFrontWithItsWindow)
{
    QmViewRef view = QmViewControllerGetView(fixture_.controller());
    QWidget* main = qm::os::widgetOf(static_cast<HWND>(QmViewGetNativeWindow(view)));
    ASSERT_TRUE(main);
    main = main->window();
    main->show();
    QDialog dialog(main);
    dialog.setModal(true);
    dialog.show();
    // The user went on in another program's window.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

    QProcess* second = startAgain({QStringLiteral("telmis://boards/b2")});
    ASSERT_TRUE(ends(second));
    // The dialog the window waits for takes the keys, not the window it blocks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 5000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "nothing");
    EXPECT_TRUE(dialog.isVisible());
    main->hide();
}
