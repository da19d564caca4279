// The real program with a board open and its realtime socket up, ended the
// way a desktop ends it: a stop signal (which closes the window). Everything
// must be disposed while Qt still runs: the program exits with 0 and says
// nothing of timers, freed memory or leaks (under the sanitizer build a read
// of freed memory or a leak ends it with a failure).
#include "support/demo_server.h"
#include "support/program_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

using qm::test::DemoClient;
using qm::test::DemoServer;

struct ProgramRun {
    bool started = false;
    bool sawBoardStream = false;
    int exitCode = -1;
    QString output;
};

class ProgramExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(home.isValid());
        // The session as a signed-in user left it: its cookie in the jar of
        // the documents folder that the program finds under this HOME.
        const QNetworkCookie session = server.signIn(QStringLiteral("ana@demo.test"));
        ASSERT_FALSE(session.name().isEmpty());
        QString failure;
        ASSERT_TRUE(qm::test::keepSession(home.path(), session, server.baseUrl(), &failure)) << failure.toStdString();

        DemoClient ana(server.baseUrl());
        ana.setCookie(session);
        const auto boards = ana.get(QStringLiteral("/boards.json")).json();
        ASSERT_TRUE(boards.is_array() && !boards.as_array().empty());
        boardId = QString::fromStdString(std::string(boards.as_array().front().at("id").as_string()));
    }

    // Starts the program on the board, waits until its realtime socket has
    // the board's stream, then sends `stop` and waits for the end.
    ProgramRun runAndStop(const std::function<void(QProcess&)>& stop)
    {
        QProcess p;
        p.setProcessEnvironment(
            qm::test::programEnvironment(home.path(), QStringLiteral("ActionCable.debug=true;qt.qpa.*=false")));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QM_BINARY_DIR "/quelmar"),
                {QStringLiteral("--server"), server.baseUrl().toString(), QStringLiteral("telmis://boards/") + boardId});
        ProgramRun run;
        run.started = p.waitForStarted(30000);
        const QDeadlineTimer limit(60000);
        while (run.started && !run.sawBoardStream && !limit.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            run.output += QString::fromUtf8(p.readAll());
            for (const QString& line : run.output.split(u'\n'))
                run.sawBoardStream = run.sawBoardStream
                                     || (line.contains(QStringLiteral("Turbo::StreamsChannel"))
                                         && line.contains(QStringLiteral("confirm_subscription")));
        }
        if (run.sawBoardStream)
            stop(p);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        } else if (p.exitStatus() == QProcess::NormalExit) {
            run.exitCode = p.exitCode();
        }
        run.output += QString::fromUtf8(p.readAll());
        return run;
    }

    static void expectCleanEnd(const ProgramRun& run)
    {
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.sawBoardStream) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        for (const char* bad : {"Timers can only be used", "AddressSanitizer", "LeakSanitizer", "runtime error:",
                                "QObject::~QObject", "QSocketNotifier: Can only be used"})
            EXPECT_FALSE(run.output.contains(QLatin1String(bad))) << bad << "\n" << run.output.toStdString();
    }

    DemoServer server;
    QTemporaryDir home;
    QString boardId;
};

TEST_F(ProgramExitTest, AStopSignalWithABoardOpenEndsCleanly)
{
    expectCleanEnd(runAndStop([](QProcess& p) { p.terminate(); }));
}

} // namespace
