#include "framework/html/libxml_library.h"

#include "framework/html/html_fragment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <elf.h>
#include <link.h>

#include <string>
#include <vector>

namespace qm::html {
namespace {

// The libraries that the loaded library whose file name holds `part` names
// as needed (its DT_NEEDED entries).
std::vector<std::string> neededBy(const std::string& part)
{
    struct Search {
        std::string part;
        std::vector<std::string> needed;
        bool found = false;
    } search{part, {}, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || std::string(info->dlpi_name).find(s->part) == std::string::npos)
                return 0;
            s->found = true;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                const char* strings = nullptr;
                for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_STRTAB)
                        strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
                for (const ElfW(Dyn)* d = dyn; strings && d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_NEEDED)
                        s->needed.emplace_back(strings + d->d_un.d_val);
            }
            return 1;
        },
        &search);
    EXPECT_TRUE(search.found) << part << " is not loaded";
    return search.needed;
}

bool mapsLibXml()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libxml2.so");
}

TEST(LibXmlLibrary, IsLoadedByTheFirstParseNotWithTheApplicationLibrary)
{
    const std::vector<std::string> needed = neededBy("libquelmar_app.so");
    EXPECT_FALSE(needed.empty());
    for (const std::string& library : needed)
        EXPECT_EQ(library.find("libxml2"), std::string::npos) << "the application library needs " << library;
    // Neither does it need what its modules load on first use.
    for (const std::string& library : needed)
        EXPECT_EQ(library.find("libQt6WebSockets"), std::string::npos) << "the application library needs " << library;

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
