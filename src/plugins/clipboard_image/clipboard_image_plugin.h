#ifndef QM_PLUGINS_CLIPBOARD_IMAGE_H
#define QM_PLUGINS_CLIPBOARD_IMAGE_H

/* Clipboard images: the image on the clipboard as a PNG file, for pasting. Channel "quelmar/clipboard_image". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void ClipboardImagePluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
