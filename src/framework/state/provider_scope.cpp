#include "framework/state/provider_scope.h"

#include <QPointer>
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

namespace {

// Held as a child of the floating widget, so it goes with it.
class ScopeAnchor : public QObject {
public:
    ScopeAnchor(QWidget* floating, QWidget* opener) : QObject(floating), opener(opener) {}
    QPointer<QWidget> opener;
};

QWidget* openerOf(const QWidget* w)
{
    for (QObject* child : w->children())
        if (auto* a = dynamic_cast<ScopeAnchor*>(child))
            return a->opener;
    return nullptr;
}

} // namespace

void ProviderScope::anchor(QWidget* floating, QWidget* opener)
{
    if (!floating || !opener || floating == opener)
        return;
    for (QObject* child : floating->children())
        if (auto* a = dynamic_cast<ScopeAnchor*>(child)) {
            a->opener = opener;
            return;
        }
    new ScopeAnchor(floating, opener);
}

ProviderScope* ProviderScope::of(const QWidget* widget)
{
    // Hops through anchors are bounded, so a loop of anchors ends too.
    int hops = 0;
    for (auto* w = const_cast<QWidget*>(widget); w;) {
        if (auto* scope = qobject_cast<ProviderScope*>(w))
            return scope;
        QWidget* opener = hops < 16 ? openerOf(w) : nullptr;
        if (opener) {
            ++hops;
            w = opener;
        } else {
            w = w->parentWidget();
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
