#pragma once

// A widget that shows provider state. Subclasses implement rebuild(), which
// reads with watch(): every watched provider's change schedules one rebuild()
// on the event loop (several changes in one turn give one rebuild).
//
//   class BoardTitle : public ConsumerWidget {
//       void rebuild() override {
//           const auto board = watch(boardDetailProvider(boardId_));
//           label_->setText(board.hasValue() ? board.value().name : QString());
//       }
//   };
//
// The first rebuild() is scheduled at construction and whenever the widget
// moves under another parent; it runs once a ProviderScope is reachable.
// Subscriptions made by watch() and listen() hold until the next rebuild(),
// the widget's destruction, or a change of the scope's container.

#include "framework/state/container.h"
#include "framework/state/provider_scope.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace qm::state {

class ConsumerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ConsumerWidget(QWidget* parent = nullptr);
    ~ConsumerWidget() override;

    // The reachable container, or nullptr.
    Container* container() const;
    // Runs rebuild() now (dropping a scheduled one) if a container is reachable.
    void rebuildNow();
    // Schedules one rebuild() on the event loop.
    void scheduleRebuild();

protected:
    virtual void rebuild() = 0;

    // Reads `provider` and rebuilds this widget when it changes.
    template <typename S>
    S watch(const ProviderOf<S>& provider);
    // Reads without subscribing.
    template <typename S>
    S read(const ProviderOf<S>& provider)
    {
        return requireContainer().read(provider);
    }
    template <typename N>
    N& notifier(const NotifierProviderBase<N>& provider)
    {
        return requireContainer().notifier(provider);
    }
    // Calls `listener` on each change of `provider`, until the next rebuild()
    // (call it from rebuild(), like watch).
    template <typename S>
    void listen(const ProviderOf<S>& provider, std::type_identity_t<Listener<S>> listener)
    {
        hold(requireContainer().listen(provider, std::move(listener)));
    }

    bool event(QEvent* event) override;

private:
    Container& requireContainer() const;
    void hold(Subscription subscription);
    void attachScope();
    void runRebuild();

    QPointer<ProviderScope> scope_;
    QMetaObject::Connection scopeConnection_;
    std::vector<Subscription> subscriptions_;
    std::vector<Subscription> nextSubscriptions_;
    bool inRebuild_ = false;
    bool scheduled_ = false;
};

template <typename S>
S ConsumerWidget::watch(const ProviderOf<S>& provider)
{
    Container& c = requireContainer();
    QPointer<ConsumerWidget> self(this);
    hold(c.listen(provider, [self](const std::optional<S>&, const S&) {
        if (self) {
            self->scheduleRebuild();
        }
    }));
    return c.read(provider);
}

} // namespace qm::state
