#ifndef QM_ENGINE_APP_HOST_H
#define QM_ENGINE_APP_HOST_H

/* The boundary between the engine and the application code library: what the
 * engine hands the library's one exported entry. Plain C, so both sides may be
 * built apart. Everything the application reaches of the program goes through
 * the messenger's named channels.
 *
 * Messages are bytes. The encoding used on every channel of this program is
 * the JSON envelope of engine/message_codec.h; an empty reply means that no
 * handler answered the call (the "missing plugin" answer). */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmMessenger* QmMessengerRef;
typedef struct QmMessageResponseHandle QmMessageResponseHandle;

/* One message that reached a handler. The response handle must be answered
 * exactly once with QmMessengerSendResponse (or the host's respond). */
typedef struct {
    size_t struct_size;
    const char* channel;
    const uint8_t* message;
    size_t message_size;
    const QmMessageResponseHandle* response_handle;
} QmMessage;

typedef void (*QmMessageCallback)(QmMessengerRef messenger, const QmMessage* message, void* user_data);
/* The answer to a sent message; always called once, later, on the UI thread. */
typedef void (*QmBinaryReply)(const uint8_t* reply, size_t reply_size, void* user_data);

typedef struct {
    size_t struct_size;
    /* The QWidget (a QWidget*) the application builds its root widget into. */
    void* root_view;
    QmMessengerRef messenger;
    /* Sends a message on a channel; the reply arrives later through reply
     * (which may be null). False when the messenger is gone. */
    bool (*send)(QmMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size,
                 QmBinaryReply reply, void* user_data);
    /* Answers a message received by a handler. */
    void (*respond)(QmMessengerRef messenger, const QmMessageResponseHandle* handle, const uint8_t* data,
                    size_t data_size);
    /* Sets (or with a null callback removes) the handler of a channel. */
    void (*set_handler)(QmMessengerRef messenger, const char* channel, QmMessageCallback callback,
                        void* user_data);
} QmAppHost;

/* The application library's one exported entry: given the host and the
 * command-line words after the program path (argv has argc entries and a
 * final null). It builds the application into host->root_view and returns at
 * once, 0 when the application started. The program's message loop drives it
 * afterwards. */
typedef int (*QmAppEntry)(const QmAppHost* host, int argc, char** argv);

#define QM_APP_ENTRY_SYMBOL "quelmar_app_main"

#ifdef __cplusplus
}
#endif

#endif
