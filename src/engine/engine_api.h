#ifndef QM_ENGINE_ENGINE_API_H
#define QM_ENGINE_ENGINE_API_H

/* The engine embedding interface: what the program calls to start the engine
 * that runs the application code library inside its window. Plain C.
 *
 * Window handles are given and returned as void* (an HWND on Windows; on this
 * desktop the window's QWidget); a monitor handle likewise (an HMONITOR; here
 * the QScreen). Everything runs on the UI thread. */

#include "engine/app_host.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(_WIN32)
#define QM_EXPORT __declspec(dllexport)
#define QM_IMPORT __declspec(dllimport)
#else
#define QM_EXPORT __attribute__((visibility("default")))
#define QM_IMPORT
#endif

/* A plugin library exports its registration entry; the program exports the
 * entry of the plugin linked into it. */
#if defined(QM_BUILDING_PLUGIN)
#define QM_PLUGIN_API QM_EXPORT
#else
#define QM_PLUGIN_API QM_IMPORT
#endif
#define QM_PROGRAM_API QM_EXPORT

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmEngine* QmEngineRef;
typedef struct QmViewController* QmViewControllerRef;
typedef struct QmView* QmViewRef;
typedef struct QmPluginRegistrar* QmPluginRegistrarRef;

/* What the view shows before the application runs: a page of one colour
 * with a picture centred on it and, below the picture, the start of a turning
 * arc (three quarters of a circle from three o'clock). Drawn by the engine
 * alone, it lets the window appear before the application library is loaded;
 * made to look as the application's own first frame, which then takes its
 * place. Sizes are logical pixels. */
typedef struct {
    size_t struct_size;
    uint32_t background; /* 0xAARRGGBB */
    /* A PNG, drawn image_size square; null or unreadable: no picture. */
    const wchar_t* image_path;
    int image_size;
    /* Between the picture and the arc. */
    int gap;
    int arc_diameter;
    double arc_stroke;
    uint32_t arc_color; /* 0xAARRGGBB */
} QmLaunchScreen;

/* What the engine is started with. Relative paths are resolved against the
 * folder of the running program, never the working directory; either path
 * separator is accepted. */
typedef struct {
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    const wchar_t* app_library_path;
    /* Name of the application entry; null or empty runs the default entry. */
    const char* entrypoint;
    int entrypoint_argc;
    /* No array when there are no arguments. */
    const char** entrypoint_argv;
    /* Start options; 0 takes the engine's defaults. */
    int render_option;
    int thread_option;
    /* Null: the application library is loaded here and the application starts
     * inside QmViewControllerCreate. Given: the engine only checks that the
     * library exists; the view shows the launch screen, and the library is
     * loaded and the application started once that frame has been drawn and
     * the view's window has shown it (or at once, on a later turn, when that
     * window stays hidden). */
    const QmLaunchScreen* launch_screen;
} QmEngineProperties;

/* Whether the engine handled a top-level window message, and its result. */
typedef bool (*QmWindowProcDelegate)(void* window, unsigned message, uintptr_t wparam, intptr_t lparam,
                                     void* user_data, intptr_t* result);
typedef void (*QmVoidCallback)(void* user_data);

/* The DPI of a monitor, 96 meaning 100 %. */
unsigned QmEngineGetMonitorDpi(void* monitor);
/* Makes the engine's own output follow reopened standard streams. */
void QmEngineResyncOutputStreams(void);

/* Creates an engine: checks the project and loads the application library.
 * Null, with a clear line on standard error, when that fails. */
QmEngineRef QmEngineCreate(const QmEngineProperties* properties);
/* Destroys an engine that was not given to a view controller. */
void QmEngineDestroy(QmEngineRef engine);
/* The last failure of QmEngineCreate or QmViewControllerCreate, for messages. */
const char* QmEngineLastError(void);

QmMessengerRef QmEngineGetMessenger(QmEngineRef engine);
QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef engine, const char* plugin_name);
void QmEngineSetNextFrameCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data);
/* With a launch screen: called when the application then fails to start (its
 * library cannot be loaded, its entry is missing or fails), after the failure
 * was written to standard error and QmEngineLastError gives it. */
void QmEngineSetStartFailureCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data);
/* With a launch screen: called once, right before the library is loaded and
 * the application started (the launch screen is on the screen by then); the
 * program registers its plugins there, out of the way of the first frame. */
void QmEngineSetWillStartCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data);
/* Whether the application has started in the engine's view. */
bool QmEngineApplicationStarted(QmEngineRef engine);
void QmEngineReloadSystemFonts(QmEngineRef engine);
/* Offers a message of the top-level window to the engine first; true when it
 * handled it, with its result. */
bool QmEngineHandleTopLevelWindowMessage(QmEngineRef engine, void* window, unsigned message, uintptr_t wparam,
                                         intptr_t lparam, intptr_t* result);

/* Creates the view of size width x height (physical pixels) for the engine,
 * whose ownership passes to the controller (also on failure), and starts the
 * application code in it (with a launch screen: shows that, and starts the
 * application later). Null on failure. */
QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engine);
/* Destroys the view and the engine. */
void QmViewControllerDestroy(QmViewControllerRef controller);
QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller);
QmViewRef QmViewControllerGetView(QmViewControllerRef controller);
/* Asks for a frame soon. */
void QmViewControllerForceRedraw(QmViewControllerRef controller);
/* The view's native window, to be made a child of the program's window. */
void* QmViewGetNativeWindow(QmViewRef view);

/* Messenger: named channels between the application code and the plugins. */
bool QmMessengerSend(QmMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size,
                     QmBinaryReply reply, void* user_data);
void QmMessengerSendResponse(QmMessengerRef messenger, const QmMessageResponseHandle* handle, const uint8_t* data,
                             size_t data_size);
void QmMessengerSetCallback(QmMessengerRef messenger, const char* channel, QmMessageCallback callback,
                            void* user_data);
/* Hands a message that a handler received on to the handler its channel has
 * now (one that the handler set, as a plugin registered on its first call
 * does); a channel without one answers it with nothing. */
void QmMessengerForward(QmMessengerRef messenger, const QmMessage* message);

/* Plugin registrar: what a plugin's registration entry is given. */
QmMessengerRef QmPluginRegistrarGetMessenger(QmPluginRegistrarRef registrar);
QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef registrar);
/* The words the application was started with (argc and argv of the entry). */
int QmPluginRegistrarGetArguments(QmPluginRegistrarRef registrar, const char* const** argv);
void QmPluginRegistrarRegisterTopLevelWindowProcDelegate(QmPluginRegistrarRef registrar,
                                                         QmWindowProcDelegate delegate, void* user_data);
/* Called when the engine ends, in the reverse order of registration. */
void QmPluginRegistrarAddDestructionHandler(QmPluginRegistrarRef registrar, QmVoidCallback handler,
                                            void* user_data);

#ifdef __cplusplus
}
#endif

#endif
