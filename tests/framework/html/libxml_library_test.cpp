#include "framework/html/libxml_library.h"

#include "engine/library_preload.h"
#include "framework/html/html_fragment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace qm::html {
namespace {

bool mapsLibXml()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libxml2.so");
}

// Neither library of the application's code needs a library that it loads on
// first use (libxml2, Qt WebSockets in its module), compiles in (Boost.JSON) or does without (QCoro's own
// libraries: their awaiters of timers and sockets are replaced by ours).
TEST(ApplicationLibraries, NeedNoneOfWhatTheyLoadLaterCompileInOrDoWithout)
{
    const char* notNeeded[] = {"libxml2", "libboost_json", "libQCoro6", "libQt6WebSockets"};
    for (const char* path : {QM_APP_MODULE, QM_APP_LIBRARY}) {
        SCOPED_TRACE(path);
        const std::vector<std::string> needed = engine::neededLibraries(path);
        EXPECT_FALSE(needed.empty());
        for (const std::string& library : needed)
            for (const char* name : notNeeded)
                EXPECT_EQ(library.find(name), std::string::npos) << "needs " << library;
    }
}

TEST(LibXmlLibrary, IsLoadedByTheFirstParse)
{
    const Fragment parsed = Fragment::parse(std::string_view("<p>one <b>two</b></p>"));
    EXPECT_EQ(parsed.serialize(), "<p>one <b>two</b></p>");
    EXPECT_TRUE(mapsLibXml());
    EXPECT_NE(libxml(), nullptr);
}

TEST(LibXmlLibrary, OneThatCannotBeLoadedIsNamedInTheReason)
{
    QString error;
    EXPECT_EQ(loadLibXml(QStringLiteral("quelmar-no-such-xml-library"), 2, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("quelmar-no-such-xml-library"))) << error.toStdString();

    // A library that loads but is not libxml2 lacks its functions.
    error.clear();
    EXPECT_EQ(loadLibXml(QStringLiteral("z"), 1, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("xmlInitParser"))) << error.toStdString();
}

} // namespace
} // namespace qm::html
