#pragma once

// An embedded web page. The web engine is heavy, so it lives in a module of
// its own ("webview" beside the app library) that is loaded the first time a
// page is made, never at start-up; without the module (or the engine) making
// a page fails with a text that says so, and the caller shows its error state.

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace qm::web {

class WebPage {
public:
    virtual ~WebPage() = default;

    // The view, owned by the page's parent.
    virtual QWidget* widget() const = 0;
    // Hands cookies to the view's store for `origin`'s host only (the flags
    // Secure and HttpOnly kept), before the page is asked for.
    virtual void setCookies(const QList<QNetworkCookie>& cookies, const QUrl& origin) = 0;
    // Loads `url`. The view stays on that origin: an address elsewhere never
    // loads and leaves the page as it is; an http(s) one that the user's click
    // or key press in the view led to (a link, one opening a new window
    // included) goes to `onForeignLink`, once per gesture. Page script alone
    // sends nothing there.
    virtual void load(const QUrl& url) = 0;

    std::function<void(int percent)> onProgress;
    // The end of a load of the page's origin: ok, or the error's text (a
    // refused navigation elsewhere is no failed load).
    std::function<void(bool ok, const QString& error)> onFinished;
    std::function<void(const QUrl& url)> onForeignLink;
};

// Makes a page whose view is a child of `parent`. Throws std::runtime_error
// naming the cause when the module or the web engine is not there.
std::unique_ptr<WebPage> createWebPage(QWidget* parent);

// The module's file that createWebPage loads (QM_WEBVIEW_MODULE, when set,
// names another: tests use it to stand for a machine without the engine).
QString webPageModulePath();

} // namespace qm::web

// The module's one entry.
extern "C" {
using QmCreateWebPage = qm::web::WebPage* (*)(QWidget* parent);
}
