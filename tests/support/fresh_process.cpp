/*
 * Runs the current test a second time as a child process of the same program and tells the two
 * apart by an environment variable. The child finds it set and goes on; the parent waits, checks
 * how the child ended and returns false.
 */
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace qm::test {

namespace {
constexpr char kFreshVariable[] = "QM_TEST_FRESH_PROCESS";
}

bool mapsFile(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

bool inFreshProcess()
{
    // Without this early return the child would start a child of its own, and so on without end.
    if (qEnvironmentVariableIsSet(kFreshVariable))
        return true;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess fresh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFreshVariable), QStringLiteral("1"));
    fresh.setProcessEnvironment(env);
    fresh.setProcessChannelMode(QProcess::ForwardedChannels);
    fresh.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                           QString::fromUtf8(test->name()))});
    // However long a loaded machine takes: the test's own time limit ends a hang.
    EXPECT_TRUE(fresh.waitForFinished(-1));
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(fresh.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(fresh.exitCode(), 0);
    return false;
}

} // namespace qm::test
