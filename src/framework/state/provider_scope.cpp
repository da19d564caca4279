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

// The anchor of an overlay, kept as a child object so that it ends with the
// overlay and lets go of an anchor that is deleted first.
class ScopeAnchor : public QObject {
public:
    ScopeAnchor(QWidget* overlay, QWidget* inside) : QObject(overlay), inside(inside)
    {
        setObjectName(QStringLiteral("qm-scope-anchor"));
    }
    QPointer<QWidget> inside;
};

QWidget* anchorOf(const QWidget* w)
{
    for (QObject* child : w->children())
        if (child->objectName() == QLatin1String("qm-scope-anchor"))
            return static_cast<ScopeAnchor*>(child)->inside;
    return nullptr;
}

} // namespace

void ProviderScope::anchor(QWidget* overlay, QWidget* inside)
{
    if (!overlay || overlay == inside)
        return;
    for (QObject* child : overlay->children())
        if (child->objectName() == QLatin1String("qm-scope-anchor")) {
            static_cast<ScopeAnchor*>(child)->inside = inside;
            return;
        }
    new ScopeAnchor(overlay, inside);
}

ProviderScope* ProviderScope::of(const QWidget* widget)
{
    // A bounded walk: anchors could point back into an overlay.
    int steps = 0;
    for (auto* w = const_cast<QWidget*>(widget); w && steps < 512; ++steps) {
        if (auto* scope = qobject_cast<ProviderScope*>(w)) {
            return scope;
        }
        QWidget* anchored = anchorOf(w);
        w = anchored ? anchored : w->parentWidget();
    }
    return nullptr;
}

Container* ProviderScope::containerOf(const QWidget* widget)
{
    auto* scope = of(widget);
    return scope ? scope->container() : nullptr;
}

} // namespace qm::state
