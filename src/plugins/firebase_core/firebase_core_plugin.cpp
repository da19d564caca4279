/*
 * Answers every call on the Firebase core channel with the same "unavailable" error, naming the
 * called method in the message, so a caller always gets a reply; the registration entry hands the
 * plugin over for the engine's life.
 */
#include "plugins/firebase_core/firebase_core_plugin.h"

#include "plugins/common/plugin_channel.h"

namespace {

class FirebaseCorePlugin {
public:
    explicit FirebaseCorePlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kFirebaseCore, [](const auto& call, const auto& result) {
            result.error(QStringLiteral("unavailable"),
                         QStringLiteral("Firebase is not available on this desktop (%1)").arg(call.method));
        })
    {
    }

private:
    qm::plugins::PluginChannel channel_;
};

} // namespace

void FirebaseCorePluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<FirebaseCorePlugin>(registrar));
}
