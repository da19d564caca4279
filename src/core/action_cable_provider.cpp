#include "core/action_cable_provider.h"

#include "core/api_providers.h"
#include "core/server_config.h"

#include <QPointer>

namespace qm {

const state::Provider<ActionCableClient*> actionCableProvider{QStringLiteral("actionCableProvider"),
                                                              &buildActionCableClient};

ActionCableClient* buildActionCableClient(state::Ref& ref)
{
    auto* client = new ActionCableClient(serverBaseUrl(), ref.read(cookieJarProvider));
    QPointer<ActionCableClient> guard(client);
    ref.onDispose([guard] {
        if (!guard)
            return;
        guard->dispose();
        // Later, not now: the container may be disposed from inside one of
        // the client's own signals.
        guard->deleteLater();
    });
    client->open();
    return client;
}

} // namespace qm
