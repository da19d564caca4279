// The README's ./run as a user runs it: the demo server, the app and the
// console follower start together, and stopping the script (SIGTERM, as a
// service manager or a closed session sends) ends every one of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

// The processes started by `pid`, and theirs, as the kernel lists them.
QList<qint64> descendants(qint64 pid)
{
    // The kernel lists children per thread, so every thread of the process is read: a child
    // started from a second thread is not listed under the first.
    QList<qint64> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The text "812 815 " gives the words 812 and 815. An empty list still gives one empty
        // word, which fails the conversion and is skipped.
        for (const QByteArray& word : children.readAll().simplified().split(' ')) {
            bool ok = false;
            const qint64 child = word.toLongLong(&ok);
            if (ok) {
                out << child;
                // The child's own subtree follows it. A process that ended meanwhile has no task
                // folder to list, which ends the recursion there.
                out << descendants(child);
            }
        }
    }
    return out;
}

QString executableOf(qint64 pid)
{
    // Empty when the link cannot be read, for example because the process is gone; it then matches
    // neither program.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

// Gone, or a zombie waiting for its new parent to reap it.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter stands two characters after the name's closing parenthesis. The name may
    // hold parentheses itself, so the last one counts: in "812 (a) b) Z 1" the letter found is Z.
    // Text without any parenthesis counts as ended.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

} // namespace

TEST(RunScript, SigtermEndsTheAppAndItsServer)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // A runtime folder is expected to be open to its owner alone.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_BUILD_DIR"), QStringLiteral(QM_BINARY_DIR));
    env.insert(QStringLiteral("QM_RUN_PREBUILT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(QM_SOURCE_DIR "/run")});
    ASSERT_TRUE(script.waitForStarted());

    // The kernel reports executables with links resolved, so a build folder reached through a link
    // would never compare equal without this.
    const QString app = QFileInfo(QStringLiteral(QM_BINARY_DIR "/quelmar")).canonicalFilePath();
    const QString server = QFileInfo(QStringLiteral(QM_BINARY_DIR "/demo-server")).canonicalFilePath();
    qint64 appPid = 0, serverPid = 0;
    QByteArray output;
    const bool up = QTest::qWaitFor([&] {
        // Reading empties the script's buffer, so the output is gathered over the polls; the
        // process ids found in earlier polls are kept as well.
        output += script.readAll();
        for (qint64 pid : descendants(script.processId())) {
            const QString exe = executableOf(pid);
            if (exe == app)
                appPid = pid;
            else if (exe == server)
                serverPid = pid;
        }
        return appPid && serverPid && output.contains("Demo workspace server: ");
    }, 60000);
    ASSERT_TRUE(up) << output.toStdString();
    QTest::qWait(500);  // the app is past its start

    ::kill(pid_t(script.processId()), SIGTERM);
    // Once the script is gone, the app and the server are no longer its descendants, so only the
    // ids noted above can still find them.
    ASSERT_TRUE(script.waitForFinished(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(appPid); }, 10000)) << "the app outlived ./run";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(serverPid); }, 10000)) << "the server outlived ./run";
    EXPECT_NE(script.exitCode(), 0);
    // Clears away what outlived the script, so that a failed run leaves no process behind. Asking
    // again avoids a signal to an id that is already free.
    if (!ended(appPid))
        ::kill(pid_t(appPid), SIGKILL);
    if (!ended(serverPid))
        ::kill(pid_t(serverPid), SIGKILL);
}
