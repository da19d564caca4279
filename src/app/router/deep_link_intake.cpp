/*
 * Takes links from the source and goes to their location, stores it as pending, or holds it back
 * behind an open dialog or sheet. A held location is tried again through open() once the blocker
 * hides or is destroyed, so the session and any other modal are checked afresh. A pending one is
 * taken up by the container listener or by a call from outside. Both delayed paths run from a zero
 * timer and test their conditions again at that point.
 */
#include "app/router/deep_link_intake.h"

#include "app/router/deep_link_source.h"
#include "core/router/deep_links.h"
#include "core/router/pending_deep_link_provider.h"
#include "framework/log/log.h"
#include "framework/routing/router.h"
#include "shared/widgets/bottom_sheet.h"

#include <QApplication>

#include <QTimer>

namespace qm {

namespace {
bool g_initialLinkHandled = false;

// What the user is answering now: the open modal dialog, else a sheet shown
// over one of the app's windows.
QWidget* openModal()
{
    if (QWidget* dialog = QApplication::activeModalWidget())
        return dialog;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (ui::BottomSheet* sheet = ui::BottomSheet::current(top))
                return sheet;
    return nullptr;
}
} // namespace

DeepLinkIntake::DeepLinkIntake(state::Container& container, DeepLinkSource* source, Session session, QObject* parent)
    : QObject(parent)
    , container_(container)
    , source_(source)
    , session_(std::move(session))
{
}

void DeepLinkIntake::forgetInitialLinkHandled()
{
    g_initialLinkHandled = false;
}

void DeepLinkIntake::start()
{
    // The flag is shared by the process and set before the coroutine starts, so a later intake
    // skips the launching link even while this one is still reading it. An intake without a source
    // leaves it unset.
    if (!g_initialLinkHandled && source_) {
        g_initialLinkHandled = true;
        handleInitialLink(QPointer<DeepLinkIntake>(this), source_);
    }
    if (source_)
        connect(source_, &DeepLinkSource::linkArrived, this, &DeepLinkIntake::handleDeepLink);
    QPointer<DeepLinkIntake> self(this);
    pendingWatch_ = container_.listen(pendingDeepLinkProvider,
        [self](const std::optional<std::optional<QString>>&, const std::optional<QString>& next) {
            // An empty next, as after clear(), has nothing to open.
            if (self && next && self->session_.signedIn())
                self->consumePendingDeepLink();
        });
}

// Static, with guarded pointers, because the intake may be gone by the time the link is read; self
// is tested after the wait.
QCoro::Task<void> DeepLinkIntake::handleInitialLink(QPointer<DeepLinkIntake> self, QPointer<DeepLinkSource> source)
{
    std::optional<QString> link;
    try {
        link = co_await source->initialLink();
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("deeplink"), QStringLiteral("launching link not read: ") + QString::fromUtf8(e.what()));
    }
    if (self && link)
        self->handleDeepLink(*link);
}

void DeepLinkIntake::handleDeepLink(const QString& link)
{
    const std::optional<QUrl> uri = parseLink(link);
    const std::optional<QString> location = uri ? extractPath(*uri) : std::nullopt;
    if (!location)
        return;
    open(*location);
}

void DeepLinkIntake::open(const QString& location)
{
    if (!session_.signedIn()) {
        container_.notifier(pendingDeepLinkProvider).set(location);
        return;
    }
    if (QWidget* modal = openModal()) {
        waiting_ = location;
        // A second link behind the same modal only replaces waiting_; the filter and the
        // connection are already in place.
        if (blocker_ != modal) {
            if (blocker_)
                blocker_->removeEventFilter(this);
            blocker_ = modal;
            modal->installEventFilter(this);
            connect(modal, &QObject::destroyed, this, &DeepLinkIntake::openWaitingLater, Qt::UniqueConnection);
        }
        return;
    }
    waiting_.reset();
    if (routing::Router* router = session_.router())
        router->go(location);
}

bool DeepLinkIntake::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == blocker_ && event->type() == QEvent::Hide)
        openWaitingLater();
    return QObject::eventFilter(watched, event);
}

// After the turn that closes the dialog or sheet (it may still count as
// open within it); another one still open keeps the link waiting.
void DeepLinkIntake::openWaitingLater()
{
    QPointer<DeepLinkIntake> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->waiting_ || (self->blocker_ && self->blocker_->isVisible()))
            return;
        if (self->blocker_)
            self->blocker_->removeEventFilter(self);
        // Forgotten so that open() installs the filter again should the same widget be shown once
        // more.
        self->blocker_ = nullptr;
        // A copy, because open() takes a reference and resets waiting_ before it navigates.
        const QString location = *self->waiting_;
        self->open(location);
    });
}

void DeepLinkIntake::consumePendingDeepLink()
{
    const std::optional<QString> pending = container_.read(pendingDeepLinkProvider);
    if (!pending)
        return;
    QPointer<DeepLinkIntake> self(this);
    // Two calls may queue for one link, say from the stored link and from a new router; the first
    // clears it, so the second finds no match and stops.
    QTimer::singleShot(0, this, [self, expected = *pending] {
        if (!self)
            return;
        // A newer link stored meanwhile leads to its own consumption.
        if (self->container_.read(pendingDeepLinkProvider) != expected)
            return;
        self->container_.notifier(pendingDeepLinkProvider).clear();
        if (routing::Router* router = self->session_.router())
            router->go(expected);
        log::debug(QStringLiteral("push"), QStringLiteral("consumed pending deep link → ") + expected);
    });
}

} // namespace qm
