// The libraries the application library needs, read from its file and loaded
// ahead on a thread of their own.
#include "engine/library_preload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives the path in the file system's encoding, or an empty string if the file cannot be opened or
// the write falls short. The file closes on return, so a reader finds all its bytes.
std::string written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFile::encodeName(path).toStdString();
}

} // namespace

TEST(LibraryPreload, ReadsTheLibrariesALibraryNeeds)
{
    const std::vector<std::string> needed = qm::engine::neededLibraries(QM_NEEDS_MULTIMEDIA_LIBRARY);
    for (const char* name : {"libQt6Multimedia.so.6", "libQt6Core.so.6", "libc.so.6"})
        EXPECT_TRUE(contains(needed, name)) << name;
}

TEST(LibraryPreload, AFileThatIsNoLibraryOfThisMachineNeedsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile real(QString::fromLatin1(QM_NEEDS_MULTIMEDIA_LIBRARY));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray library = real.readAll();
    QByteArray otherClass = library;
    // Only the class byte of the ELF header changes. The rest still reads as a full library, so
    // this byte alone must make the reader turn it away.
    otherClass[4] = 1; // ELFCLASS32
    // The header survives the cut, but offsets in it may now lead past the last byte.
    QByteArray pointsPastItsEnd = library.left(library.size() / 2);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("missing.so")).toStdString()},
        {"empty", written(dir, "empty.so", {})},
        {"text", written(dir, "text.so", "a stranger's file")},
        {"header only", written(dir, "header.so", library.left(64))},
        {"cut in half", written(dir, "half.so", pointsPastItsEnd)},
        {"another class", written(dir, "other.so", otherClass)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(qm::engine::neededLibraries(c.path).empty());
    }
}

TEST(LibraryPreload, LoadsWhatTheLibraryNeedsButNotTheLibrary)
{
    // RTLD_NOLOAD gives a handle only for a library already in the process and loads nothing
    // itself. The later check proves something only if the library is absent here, so neither this
    // program nor an earlier test may bring it in.
    ASSERT_EQ(::dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "loaded before the test";
    {
        // The block destroys the preload before the checks, which therefore also show that the
        // libraries stay loaded once it is gone.
        qm::engine::LibraryPreload preload;
        preload.start(QM_NEEDS_MULTIMEDIA_LIBRARY);
        preload.finish();
    }
    EXPECT_NE(::dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(::dlopen(QM_NEEDS_MULTIMEDIA_LIBRARY, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}
