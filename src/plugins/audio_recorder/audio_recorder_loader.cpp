#include "plugins/audio_recorder/audio_recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace qm::plugins {

namespace {

// The media library's path: beside this plugin's own library, never looked
// for where the program happens to be started.
QString mediaLibraryPath()
{
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("quelmar_audio_recorder_media.dll");
#else
    const QString name = QStringLiteral("libquelmar_audio_recorder_media.so");
#endif
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&loadAudioRecorder), &info) && info.dli_fname)
        return QDir(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()).filePath(name);
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

std::unique_ptr<AudioRecorder> loadAudioRecorder(RecorderError* why)
{
    using Make = AudioRecorder* (*)();
    // Loaded once and kept: recorders made by it may live as long as the program.
    static Make make = nullptr;
    if (!make) {
        static QLibrary* library = new QLibrary(mediaLibraryPath());
        if (!library->load()) {
            *why = {QStringLiteral("no_recorder"),
                    QStringLiteral("Recording is not installed: %1").arg(library->errorString())};
            return nullptr;
        }
        make = reinterpret_cast<Make>(library->resolve(QM_AUDIO_RECORDER_ENTRY));
        if (!make) {
            *why = {QStringLiteral("no_recorder"), QStringLiteral("Recording is not installed")};
            return nullptr;
        }
    }
    return std::unique_ptr<AudioRecorder>(make());
}

} // namespace qm::plugins
