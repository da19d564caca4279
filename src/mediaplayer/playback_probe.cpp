// GStreamer's headers come first: Qt's keyword macros must not reach them.
#if defined(QM_HAVE_GSTREAMER)
#include <gst/gst.h>
#endif

#include "shared/audio/media_player.h"

#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace qm::audio {

namespace {

#if defined(QM_HAVE_GSTREAMER)
bool hasElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

// The elements Qt's GStreamer player builds in its constructor and for a
// source (the decoding bins, the converters and the volume), and one way
// out to the sound device.
std::optional<QString> probeGstreamer()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown failure");
        g_clear_error(&error);
        return QStringLiteral("GStreamer could not start: ") + text;
    }
    QStringList missing;
    for (const char* name : {"uridecodebin", "decodebin", "audioconvert", "audioresample", "volume", "videoconvert",
                             "videoscale"})
        if (!hasElement(name))
            missing << QString::fromLatin1(name);
    if (!hasElement("autoaudiosink") && !hasElement("pulsesink") && !hasElement("alsasink"))
        missing << QStringLiteral("autoaudiosink");
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("Audio playback needs GStreamer's base and good plugins (missing: %1)")
        .arg(missing.join(QStringLiteral(", ")));
}
#endif

std::optional<QString> probe()
{
    // Another backend chosen for Qt's media (ffmpeg, or the platform's own
    // on Windows) builds its player without GStreamer.
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer")
        return std::nullopt;
#if defined(QM_HAVE_GSTREAMER)
    return probeGstreamer();
#else
    return std::nullopt;
#endif
}

} // namespace

} // namespace qm::audio

extern "C" Q_DECL_EXPORT bool qm_media_player_unavailable(QString* why)
{
    static const std::optional<QString> answer = qm::audio::probe();
    if (answer && why)
        *why = *answer;
    return answer.has_value();
}
