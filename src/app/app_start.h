#pragma once

#include "core/create_api_client.h"
#include "framework/state/container.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qm {

class TelmisApp;

struct StartOptions {
    // The program's arguments after its name ("--server URL" among them).
    QStringList arguments;
    // The view to build into (the engine's root view, which has a layout);
    // none: a window of the application's own.
    QWidget* host = nullptr;
    // The HTTP client's setup; an empty base address is chosen from the
    // arguments, the environment, the preferences or the built-in default.
    ApiClientSetup client;
};

// The root builder: for the current root container, a provider scope over
// it holding a new TelmisApp. A new container replaces the whole tree below
// the scope at once, so every view state under it starts afresh.
class AppRoot : public QWidget {
    Q_OBJECT
public:
    explicit AppRoot(QWidget* parent = nullptr);

    TelmisApp* app() const { return app_; }

private:
    void show(state::Container* container);

    QPointer<QWidget> scope_;
    TelmisApp* app_ = nullptr;
};

// Start-up, in order: the splash is mounted at once; then the HTTP client
// and its cookie jar are made (the jar's folder look-up may take a while),
// the process-wide objects, the first root container with their overrides,
// the AuthInterceptor made to follow the current container, the root builder
// in place of the splash, and last push initialisation, not awaited. The task
// ends once the root view is mounted; failures end on a screen that says why.
QCoro::Task<> startApplication(StartOptions options);

class DeepLinkSource;

// The links of this run: the launching link read from the start's arguments
// (or the deep-link plugin), and the links passed on while it runs. None
// before the start and after the stop.
DeepLinkSource* linkSource();

// Once the first face is on the screen: later starts of the program hand
// their links to this one from then on.
void listenForLaterStarts();

// The application's view (splash, root builder or failure screen), or none.
QWidget* applicationView();

// Keeps the client's AuthInterceptor (its first one) pointing at
// AppContainer::current(): set at once, and again whenever the current
// container changes to another one (a change to none leaves it as it was),
// for as long as the client lives.
void followCurrentContainer(ApiClient& client);

// Starts the push service of `container`: logs "cold start — push init
// begins" and awaits the push part; anything it still throws is logged as
// "[push] init skipped: ..." and goes no further.
QCoro::Task<> initPush(state::Container* container);

// Ends the application: the view, then every root container, then the HTTP
// client and its jar. Called when Qt's event loop is about to end, else at the
// latest first thing in the application object's destructor (the program runs
// a message loop of its own), so that everything goes while Qt still runs; and
// between tests.
void stopApplication();

// Hands back to the system what the start used and no screen needs any more:
// the decoded app icon, and the pages of the heap that the start freed (the
// first sign-in form when the check did not end on the sign-in page, the
// splash, what the first layouts allocated), which the allocator would
// otherwise keep. Run once the first screen after the session check is on the
// screen.
void releaseStartMemory();

} // namespace qm
