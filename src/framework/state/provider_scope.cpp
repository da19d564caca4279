#include "framework/state/provider_scope.h"

#include <QVBoxLayout>

namespace qm::state {

ProviderScope::ProviderScope(Container* container, QWidget* parent) : QWidget(parent), container_(container)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ProviderScope::setContainer(Container* container)
{
    if (container == container_) {
        return;
    }
    container_ = container;
    emit containerChanged(container);
}

void ProviderScope::setChild(QWidget* child)
{
    if (child == child_) {
        return;
    }
    if (child_) {
        // Taken out of the scope at once, so its consumers stop listening and
        // never rebuild against a container they no longer belong to.
        layout()->removeWidget(child_);
        child_->hide();
        child_->setParent(nullptr);
        child_->deleteLater();
    }
    child_ = child;
    if (child_) {
        layout()->addWidget(child_);
    }
}

ProviderScope* ProviderScope::of(const QWidget* widget)
{
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<ProviderScope*>(w)) {
            return scope;
        }
    }
    return nullptr;
}

Container* ProviderScope::containerOf(const QWidget* widget)
{
    auto* scope = of(widget);
    return scope ? scope->container() : nullptr;
}

} // namespace qm::state
