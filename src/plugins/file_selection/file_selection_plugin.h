#ifndef QM_PLUGINS_FILE_SELECTION_H
#define QM_PLUGINS_FILE_SELECTION_H

/* File selection: choosing files to attach or upload, and where to save one. Channel "quelmar/file_selection". */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void FileSelectionPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
