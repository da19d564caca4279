#include "app/app_container.h"

#include <QCoreApplication>
#include <QTimer>

namespace qm {

AppContainer& AppContainer::notifier()
{
    static AppContainer* holder = new AppContainer;  // lives to the end of the process
    return *holder;
}

state::Container* AppContainer::current() { return notifier().current_.get(); }

state::Container* AppContainer::start(Factory factory)
{
    AppContainer& self = notifier();
    self.factory_ = std::move(factory);
    std::unique_ptr<state::Container> old = std::move(self.current_);
    self.current_ = self.factory_();
    old.reset();
    emit self.changed(self.current_.get());
    return self.current_.get();
}

void AppContainer::restart()
{
    AppContainer& self = notifier();
    if (!self.factory_ || !self.current_)
        return;
    std::shared_ptr<state::Container> old(self.current_.release());
    self.current_ = self.factory_();
    emit self.changed(self.current_.get());
    // The old container goes once the views have moved to the new one.
    QTimer::singleShot(0, QCoreApplication::instance(), [old]() mutable { old.reset(); });
}

void AppContainer::shutdown()
{
    AppContainer& self = notifier();
    self.factory_ = nullptr;
    self.current_.reset();
    emit self.changed(nullptr);
}

} // namespace qm
