#ifndef QM_PLUGINS_URL_LAUNCHER_H
#define QM_PLUGINS_URL_LAUNCHER_H

/* URL launching: opens http, https, mailto and tel addresses with the desktop's handler. Channel "quelmar/url_launcher". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void UrlLauncherPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
