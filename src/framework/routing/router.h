#pragma once

// The navigation state: a root page stack and, for a stateful shell, one page
// stack per branch. Widget-free; RouterView shows it.

#include "framework/routing/route.h"

#include <QObject>

#include <vector>

namespace qm::routing {

// One page of a stack. Its id stays the same while the page stays in its
// stack, so the view keeps the page's widget alive.
struct PageEntry {
    quint64 id = 0;
    const Route* route = nullptr;  // none for the error page and the shell
    RouterState state;
    bool shell = false;            // the root entry that holds the shell
    bool pushed = false;           // put on the stack by push, not by go

    bool isError() const { return !shell && route == nullptr; }
};

struct BranchStack {
    std::vector<PageEntry> pages;
    bool built = false;            // shown at least once since the shell appeared
};

class Router : public QObject {
    Q_OBJECT

public:
    // Navigates to the configuration's initial location (through the redirect).
    explicit Router(RouteConfig config, QObject* parent = nullptr);

    // Replaces the location: the stack becomes the pages of the matched route
    // and its parents (pages already there for the same locations are kept).
    // A location in a shell branch makes that branch current; the other
    // branches keep their stacks. A location that fails shows the error page
    // alone, or as the branch's page when it is a branch's initial location.
    void go(const QString& location, const QVariant& extra = {});
    // Puts the page of the location's route over the current page, with the
    // extra value in its state. Inside the shell it goes on the current branch.
    void push(const QString& location, const QVariant& extra = {});
    // Removes the top-most page: of the root stack when something is stacked
    // over the shell, else of the current branch. False when nothing could go.
    bool pop();
    bool canPop() const;

    // Shows branch `index`: its root page is built when first shown; with
    // initialLocation the branch goes back to its initial location.
    void goBranch(int index, bool initialLocation = false);
    // What a shell's tab does: the current branch goes back to its root page,
    // any other branch shows the page it showed last.
    void switchBranch(int index) { goBranch(index, index == currentBranch_); }

    // The state of the page on top (what the user sees).
    const RouterState& state() const;
    QString location() const { return state().location; }
    int currentBranch() const { return currentBranch_; }
    bool shellShown() const;  // the shell is the top-most root entry

    const RouteConfig& config() const { return config_; }
    const std::vector<PageEntry>& rootStack() const { return root_; }
    int branchCount() const { return int(branches_.size()); }
    const BranchStack& branch(int index) const { return branches_.at(size_t(index)); }
    const PageEntry& topEntry() const;
    QString branchInitialLocation(int index) const;
    // The branch whose initial location has this path, if any.
    std::optional<int> branchRootOf(const QString& path) const;

    // Resolves a location through the redirect (at most redirectLimit
    // redirects, a loop or one more is an error) and matches it.
    RouteMatch resolve(const QString& location, const QVariant& extra) const;

signals:
    // After every change of any stack or of the current branch.
    void changed();

private:
    PageEntry makeEntry(const Route* route, RouterState state, bool pushed);
    PageEntry errorEntry(const RouteMatch& m, bool pushed);
    std::vector<PageEntry> buildChain(const RouteMatch& m, const std::vector<PageEntry>& existing);
    void ensureShell();
    void dropShell();

    RouteConfig config_;
    std::vector<PageEntry> root_;
    std::vector<BranchStack> branches_;
    int currentBranch_ = 0;
    quint64 nextId_ = 1;
};

} // namespace qm::routing
