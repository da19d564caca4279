/*
 * Embeds the board's quotation page in a web view and keeps a thin progress bar and an error view
 * in step with it. The first show event queues start, which creates the page, wires its callbacks
 * and calls load; load hands over the session's cookies and then opens the URL. Callbacks,
 * failures and reloads change only loading_, percent_ and error_, and showState turns those fields
 * into what is visible. Opening the outside site in the browser is a separate path that leaves
 * this state alone.
 */
#include "features/boards/screens/propuestas_screen.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/cookie_jar.h"
#include "features/boards/screens/row_page.h"
#include "shared/media/html_links.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/web/web_page.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qm::boards {

namespace {

const QString kCannotOpen = QStringLiteral("No se pudo abrir el cotizador.");

// The buttons carry only an icon, so the tooltip text doubles as the accessible name.
QToolButton* barButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, theme::currentTheme().colors.onSurface));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

QUrl proposalsSiteUrl()
{
    // A variable that is set but empty counts as not set and gives the built-in address.
    const QString custom = qEnvironmentVariable("QM_PROPOSALS_SITE");
    return QUrl(custom.isEmpty() ? QStringLiteral("https://propuestas.quelmar.app/") : custom);
}

// For example, 45 gives {true, 45}, while 0 and 100 both give {false, 0}, the busy look.
ProgressLook progressLook(int percent)
{
    if (percent >= 1 && percent <= 99)
        return {true, percent};
    return {false, 0};
}

PropuestasScreen::PropuestasScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Propuestas"), [this] { popFromPage(this); });
    reload_ = barButton(ui::Icon::refresh, QStringLiteral("Recargar"), frame_);
    connect(reload_, &QToolButton::clicked, this, [this] { reload(); });
    frame_->addAction(reload_);
    browser_ = barButton(ui::Icon::link, QStringLiteral("Abrir en el navegador (sin los datos del comercial precargados)"),
                         frame_);
    connect(browser_, &QToolButton::clicked, this, [this] { openExternal(); });
    frame_->addAction(browser_);

    // The information strip and, under it, the load's thin bar.
    auto* top = new QWidget(frame_);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    auto* strip = new QWidget(top);
    strip->setObjectName(QStringLiteral("propuestasInfo"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, t.colors.surfaceContainerHighest);
    strip->setPalette(pal);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(new ui::IconView(ui::Icon::infoOutline, 16, t.colors.onSurfaceVariant, strip));
    row->addWidget(ui::plainText(QStringLiteral("Para descargar el PDF usa «Abrir en el navegador»"),
                                 t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, strip, true),
                   1);
    topLayout->addWidget(strip);
    progress_ = new QProgressBar(top);
    progress_->setObjectName(QStringLiteral("propuestasProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    topLayout->addWidget(progress_);
    frame_->setSubheader(top);
    frame_->showLoading();
    // loading_ starts as true and percent_ as 0, so the bar is busy from the outset, before any
    // page exists.
    showState();
}

// Defined here because the header only forward-declares WebPage, and destroying the unique_ptr
// needs the complete type.
PropuestasScreen::~PropuestasScreen() = default;

// Nothing is watched: the client and the cookie jar are read from the container at the moment a
// load needs them.
void PropuestasScreen::rebuild() {}

void PropuestasScreen::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    // The page starts once it is on screen under its scope (the cookies come
    // from the session's jar), never while the route is only being built.
    if (!started_) {
        // Set before the timer fires, so a second show event in between cannot queue another
        // start.
        started_ = true;
        // The zero timer lets the show event finish first. With the screen as its context object,
        // Qt drops the call if the screen is destroyed before then.
        QTimer::singleShot(0, this, [this] { start(); });
    }
}

// Without a container or an API client the result is an empty URL, which is not valid; load relies
// on that to report the missing session.
QUrl PropuestasScreen::pageUrl() const
{
    state::Container* c = container();
    ApiClient* api = c ? c->read(apiClientProvider) : nullptr;
    if (!api)
        return {};
    return api->baseUrl().resolved(QUrl(apiPath("/boards/", boardId_, "/propuestas/cotizador")));
}

// Null until start has created the page, and still null if creating it threw.
QWidget* PropuestasScreen::webView() const
{
    return page_ ? page_->widget() : nullptr;
}

void PropuestasScreen::start()
{
    try {
        page_ = web::createWebPage(this);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    // The page's callbacks hold a guarded pointer instead of the bare screen, so a late report
    // after the screen is gone does nothing.
    const QPointer<PropuestasScreen> self(this);
    page_->onProgress = [self](int percent) {
        if (self)
            self->setProgress(percent);
    };
    page_->onFinished = [self](bool ok, const QString& error) {
        if (!self)
            return;
        if (!ok) {
            self->fail(error);
            return;
        }
        self->loading_ = false;
        self->showState();
    };
    page_->onForeignLink = [](const QUrl& url) { openHtmlUrl(url.toString()); };
    frame_->setContent(page_->widget());
    // The callbacks and the content widget are in place before this first load, so none of its
    // reports are missed.
    load(true);
}

void PropuestasScreen::reload()
{
    load(false);
}

void PropuestasScreen::load(bool initial)
{
    if (!page_)
        return;
    // The first load finds these fields at their initial values. A later one has to reset them,
    // above all error_, since showState would otherwise go on showing the old failure.
    if (!initial) {
        loading_ = true;
        error_.reset();
        percent_ = 0;
    }
    const QUrl url = pageUrl();
    state::Container* c = container();
    PersistentCookieJar* jar = c ? c->read(cookieJarProvider) : nullptr;
    if (!url.isValid() || !jar) {
        fail(QStringLiteral("La sesión no está disponible."));
        return;
    }
    // Cookies go in before the load, so that the first request can already carry the session.
    page_->setCookies(jar->cookiesForUrl(url), url);
    page_->load(url);
    showState();
}

// The cause goes on a second line under the fixed sentence: without a session the text is "No se
// pudo abrir el cotizador." followed by "La sesión no está disponible."
void PropuestasScreen::fail(const QString& cause)
{
    loading_ = false;
    error_ = kCannotOpen + QLatin1Char('\n') + cause;
    showState();
}

void PropuestasScreen::setProgress(int percent)
{
    percent_ = percent;
    showState();
}

// Derives the whole view from the fields, so it can be called after any change and in any order.
// An error wins over an existing page, and an existing page wins over the loading view.
void PropuestasScreen::showState()
{
    progress_->setVisible(loading_ && !error_);
    const ProgressLook look = progressLook(percent_);
    // The range comes before the value because QProgressBar ignores a value outside its range. At
    // 40 percent this gives 0..100 with value 40; at 0 the range 0..0 makes the bar run as busy.
    progress_->setRange(0, look.determinate ? 100 : 0);
    progress_->setValue(look.value);
    if (error_) {
        // The frame keeps this retry function, hence the guarded pointer here too.
        const QPointer<PropuestasScreen> self(this);
        frame_->showError(*error_, [self] {
            if (self)
                self->reload();
        });
    } else if (page_) {
        frame_->showContent();
    } else {
        frame_->showLoading();
    }
}

QCoro::Task<void> PropuestasScreen::openExternal()
{
    // The screen may be destroyed while the coroutine is suspended, so it is checked again before
    // the snack bar is shown on it.
    const QPointer<PropuestasScreen> self(this);
    const bool opened = co_await openHtmlUrl(proposalsSiteUrl().toString());
    if (!opened && self)
        showErrorSnack(self, QStringLiteral("No se pudo abrir el navegador"));
}

} // namespace qm::boards
