#include "framework/state/consumer_widget.h"

#include <QEvent>
#include <QMetaObject>

namespace qm::state {

ConsumerWidget::ConsumerWidget(QWidget* parent) : QWidget(parent)
{
    attachScope();
    scheduleRebuild();
}

ConsumerWidget::~ConsumerWidget()
{
    nextSubscriptions_.clear();
    subscriptions_.clear();
}

Container* ConsumerWidget::container() const
{
    return scope_ ? scope_->container() : nullptr;
}

Container& ConsumerWidget::requireContainer() const
{
    auto* c = container();
    if (!c) {
        throw ProviderError(metaObject()->className(),
                            QStringLiteral("%1 has no ProviderScope above it").arg(metaObject()->className()));
    }
    return *c;
}

void ConsumerWidget::hold(Subscription subscription)
{
    (inRebuild_ ? nextSubscriptions_ : subscriptions_).push_back(std::move(subscription));
}

void ConsumerWidget::attachScope()
{
    auto* scope = ProviderScope::of(this);
    if (scope == scope_) {
        return;
    }
    if (scopeConnection_) {
        disconnect(scopeConnection_);
    }
    subscriptions_.clear();
    scope_ = scope;
    if (scope_) {
        scopeConnection_ = connect(scope_, &ProviderScope::containerChanged, this, [this] {
            subscriptions_.clear();
            scheduleRebuild();
        });
    }
}

void ConsumerWidget::scheduleRebuild()
{
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (scheduled_) {
                runRebuild();
            }
        },
        Qt::QueuedConnection);
}

void ConsumerWidget::rebuildNow()
{
    runRebuild();
}

void ConsumerWidget::runRebuild()
{
    scheduled_ = false;
    if (inRebuild_ || !container()) {
        return;
    }
    inRebuild_ = true;
    nextSubscriptions_.clear();
    try {
        rebuild();
    } catch (const std::exception& e) {
        qWarning("%s rebuild failed: %s", metaObject()->className(), e.what());
    }
    inRebuild_ = false;
    // The new subscriptions are in place before the old ones end, so an
    // autoDispose provider watched again is not released in between.
    std::swap(subscriptions_, nextSubscriptions_);
    nextSubscriptions_.clear();
}

bool ConsumerWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        attachScope();
        scheduleRebuild();
    } else if (event->type() == QEvent::Show && !scope_) {
        // Put under its parent before that parent reached a scope (a tree
        // built from the leaves up): the scope is found once it shows.
        attachScope();
        if (scope_)
            scheduleRebuild();
    }
    return QWidget::event(event);
}

} // namespace qm::state
