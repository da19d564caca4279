#pragma once

// The playback speed of chat voice notes: one value for every chat audio,
// cycled 1x -> 1.5x -> 2x -> 1x and kept under "wa_voice_speed".

#include <QString>

namespace qm {

inline constexpr const char* kVoiceSpeedKey = "wa_voice_speed";

// The speed after `current` in 1.0, 1.5, 2.0 (after 2.0 comes 1.0; a value
// not in the list gives 1.0).
double nextVoiceSpeed(double current);
// The stored speed when it is exactly 1.0, 1.5 or 2.0; else 1.0 (also when the
// store fails).
double loadVoiceSpeed();
// Stores the speed; a failure is ignored.
void storeVoiceSpeed(double speed);
// "1×", "1.5×", "2×": without decimals when whole.
QString voiceSpeedLabel(double speed);

} // namespace qm
