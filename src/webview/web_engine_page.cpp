// The embedded web page on the desktop's web engine: the module the app loads
// the first time a page is shown (see shared/web/web_page.h).

#include "shared/web/web_page.h"

#include <QPointer>
#include <QWebEngineCookieStore>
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

// Keeps the view on the page's own origin: another host opens outside.
class OriginPage : public QWebEnginePage {
public:
    OriginPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    QUrl origin;
    std::function<void(const QUrl&)> foreign;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame || origin.isEmpty())
            return true;
        const bool same = url.scheme() == origin.scheme() && url.host() == origin.host() && url.port() == origin.port();
        if (same)
            return true;
        if (foreign)
            foreign(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        // A link that asks for a new window opens outside as well.
        auto* probe = new QWebEnginePage(this);
        connect(probe, &QWebEnginePage::urlChanged, this, [this, probe](const QUrl& url) {
            if (foreign)
                foreign(url);
            probe->deleteLater();
        });
        return probe;
    }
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
        page_->foreign = [this](const QUrl& url) {
            if (onForeignLink)
                onForeignLink(url);
        };
        QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int p) {
            if (onProgress)
                onProgress(p);
        });
        QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            if (onFinished)
                onFinished(ok, ok ? QString() : QStringLiteral("La página no se pudo cargar."));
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
