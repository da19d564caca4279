#pragma once

// The channel each platform plugin answers on, in registration order: the
// names both deliverables agree on. Header-only, like the message encoding.

#include <array>
#include <string_view>

namespace qm::engine::channel {

inline constexpr std::string_view kDeepLinks = "quelmar/deep_links";
inline constexpr std::string_view kConnectivity = "quelmar/connectivity";
inline constexpr std::string_view kFileSelection = "quelmar/file_selection";
inline constexpr std::string_view kFirebaseCore = "quelmar/firebase_core";
inline constexpr std::string_view kClipboardImage = "quelmar/clipboard_image";
inline constexpr std::string_view kAudioRecorder = "quelmar/audio_recorder";
inline constexpr std::string_view kShare = "quelmar/share";
inline constexpr std::string_view kUrlLauncher = "quelmar/url_launcher";
// Events of the connectivity plugin: the kinds of network, on every change.
inline constexpr std::string_view kConnectivityStatus = "quelmar/connectivity/status";
// Events of the deep-links plugin: each link handed over by a later start.
inline constexpr std::string_view kDeepLinksArrived = "quelmar/deep_links/links";

inline constexpr std::array<std::string_view, 8> kPlugins{
    kDeepLinks, kConnectivity, kFileSelection, kFirebaseCore, kClipboardImage, kAudioRecorder, kShare, kUrlLauncher};
// The plugins' event channels, which the application listens to.
inline constexpr std::array<std::string_view, 2> kPluginEvents{kConnectivityStatus, kDeepLinksArrived};

} // namespace qm::engine::channel
