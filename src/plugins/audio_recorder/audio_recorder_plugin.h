#ifndef QM_PLUGINS_AUDIO_RECORDER_H
#define QM_PLUGINS_AUDIO_RECORDER_H

/* Audio recording for voice notes. Channel "quelmar/audio_recorder"; AAC-LC voice notes from the microphone on QtMultimedia (see audio_recorder_plugin.cpp for its methods). */

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void AudioRecorderPluginRegister(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
