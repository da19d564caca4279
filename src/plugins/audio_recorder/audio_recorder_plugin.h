#ifndef QM_PLUGINS_AUDIO_RECORDER_H
#define QM_PLUGINS_AUDIO_RECORDER_H

/* Audio recording for voice notes. Channel "quelmar/audio_recorder"; its calls answer "not implemented" until the recorder is built. */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void AudioRecorderPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
