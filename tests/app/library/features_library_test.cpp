// The real program against the demo server, and when it maps the library of
// the signed-in screens (data/features.so): never on a start that settles on
// the sign-in form, before the boards list on a start with a kept session;
// and a library that cannot be loaded is named in the log while the program
// goes on (the screens that need it show the router's error page).
#include "support/demo_server.h"
#include "support/program_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

using qm::test::DemoServer;

constexpr auto kSettled = "[app] start settled";
constexpr auto kNotLoaded = "[app] the signed-in screens could not be loaded: ";

struct ProgramRun {
    bool settled = false;
    bool appMapped = false;
    bool featuresMapped = false;
    int exitCode = -1;
    QString output;
};

class FeaturesLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(home.isValid());
    }

    // The session a signed-in user left: its cookie in the jar of the
    // documents folder that the program finds under this HOME.
    void keepSession()
    {
        const QNetworkCookie session = server.signIn(QStringLiteral("ana@demo.test"));
        ASSERT_FALSE(session.name().isEmpty());
        QString failure;
        ASSERT_TRUE(qm::test::keepSession(home.path(), session, server.baseUrl(), &failure)) << failure.toStdString();
    }

    // A copy of the program whose data folder has everything of the build's
    // but features.so, which is `features` (none when absent).
    QString programWithFeatures(const std::optional<QByteArray>& features)
    {
        const QString root = home.filePath(QStringLiteral("install"));
        QDir().mkpath(root + QStringLiteral("/data"));
        QFile::copy(QStringLiteral(QM_BINARY_DIR "/quelmar"), root + QStringLiteral("/quelmar"));
        const QDir built(QStringLiteral(QM_BINARY_DIR "/data"));
        for (const QString& entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QStringLiteral("features.so"))
                QFile::link(built.filePath(entry), root + QStringLiteral("/data/") + entry);
        }
        if (features) {
            QFile file(root + QStringLiteral("/data/features.so"));
            if (file.open(QIODevice::WriteOnly))
                file.write(*features);
        }
        return root + QStringLiteral("/quelmar");
    }

    // Starts `program`, waits until the start has settled (the first screen
    // after the session check is on the screen), reads what is mapped then
    // and closes it.
    ProgramRun runToSettled(const QString& program = QStringLiteral(QM_BINARY_DIR "/quelmar"))
    {
        QProcess p;
        QProcessEnvironment env =
            qm::test::programEnvironment(home.path(), QStringLiteral("quelmar.debug=true;qt.qpa.*=false"));
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {QStringLiteral("--server"), server.baseUrl().toString()});
        ProgramRun run;
        const QDeadlineTimer limit(60000);
        while (p.waitForStarted(30000) && !run.settled && !limit.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            run.output += QString::fromUtf8(p.readAll());
            run.settled = run.output.contains(QLatin1String(kSettled));
        }
        if (run.settled) {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
            const QString mapped = maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
            run.appMapped = mapped.contains(QStringLiteral("/data/app.so"));
            run.featuresMapped = mapped.contains(QStringLiteral("/data/features.so"));
            p.terminate();
        }
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        } else if (p.exitStatus() == QProcess::NormalExit) {
            run.exitCode = p.exitCode();
        }
        run.output += QString::fromUtf8(p.readAll());
        return run;
    }

    DemoServer server;
    QTemporaryDir home;
};

TEST_F(FeaturesLibrary, ASignedOutStartMapsNoneOfItAndAKeptSessionMapsItForTheBoardsList)
{
    const ProgramRun signedOut = runToSettled();
    ASSERT_TRUE(signedOut.settled) << signedOut.output.toStdString();
    EXPECT_TRUE(signedOut.appMapped);
    EXPECT_FALSE(signedOut.featuresMapped) << "the sign-in form needs none of the signed-in screens";
    EXPECT_EQ(signedOut.exitCode, 0) << signedOut.output.toStdString();

    keepSession();
    const ProgramRun signedIn = runToSettled();
    ASSERT_TRUE(signedIn.settled) << signedIn.output.toStdString();
    EXPECT_TRUE(signedIn.featuresMapped) << "the boards list is one of the signed-in screens";
    EXPECT_FALSE(signedIn.output.contains(QLatin1String(kNotLoaded))) << signedIn.output.toStdString();
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.output.toStdString();
}

TEST_F(FeaturesLibrary, OneThatCannotBeLoadedIsNamedOnceAndTheProgramGoesOn)
{
    keepSession();
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
    };
    for (const Case& c : {Case{"missing", std::nullopt}, Case{"not a library", QByteArray("not a library")}}) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runToSettled(programWithFeatures(c.file));
        ASSERT_TRUE(run.settled) << run.output.toStdString();
        EXPECT_EQ(run.output.count(QLatin1String(kNotLoaded)), 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("features.so"))) << "the file is named";
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        QDir(home.filePath(QStringLiteral("install"))).removeRecursively();
    }
}

} // namespace
