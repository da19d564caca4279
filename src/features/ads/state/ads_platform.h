#pragma once

#include <QString>

namespace qm::ads {

// The two ads platforms, in this order.
enum class AdsPlatform { meta, google };

// The word of the platform in paths and failures: "meta", "google".
inline QString adsPlatformWord(AdsPlatform p)
{
    return p == AdsPlatform::meta ? QStringLiteral("meta") : QStringLiteral("google");
}

// The platform's name on screen: "Meta", "Google".
inline QString adsPlatformLabel(AdsPlatform p)
{
    return p == AdsPlatform::meta ? QStringLiteral("Meta") : QStringLiteral("Google");
}

} // namespace qm::ads
