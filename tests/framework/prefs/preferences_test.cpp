/*
 * Checks a key-value store kept in a JSON file, mostly by opening a second store on the same path
 * and reading back what the first one wrote. Each test works in a temporary folder of its own and
 * shares no state with the others. They cover what survives reopening, what a broken file yields,
 * what a failed write leaves behind and how numbers are narrowed to 64 bits. Files written by hand
 * are closed before a store opens them, since QFile buffers its writes.
 */
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <limits>

using qm::Preferences;

namespace {

QString prefsFile(const qm::test::TempAppRoot& root)
{
    return QDir(root.path()).filePath(QStringLiteral("prefs.json"));
}

} // namespace

TEST(Preferences, ValuesSurviveANewStoreOnTheSameFile)
{
    qm::test::TempAppRoot root;
    {
        // The first store is gone before the second opens, so the values below can only come from
        // the file.
        Preferences p(prefsFile(root));
        ASSERT_TRUE(p.setValue(QStringLiteral("active_tenant_slug"), QStringLiteral("acme")));
        ASSERT_TRUE(p.setValue(QStringLiteral("audio_speed:x"), 1.5));
        ASSERT_TRUE(p.setValue(QStringLiteral("flag"), true));
        ASSERT_TRUE(p.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        ASSERT_TRUE(p.setValue(QStringLiteral("gone"), 3));
        // Set and removed in the same run: the removal has to reach the file too.
        ASSERT_TRUE(p.remove(QStringLiteral("gone")));
    }
    Preferences again(prefsFile(root));
    EXPECT_EQ(again.getString(QStringLiteral("active_tenant_slug")), QStringLiteral("acme"));
    EXPECT_EQ(again.getDouble(QStringLiteral("audio_speed:x")), 1.5);
    EXPECT_EQ(again.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(again.getStringList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(again.contains(QStringLiteral("gone")));
    // A value of another type is not handed out as the asked one.
    EXPECT_FALSE(again.getString(QStringLiteral("flag")).has_value());
}

TEST(Preferences, DamagedFileReadsEmptyAndIsKeptUntilTheNextWrite)
{
    qm::test::TempAppRoot root;
    const QString path = prefsFile(root);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing brace is absent, so the text fails to parse as a whole, although its one
        // pair is readable.
        f.write("{\"active_tenant_slug\": \"acme\"");
    }
    // Must exist before the store does, to catch what is logged while the file is read.
    qm::log::Capture capture;
    Preferences p(path);
    EXPECT_TRUE(p.keys().isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("[prefs] damaged preferences file")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("{\"active_tenant_slug\": \"acme\""));
    }
    // The new value can be read back only if this write replaced the broken text with a
    // well-formed file.
    ASSERT_TRUE(p.setValue(QStringLiteral("k"), QStringLiteral("v")));
    Preferences again(path);
    EXPECT_EQ(again.getString(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(Preferences, AFailedWriteLeavesMemoryAsItWas)
{
    qm::test::TempAppRoot root;
    // A file where the store's folder should be: the folder cannot be made.
    const QString blocker = QDir(root.path()).filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Preferences p(QDir(blocker).filePath(QStringLiteral("prefs.json")));
    // After false the key is absent from memory as well, so reads do not show a value that a
    // restart would lose.
    EXPECT_FALSE(p.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(p.contains(QStringLiteral("k")));
    EXPECT_FALSE(p.lastError().isEmpty());
}

// A damaged or hand-edited file may hold any number: whole numbers are held
// at the ends of the range, never cast out of it.
TEST(Preferences, WholeNumbersFromTheFileStayInRange)
{
    qm::test::TempAppRoot root;
    const QString path = prefsFile(root);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1e19 is above the largest qint64, about 9.22e18, so it is held there. "max" is that
        // largest value itself: the nearest double is one higher, so a plain cast from double
        // would overflow. Fractions are cut towards zero: -2.9 gives -2, where rounding down would
        // give -3.
        f.write(R"({"big":1e19,"huge":1e300,"low":-1e19,"max":9223372036854775807,"half":2.9,"neg":-2.9})");
    }
    Preferences p(path);
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const std::pair<const char*, qint64> rows[] = {{"big", max}, {"huge", max}, {"low", min},
                                                   {"max", max}, {"half", 2},   {"neg", -2}};
    for (const auto& [key, value] : rows)
        EXPECT_EQ(p.getInt(QString::fromLatin1(key)), value) << key;
}
