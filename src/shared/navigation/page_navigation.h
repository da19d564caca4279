#pragma once

#include "framework/routing/route.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QWidget;

namespace qm {

// Navigation from inside a page: the router of the container that `page`
// sits under pushes `location` over the current page (onto the current
// branch inside the shell). Nothing happens once the page or its container
// is gone.
void pushFromPage(const QWidget* page, const QString& location);
// The same, pop: back to the page below.
void popFromPage(const QWidget* page);

// A callback that pushes from the page that `pageSlot` will point at; pages
// take it at construction, before they are in the tree.
std::function<void(const QString&)> pusherFor(std::function<const QWidget*()> pageSlot);

// Whether the router of the container that `page` sits under has a page for
// `location` (true when there is no router to ask): menus leave out entries
// whose page this build does not have.
bool canOpenFromPage(const QWidget* page, const QString& location);
// The same as a callback for the page that `pageSlot` will point at.
std::function<bool(const QString&)> openableFor(std::function<const QWidget*()> pageSlot);

// A route at `path` whose page is a `Screen` made from the pusher of its own
// page (Screen(std::function<void(const QString&)> openLocation)).
template <class Screen>
routing::Route pushingRoute(QString path)
{
    routing::Route route;
    route.path = std::move(path);
    route.builder = [](const routing::RouterState&) -> QWidget* {
        auto page = std::make_shared<QPointer<QWidget>>();
        auto* screen = new Screen(pusherFor([page]() -> const QWidget* { return *page; }));
        *page = screen;
        return screen;
    };
    return route;
}

// A route at `path` whose page is a `Screen` made with no arguments.
template <class Screen>
routing::Route screenRoute(QString path)
{
    routing::Route route;
    route.path = std::move(path);
    route.builder = [](const routing::RouterState&) -> QWidget* { return new Screen; };
    return route;
}

} // namespace qm
