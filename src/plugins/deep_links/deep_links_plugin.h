#ifndef QM_PLUGINS_DEEP_LINKS_H
#define QM_PLUGINS_DEEP_LINKS_H

/* Deep links: the links of the application's URL scheme the program was started with (channel
 * "quelmar/deep_links"), and the links of later starts, as events on "quelmar/deep_links/links".
 * One program runs per user: a later start hands its words to the running one over a local
 * socket named for the user, and ends. */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void DeepLinksPluginRegister(QmPluginRegistrarRef registrar);

/* Called by the program before it makes its window: hands the launch words (after the program
 * path) to this user's running program, which raises its window and follows the link. True when
 * the running program took them; the program then ends with exit code 0. */
QM_PLUGIN_API bool DeepLinksHandOverToRunningInstance(int argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
