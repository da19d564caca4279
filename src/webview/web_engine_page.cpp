// The embedded web page on the desktop's web engine: the module the app loads
// the first time a page is shown (see shared/web/web_page.h).

#include "shared/web/web_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace qm::web {

namespace {

// How long after the user's click or key press the page may send one
// outside address to the browser (as browsers let a page open one window per
// gesture).
constexpr qint64 kGestureMs = 5000;

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Keeps the view on the page's own origin. An address elsewhere never loads:
// when the user has just clicked or pressed a key in the view and it is an
// http(s) address, it goes to `outside` (the browser), once per gesture;
// page script alone opens nothing.
class OriginPage : public QWebEnginePage {
public:
    OriginPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
    {
        // A new window only on the user's gesture, as the engine decides it.
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }

    QUrl origin;
    std::function<void(const QUrl&)> outside;

    bool onOrigin(const QUrl& url) const
    {
        return url.scheme() == origin.scheme() && url.host() == origin.host() && url.port() == origin.port();
    }
    void noteGesture() { gesture_.start(); }
    // An address that leaves the page: to the browser if a gesture allows it.
    void leave(const QUrl& url)
    {
        const bool gestured = gesture_.isValid() && gesture_.elapsed() <= kGestureMs;
        if (!gestured || !isWebAddress(url))
            return;
        gesture_.invalidate();
        if (outside)
            outside(url);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame || origin.isEmpty() || onOrigin(url))
            return true;
        leave(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override;

private:
    QElapsedTimer gesture_;
};

// The page of a link that asks for a new window: made in the same profile
// (the engine refuses one of another), it never loads; its first address
// leaves as any outside address does.
class NewWindowProbe : public QWebEnginePage {
public:
    NewWindowProbe(OriginPage* owner) : QWebEnginePage(owner->profile(), owner), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return false;
        if (!used_ && owner_)
            owner_->leave(url);
        used_ = true;
        deleteLater();
        return false;
    }

private:
    QPointer<OriginPage> owner_;
    bool used_ = false;
};

QWebEnginePage* OriginPage::createWindow(WebWindowType)
{
    return new NewWindowProbe(this);
}

// Notes the user's clicks and key presses in the view, the gestures that let
// the page send an address to the browser.
class GestureWatch : public QObject {
public:
    GestureWatch(QWidget* view, OriginPage* page) : QObject(view), view_(view), page_(page)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (auto* w = qobject_cast<QWidget*>(watched); w && view_ && page_ && (w == view_ || view_->isAncestorOf(w)))
                page_->noteGesture();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
    QPointer<OriginPage> page_;
};

class EnginePage final : public WebPage {
public:
    explicit EnginePage(QWidget* parent)
    {
        // An off-the-record profile: the session's cookies live as long as the
        // page and are never written to disk.
        profile_ = new QWebEngineProfile(parent);
        view_ = new QWebEngineView(parent);
        page_ = new OriginPage(profile_, view_);
        view_->setPage(page_);
        page_->outside = [this](const QUrl& url) {
            if (onForeignLink)
                onForeignLink(url);
        };
        new GestureWatch(view_, page_);
        QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int p) {
            if (onProgress)
                onProgress(p);
        });
        QObject::connect(page_, &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
            if (!onFinished)
                return;
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                onFinished(true, QString());
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                // A navigation refused for leaving the page's origin ends as
                // a failed load, though the page shown stayed as it was.
                if (!page_->origin.isEmpty() && !page_->onOrigin(info.url()))
                    break;
                onFinished(false, QStringLiteral("La página no se pudo cargar."));
                break;
            case QWebEngineLoadingInfo::LoadStartedStatus:
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                // Stopped: replaced by a newer load, which reports its own end.
                break;
            }
        });
    }
    ~EnginePage() override
    {
        // The view (with its page) goes before the profile it uses; either may
        // already have gone with their parent.
        delete view_.data();
        delete profile_.data();
    }

    QWidget* widget() const override { return view_; }

    void setCookies(const QList<QNetworkCookie>& cookies, const QUrl& origin) override
    {
        QWebEngineCookieStore* store = profile_->cookieStore();
        for (QNetworkCookie cookie : cookies) {
            // Only the page's host receives them, whatever domain they name.
            cookie.setDomain(QString());
            store->setCookie(cookie, origin);
        }
    }

    void load(const QUrl& url) override
    {
        page_->origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        page_->load(url);
    }

private:
    QPointer<QWebEngineProfile> profile_;
    QPointer<QWebEngineView> view_;
    OriginPage* page_ = nullptr;
};

} // namespace

} // namespace qm::web

extern "C" Q_DECL_EXPORT qm::web::WebPage* qm_create_web_page(QWidget* parent)
{
#if defined(Q_OS_UNIX)
    // The engine refuses to start as root with its sandbox on (CI and
    // containers run so); an ordinary user keeps the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    try {
        return new qm::web::EnginePage(parent);
    } catch (...) {
        return nullptr;
    }
}
