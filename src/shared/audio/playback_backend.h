#pragma once

// Whether this machine's media backend can build an audio player at all.
// Qt's GStreamer player crashes in its constructor when GStreamer's base
// plugins are not installed, so the elements it builds are looked up before
// a player is made; without them the inline players show their failed look.

#include <QString>

#include <optional>

namespace qm::audio {

// Why no player can be made here (names the missing parts), or none. Looked
// up once per process.
std::optional<QString> playbackUnavailable();

} // namespace qm::audio
