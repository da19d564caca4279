#ifndef QM_PLUGINS_SHARE_H
#define QM_PLUGINS_SHARE_H

/* Sharing: the desktop's nearest equivalent of a share sheet (files are shown in their folder, text is copied). Channel "quelmar/share". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void SharePluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
