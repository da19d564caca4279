#pragma once

// What the session does to other parts of the application when it starts,
// signs in and signs out, and the limits of its check. Each is a provider so
// that one container (a test's) can replace it.

#include "framework/state/providers.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace qm {

// The steps the session takes in other services. The no-op set
// (defaultSessionServices) is the base that the container's set
// (sessionServicesFor) fills with each service that exists.
struct SessionServices {
    // Loads the headers that media requests carry (awaited by each check).
    std::function<QCoro::Task<>()> primeMediaHeaders;
    // Forgets the cached media headers (after sign-in and at log-out).
    std::function<void()> resetMediaHeaders;
    // Empties the process-wide media-header snapshot (at log-out).
    std::function<void()> clearMediaHeadersSnapshot;
    // Hands the desktop widget the new session (after sign-in, not awaited).
    std::function<void()> refreshWidgetCredentials;
    // Takes the session away from the desktop widget (at log-out).
    std::function<QCoro::Task<>()> clearWidgetCredentials;
    // Removes this device from push delivery (at log-out).
    std::function<QCoro::Task<>()> unregisterPush;
};

// Every step does nothing.
SessionServices defaultSessionServices();
// The steps on the services of `ref`'s container: the media headers
// (mediaHeadersProvider and its snapshot), the desktop widget
// (widgetServiceProvider) and push (pushServiceProvider).
SessionServices sessionServicesFor(state::Ref& ref);

extern const state::Provider<SessionServices> sessionServicesProvider;

// The time limits of the session check and the address its internet probe asks.
struct SessionCheckSettings {
    std::chrono::milliseconds attemptLimit{4000};  // one whole attempt
    std::chrono::milliseconds retryPause{300};     // between the two attempts
    std::chrono::milliseconds probeLimit{3000};    // each probe of the diagnosis
    QUrl internetProbeUrl;
};

inline constexpr const char* kDefaultInternetProbeUrl = "https://connectivitycheck.gstatic.com/generate_204";
inline constexpr const char* kInternetProbeUrlEnvironmentVariable = "QUELMAR_CONNECTIVITY_CHECK_URL";

// The defaults, with the probe address from the environment when it names one.
SessionCheckSettings defaultSessionCheckSettings();

// What the session check waits for before its first request: nothing unless
// the application says so (it waits for the first frame of its window, so
// that the first screen is painted before the network stack is set up).
using SessionCheckStart = std::function<QCoro::Task<>()>;
extern const state::Provider<SessionCheckStart> sessionCheckStartProvider;

extern const state::Provider<SessionCheckSettings> sessionCheckSettingsProvider;

} // namespace qm
