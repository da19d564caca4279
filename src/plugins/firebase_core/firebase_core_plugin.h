#ifndef QM_PLUGINS_FIREBASE_CORE_H
#define QM_PLUGINS_FIREBASE_CORE_H

/* Firebase core, linked into the program: its registration entry is the program's one exported function. There is no Firebase on this desktop: every call answers that the service is unavailable, so push stays inert. Channel "quelmar/firebase_core". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PROGRAM_API void FirebaseCorePluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
