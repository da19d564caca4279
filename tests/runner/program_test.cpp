// The program end to end: build/quelmar copied into a folder of its own with a
// data folder holding the stand-in application library, started from another
// working directory, under the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("program/data")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("elsewhere/data")));
        program_ = root_.filePath(QStringLiteral("program/quelmar"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_BINARY_DIR "/quelmar"), program_));
        // The working directory holds a "data/app.so" of its own, which must
        // never be loaded: it is not even a library.
        QFile stranger(root_.filePath(QStringLiteral("elsewhere/data/app.so")));
        ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
        stranger.write("a stranger's file");
    }

    void installApplication()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_FIXTURE_APP), root_.filePath(QStringLiteral("program/data/app.so"))));
    }

    // The launch screen's picture, the application icon, where the program looks for it.
    void installLaunchPicture()
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("program/data/assets")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_BINARY_DIR "/data/assets/app_icon.pixels"),
                                root_.filePath(QStringLiteral("program/data/assets/app_icon.pixels"))));
    }

    // Runs the program to its end; whileRunning may act on it once its
    // standard output holds waitFor.
    Outcome start(const QStringList& args, const QString& waitFor = QString(),
        const std::function<void(QProcess&)>& whileRunning = {})
    {
        QProcess p;
        p.setWorkingDirectory(root_.filePath(QStringLiteral("elsewhere")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A runtime folder of its own: no other program takes its links.
        const QString runtime = root_.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        p.setProcessEnvironment(env);
        p.start(program_, args);
        Outcome r;
        if (whileRunning) {
            while (!r.out.contains(waitFor) && p.waitForReadyRead(60000))
                r.out += QString::fromUtf8(p.readAllStandardOutput());
            if (!r.out.contains(waitFor)) {
                p.kill();
                p.waitForFinished();
                return r;
            }
            whileRunning(p);
        }
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out += QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir root_;
    QString program_;
};

TEST_F(Program, RunsTheApplicationShowsTheWindowOnTheFirstFrameAndEndsWithZeroWhenClosed)
{
    installApplication();
    const Outcome r
        = start({ QStringLiteral("--close-when-shown"), QString(), QStringLiteral("https://example.test/cards/12") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("fixture: started with 3 arguments: [--close-when-shown||https://example.test/cards/12]")))
        << r.out.toStdString();
    // The window is up, with its launch screen, before the library is even loaded.
    EXPECT_TRUE(r.out.contains(QStringLiteral("fixture: window visible at start: 1"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("fixture: shown 1280x720 at 10,10 title Quelmar")))
        << r.out.toStdString();
    // The plugins were registered by the time the application's first call arrived.
    EXPECT_TRUE(r.out.contains(QStringLiteral("fixture: initial link: https://example.test/cards/12")))
        << r.out.toStdString();
}

TEST_F(Program, AStopRequestClosesTheWindowAndEndsWithZero)
{
    installApplication();
    const Outcome r = start({}, QStringLiteral("fixture: shown"), [](QProcess& p) { p.terminate(); });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("fixture: shown 1280x720 at 10,10 title Quelmar")))
        << r.out.toStdString();
}

// The names of the process's threads, as the kernel lists them.
QStringList threadNames(qint64 pid)
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

// Drawing the launch screen, its picture scaled to its size, starts no
// worker threads: they would stay in the idle program.
TEST_F(Program, TheLaunchScreenStartsNoWorkerThreads)
{
    installApplication();
    installLaunchPicture();
    QStringList names;
    const Outcome r = start({}, QStringLiteral("fixture: shown"), [&names](QProcess& p) {
        names = threadNames(p.processId());
        p.terminate();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_FALSE(names.contains(QStringLiteral("Thread (pooled)"))) << names.join(QLatin1Char(',')).toStdString();
}

// The window's icon and the launch screen's picture are pixels the build
// decoded: the start loads no image format plugin (nor would a plugin's
// picture decoding be needed).
TEST_F(Program, TheFirstWindowLoadsNoImageFormatPlugin)
{
    installApplication();
    installLaunchPicture();
    QString maps;
    const Outcome r = start({}, QStringLiteral("fixture: shown"), [&maps](QProcess& p) {
        QFile file(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        if (file.open(QIODevice::ReadOnly))
            maps = QString::fromUtf8(file.readAll());
        p.terminate();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_FALSE(maps.isEmpty());
    EXPECT_FALSE(maps.contains(QStringLiteral("/imageformats/"))) << maps.toStdString();
}

TEST_F(Program, AMissingApplicationLibraryEndsWithOneAndNoWindow)
{
    // A real library in the working directory's data folder is not the
    // program's either: it is never loaded (its static initialisers would say
    // so).
    QFile::remove(root_.filePath(QStringLiteral("elsewhere/data/app.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_FIXTURE_APP), root_.filePath(QStringLiteral("elsewhere/data/app.so"))));
    const Outcome r = start({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Failed to create view controller.\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("application library not found: ") + root_.filePath(QStringLiteral("program/data/app.so"))))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("fixture:")));
}

// The library is loaded once the window shows its launch screen: a failure
// then still ends the program with 1 and says why.
TEST_F(Program, AnApplicationThatFailsToStartInTheWindowEndsWithOne)
{
    struct Case {
        const char* what;
        QByteArray library; // empty: the stand-in application
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {"failing entry", {}, {QStringLiteral("--fail")}, QStringLiteral("the application entry failed with code 3")},
        {"no library", "not a library", {}, QStringLiteral("cannot load the application library")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(root_.filePath(QStringLiteral("program/data/app.so")));
        if (c.library.isEmpty()) {
            installApplication();
        } else {
            QFile file(root_.filePath(QStringLiteral("program/data/app.so")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.library);
        }
        const Outcome r = start(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("fixture: shown")));
    }
}

} // namespace
