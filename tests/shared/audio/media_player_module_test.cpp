// The media player lives in a module beside the app library, loaded on the
// first player made: the app library itself does not load Qt Multimedia.
#include "shared/audio/audio_playback.h"
#include "shared/audio/media_player.h"
#include "shared/modules/app_module.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <iostream>

namespace {

using qm::audio::AudioPlayback;

bool qtMultimediaLoaded()
{
    void* handle = dlopen("libQt6Multimedia.so.6", RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Kept in one test: the module, once loaded, stays for the process.
TEST(MediaPlayerModule, IsLoadedOnTheFirstPlayerAndMakesOneOrSaysWhyNot)
{
    EXPECT_FALSE(qtMultimediaLoaded()) << "nothing loaded Qt Multimedia before a player was made";
    const QString path = qm::appModulePath(QStringLiteral("mediaplayer"));
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    std::unique_ptr<AudioPlayback> player = AudioPlayback::create();
    EXPECT_TRUE(qtMultimediaLoaded());
    QString error;
    QLibrary* module = qm::loadAppModule(path, &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    const auto unavailable = reinterpret_cast<QmMediaPlayerUnavailable>(module->resolve("qm_media_player_unavailable"));
    ASSERT_NE(unavailable, nullptr);
    QString why;
    if (unavailable(&why)) {
        EXPECT_EQ(player, nullptr);
        EXPECT_FALSE(why.isEmpty());
        std::cout << "[ NOTE     ] playback is unavailable here: " << why.toStdString() << std::endl;
        return;
    }
    ASSERT_NE(player, nullptr);
    // The module's reports reach the app's signals: a file that is no audio fails.
    QTemporaryDir dir;
    const QString bogus = dir.filePath(QStringLiteral("note.ogg"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio at all");
    file.close();
    QSignalSpy failed(player.get(), &AudioPlayback::failed);
    player->setSourceFile(bogus);
    player->play();
    EXPECT_TRUE(failed.count() > 0 || failed.wait(10000));
}

// Another module name finds nothing, and says where it looked.
TEST(MediaPlayerModule, AMissingModuleGivesTheReason)
{
    QString error;
    EXPECT_EQ(qm::loadAppModule(qm::appModulePath(QStringLiteral("no_such_module")), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
