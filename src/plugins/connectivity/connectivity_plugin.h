#ifndef QM_PLUGINS_CONNECTIVITY_H
#define QM_PLUGINS_CONNECTIVITY_H

/* Connectivity: whether the device has a network. Channel "quelmar/connectivity", events on "quelmar/connectivity/status". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void ConnectivityPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
