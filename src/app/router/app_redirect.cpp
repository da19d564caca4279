/*
 * Decides one navigation from the address, the session phase and the pending link passed in; it
 * writes nothing, and hands any change to the pending link back in the verdict.
 */
#include "app/router/app_redirect.h"

#include "core/router/deep_links.h"

namespace qm {

RedirectDecision decideRedirect(const routing::RouterState& state, SessionPhase phase,
                                const std::optional<QString>& pending)
{
    static const QString login = QStringLiteral("/login");
    static const QString boards = QStringLiteral("/boards");

    if (state.uri.scheme().compare(QLatin1String(kTelmisScheme), Qt::CaseInsensitive) == 0) {
        const QString target = pathForTelmisUri(state.uri).value_or(boards);
        if (target != state.location)
            return {target};
    }
    // An address that matched no route is judged by its path.
    const QString matched = state.matched() ? state.matchedLocation : state.path;
    const bool onLogin = matched == login;
    // While loading, "/login" gets past this line but matches neither rule below, so it stays put
    // too.
    if ((phase == SessionPhase::loading || phase == SessionPhase::unavailable) && !onLogin)
        return {};
    const bool signedIn = phase == SessionPhase::signedIn;
    if (!signedIn && !onLogin && !matched.startsWith(QStringLiteral("/shared/"))) {
        // Signed out on "/chats/7", the verdict is "/login" with "/chats/7" to store; on "/boards"
        // an older pending link is left alone.
        if (state.location != login && state.location != boards)
            return {login, RedirectDecision::Pending::store, state.location};
        return {login};
    }
    if (signedIn && onLogin) {
        if (!pending)
            return {boards};
        return {*pending, RedirectDecision::Pending::clear};
    }
    return {};
}

} // namespace qm
