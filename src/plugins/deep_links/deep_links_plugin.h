#ifndef QM_PLUGINS_DEEP_LINKS_H
#define QM_PLUGINS_DEEP_LINKS_H

/* Deep links: the links of the application's URL scheme the program was started with. Channel "quelmar/deep_links". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void DeepLinksPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
