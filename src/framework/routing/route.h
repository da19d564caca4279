#pragma once

// The route tree and its matching. Widget-free: page builders only name the
// QWidget type, so matching, redirects and page stacks test without a screen.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace qm::routing {

class Router;

// What a page (or the redirect, or the error page) knows of its navigation.
struct RouterState {
    QUrl uri;                 // the address as requested (may carry a scheme, e.g. a deep link)
    QString location;         // the requested text: path and query
    QString path;             // the address' path, without a trailing "/"
    QString matchedLocation;  // the path matched up to this page's route; for the
                              // redirect and the top page, the whole matched path;
                              // empty when nothing matched
    QString fullPath;         // the declared pattern up to this page's route, e.g. "/boards/:id/edit"
    QHash<QString, QString> pathParams;          // percent-decoded
    QList<QPair<QString, QString>> queryItems;   // percent-decoded, in order
    QVariant extra;           // the value given to push or go
    QString error;            // set on the error page
    std::optional<int> branch;// shell branch of the matched route

    bool matched() const { return !matchedLocation.isEmpty(); }
    QString pathParam(const QString& name) const { return pathParams.value(name); }
    // The value of a query key; when repeated, the last one. None when absent.
    std::optional<QString> query(const QString& key) const;
    // Every value of a repeated query key, in order.
    QStringList queryAll(const QString& key) const;
};

using PageBuilder = std::function<QWidget*(const RouterState&)>;

// How a page enters and leaves. A fade cross-fades it with the page below.
struct Transition {
    enum class Kind { none, fade };
    Kind kind = Kind::none;
    int durationMs = 0;

    static Transition fade(int durationMs) { return {Kind::fade, durationMs}; }
    bool animated() const { return kind != Kind::none && durationMs > 0; }
};

// One route: a path pattern of literal and ":name" segments. A top-level path
// starts with "/"; a child's path is relative to its parent ("edit",
// "threads/:id").
struct Route {
    QString path;
    PageBuilder builder;
    std::vector<Route> routes;
    Transition transition = {};
};

// One branch of a stateful shell: its own routes and page stack. Its root page
// is built the first time the branch is shown.
struct Branch {
    std::vector<Route> routes;
    QString initialLocation;  // default: the path of the first route
};

// The frame of a shell: given the router and the widget that holds the branch
// pages, returns the widget that wraps them (tabs, banners). It is built once
// per shell and follows the router through its `changed` signal.
using ShellBuilder = std::function<QWidget*(Router& router, QWidget* branchArea)>;

struct ShellRoute {
    std::vector<Branch> branches;
    ShellBuilder builder;      // none: the branch area alone
    int branchFadeMs = 0;      // cross-fade when switching branches
};

// Answers a new location to go to instead, or none to stay.
using Redirect = std::function<std::optional<QString>(const RouterState&)>;

struct RouteConfig {
    std::vector<Route> routes;          // top level, outside the shell; matched first
    std::optional<ShellRoute> shell;
    QString initialLocation = QStringLiteral("/");
    Redirect redirect;
    int redirectLimit = 5;              // redirects allowed for one navigation
    PageBuilder errorBuilder;           // none: the view's plain error page
};

struct MatchedRoute {
    const Route* route = nullptr;
    QString matchedLocation;
    QString fullPath;
};

struct RouteMatch {
    RouterState state;                 // the state of the deepest route (or of the error)
    std::vector<MatchedRoute> chain;   // outermost route first; empty on error
    bool ok() const { return state.error.isEmpty(); }
};

// Matches a location against the tree. A location that no route matches, or
// whose encoding is broken, gives a match with an error text.
RouteMatch matchLocation(const RouteConfig& config, const QString& location);

// The state of one page of a chain: the match's state narrowed to that route.
// A parent page's location is its own matched path, without the query.
RouterState stateForChainEntry(const RouteMatch& match, size_t index);

} // namespace qm::routing
