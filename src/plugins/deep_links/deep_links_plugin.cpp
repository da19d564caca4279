#include "plugins/deep_links/deep_links_plugin.h"

#include "plugins/common/plugin_channel.h"
#include "plugins/common/companion_library.h"
#include "plugins/deep_links/link_names.h"

#include <QUrl>

#include <QApplication>
#include <QWidget>

#include <memory>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The socket's side on Qt Network (socket/link_handover).
const QString kSocketLibrary = QStringLiteral("deep_links_socket");

// A launch word is a link when it is an absolute address of the application's
// own scheme or of the web; what it points at is checked by the router.
bool isLink(const QString& word)
{
    const QUrl url(word, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("telmis"))
        return true;
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

// The first link among launch words. "--server URL" names the server the
// application talks to: its address is no link to open.
QString firstLink(const QStringList& words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("--server")) {
            ++i;
            continue;
        }
        if (isLink(word))
            return word;
    }
    return {};
}

QStringList wordsOf(int argc, const char* const* argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    return words;
}

class DeepLinksPlugin {
public:
    explicit DeepLinksPlugin(QmPluginRegistrarRef registrar)
        : registrar_(registrar)
        , channel_(registrar, qm::engine::channel::kDeepLinks,
                   [this](const auto& call, const auto& result) { handle(call, result); })
    {
        const char* const* argv = nullptr;
        const int argc = QmPluginRegistrarGetArguments(registrar, &argv);
        initial_ = firstLink(wordsOf(argc, argv));
    }

private:
    // Later starts of the program hand their links to this one from the
    // moment the application asks for them ("listen", once its first screen
    // is drawn): the socket's side brings Qt Network, which the first screen
    // does not need.
    void listen()
    {
        if (listener_)
            return;
        const auto make = reinterpret_cast<QmLinksMakeListener>(
            qm::plugins::companionEntry(kSocketLibrary, "quelmar_links_make_listener", nullptr));
        if (!make)
            return;
        listener_.reset(make());
        listener_->onArrived = [this](const QStringList& words) { arrived(words); };
        listener_->listen();
    }

    // A later start: this window comes to the front and its link, if any, is
    // the application's to follow.
    void arrived(const QStringList& words)
    {
        raiseWindow();
        const QString link = firstLink(words);
        if (!link.isEmpty())
            channel_.sendEvent(qm::engine::channel::kDeepLinksArrived, link);
    }

    void raiseWindow()
    {
#if defined(_WIN32)
        QmViewRef view = QmPluginRegistrarGetView(registrar_);
        if (!view)
            return;
        HWND window = ::GetAncestor(static_cast<HWND>(QmViewGetNativeWindow(view)), GA_ROOT);
        if (!window)
            return;
        if (::IsIconic(window))
            ::ShowWindow(window, SW_RESTORE);
        // A dialog open over the window comes with it and keeps the keys.
        HWND front = ::GetLastActivePopup(window);
        ::SetForegroundWindow(front ? front : window);
#else
        QWidget* window = channel_.window();
        if (!window)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        // A modal dialog open over the window stays above it and keeps the
        // keys: raised alone, the window would hide the dialog it waits for.
        QWidget* front = window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window && top->isVisible() && top->isModal() && top->parentWidget()
                && top->parentWidget()->window() == window)
                top->raise();
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            modal->raise();
            front = modal;
        }
        front->activateWindow();
#endif
    }

    void handle(const qm::engine::codec::MethodCall& call, const qm::plugins::MethodResult& result)
    {
        if (call.method == QLatin1String("getInitialLink")) {
            result.success(initial_.isEmpty() ? QJsonValue() : QJsonValue(initial_));
            return;
        }
        if (call.method == QLatin1String("listen")) {
            listen();
            result.success(QJsonValue());
            return;
        }
        result.notImplemented();
    }

    QmPluginRegistrarRef registrar_;
    qm::plugins::PluginChannel channel_;
    QString initial_;
    std::unique_ptr<qm::plugins::links::LinkListener> listener_;
};

} // namespace

bool DeepLinksHandOverToRunningInstance(int argc, const char* const* argv)
{
#if defined(_WIN32)
    // Lets the running program bring its window to the front.
    ::AllowSetForegroundWindow(ASFW_ANY);
#endif
    // No program listens: nothing to hand over, and no need of the socket
    // library (nor of Qt Network) before the window.
    if (!qm::plugins::links::mayBeListening())
        return false;
    const auto handOver = reinterpret_cast<QmLinksHandOver>(
        qm::plugins::companionEntry(kSocketLibrary, "quelmar_links_hand_over", nullptr));
    const QStringList words = wordsOf(argc, argv);
    return handOver && handOver(&words, 3000);
}

void DeepLinksPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<DeepLinksPlugin>(registrar));
}
