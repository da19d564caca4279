#include "app/app_container.h"

#include "app/next_frame.h"
#include "core/root_container.h"

#include <vector>

namespace qm {
namespace {

struct Holder {
    AppContainer::Factory factory;
    std::unique_ptr<state::Container> current;
    // Replaced containers waiting for the next frame to be disposed.
    std::vector<std::unique_ptr<state::Container>> retiring;
    QPointer<QWidget> frameWidget;
};

// Never destroyed: the containers (Qt objects) are disposed by shutdown(),
// which runs before the application object goes; a static destructor after
// main would run when Qt and the log are already gone.
Holder& holder()
{
    static Holder* h = new Holder;
    return *h;
}

void dispose(state::Container* container)
{
    auto& retiring = holder().retiring;
    for (auto it = retiring.begin(); it != retiring.end(); ++it) {
        if (it->get() == container) {
            std::unique_ptr<state::Container> old = std::move(*it);
            retiring.erase(it);
            old.reset();
            return;
        }
    }
}

// The layers below reach the root container through this handle.
const bool rootContainerInstalled =
    (RootContainer::install({&AppContainer::current, &AppContainer::restart}), true);

} // namespace

void RootContainerNotifier::setValue(state::Container* container)
{
    value_ = container;
    emit valueChanged(container);
}

RootContainerNotifier& AppContainer::notifier()
{
    static RootContainerNotifier* n = new RootContainerNotifier;
    return *n;
}

state::Container* AppContainer::start(Factory factory)
{
    Holder& h = holder();
    h.factory = std::move(factory);
    std::unique_ptr<state::Container> first = h.factory();
    std::unique_ptr<state::Container> previous = std::move(h.current);
    h.current = std::move(first);
    notifier().setValue(h.current.get());
    previous.reset();
    return h.current.get();
}

void AppContainer::restart()
{
    Holder& h = holder();
    if (!h.factory || !h.current)
        return;
    std::unique_ptr<state::Container> next = h.factory();
    state::Container* old = h.current.get();
    h.retiring.push_back(std::move(h.current));
    h.current = std::move(next);
    notifier().setValue(h.current.get());
    afterNextFrame(h.frameWidget, [old] { dispose(old); });
}

void AppContainer::setFrameWidget(QWidget* widget)
{
    holder().frameWidget = widget;
}

void AppContainer::shutdown()
{
    Holder& h = holder();
    h.factory = nullptr;
    auto retiring = std::move(h.retiring);
    h.retiring.clear();
    std::unique_ptr<state::Container> current = std::move(h.current);
    notifier().setValue(nullptr);
    // Newest first, like the elements of one container.
    current.reset();
    while (!retiring.empty())
        retiring.pop_back();
}

} // namespace qm
