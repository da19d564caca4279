// The media player lives in a module beside the app library, loaded on the
// first player made: the app library itself does not load Qt Multimedia.
#include "shared/audio/media_player.h"
#include "framework/modules/app_module.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>
#include <iostream>

namespace {

bool qtMultimediaLoaded()
{
    void* handle = dlopen("libQt6Multimedia.so.6", RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The app library itself links no Qt Multimedia; the module is where the app
// looks for it, with both its entries. (A real player is not made here: on a
// machine without a sound server the sound libraries keep what they allocated
// for it, which the sanitizer pass would report.)
TEST(MediaPlayerModule, TheAppLoadsNoQtMultimediaAndTheModuleHasItsEntries)
{
    EXPECT_FALSE(qtMultimediaLoaded()) << "nothing loaded Qt Multimedia before a player was made";
    const QString path = qm::appModulePath(QStringLiteral("mediaplayer"));
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QString error;
    QLibrary* module = qm::loadAppModule(path, &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    EXPECT_TRUE(qtMultimediaLoaded());
    EXPECT_NE(module->resolve("qm_make_media_player"), nullptr);
    const auto unavailable = reinterpret_cast<QmMediaPlayerUnavailable>(module->resolve("qm_media_player_unavailable"));
    ASSERT_NE(unavailable, nullptr);
    QString why;
    if (unavailable(&why)) {
        EXPECT_FALSE(why.isEmpty());
        std::cout << "[ NOTE     ] playback is unavailable here: " << why.toStdString() << std::endl;
    }
}

// Another module name finds nothing, and says where it looked.
TEST(MediaPlayerModule, AMissingModuleGivesTheReason)
{
    QString error;
    EXPECT_EQ(qm::loadAppModule(qm::appModulePath(QStringLiteral("no_such_module")), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
