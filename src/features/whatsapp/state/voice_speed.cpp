#include "features/whatsapp/state/voice_speed.h"

#include "framework/prefs/preferences.h"
#include "shared/audio/inline_audio_model.h"

#include <array>

namespace qm {

namespace {

constexpr std::array<double, 3> kSpeeds{1.0, 1.5, 2.0};

} // namespace

double nextVoiceSpeed(double current)
{
    for (std::size_t i = 0; i < kSpeeds.size(); ++i)
        if (kSpeeds[i] == current)
            return kSpeeds[(i + 1) % kSpeeds.size()];
    return 1.0;
}

double loadVoiceSpeed()
{
    try {
        const std::optional<double> stored = Preferences::instance().getDouble(QString::fromLatin1(kVoiceSpeedKey));
        if (stored)
            for (double s : kSpeeds)
                if (*stored == s)
                    return s;
    } catch (...) {
    }
    return 1.0;
}

void storeVoiceSpeed(double speed)
{
    Preferences::instance().setValue(QString::fromLatin1(kVoiceSpeedKey), speed);
}

QString voiceSpeedLabel(double speed)
{
    return audio::speedText(speed);
}

} // namespace qm
