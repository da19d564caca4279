/*
 * Keeps the page stacks behind the navigation and emits changed after altering them. go and push
 * first run resolve, which matches the location and follows redirects; go then rebuilds a stack
 * through buildChain, while push adds a single page. root_ holds either plain pages or the shell
 * entry at the front with pages pushed over it, and the shell's own pages live in branches_. Ids
 * from nextId_ start at 1 and are not reused, so a view can tell a kept page from a new one.
 */
#include "framework/routing/router.h"

namespace qm::routing {

Router::Router(RouteConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
{
    // Must come before go, which indexes branches_. Nothing can be connected to changed yet, so a
    // view has to read the first state by itself.
    if (config_.shell)
        branches_.resize(config_.shell->branches.size());
    go(config_.initialLocation);
}

RouteMatch Router::resolve(const QString& location, const QVariant& extra) const
{
    QStringList history{location};
    QString current = location;
    for (;;) {
        RouteMatch m = matchLocation(config_, current);
        m.state.extra = extra;
        if (!config_.redirect)
            return m;
        // The redirect also sees locations that matched nothing, so it can still send them
        // elsewhere.
        const std::optional<QString> next = config_.redirect(m.state);
        if (!next || *next == current)
            return m;
        QString error;
        // history holds the first location plus one entry per redirect followed. With a limit of 5
        // its size is 6 when a sixth redirect is asked for, and that one fails.
        if (history.contains(*next))
            error = QStringLiteral("redirect loop detected: ") + history.join(QStringLiteral(" => ")) + QStringLiteral(" => ") + *next;
        else if (history.size() > config_.redirectLimit)
            error = QStringLiteral("too many redirects: ") + history.join(QStringLiteral(" => ")) + QStringLiteral(" => ") + *next;
        if (!error.isEmpty()) {
            RouteMatch failed;
            // Keeps the location and path of the last step, but the chain stays empty and
            // matchedLocation is cleared, so matched() answers false.
            failed.state = m.state;
            failed.state.matchedLocation.clear();
            failed.state.branch.reset();
            failed.state.error = error;
            return failed;
        }
        history << *next;
        current = *next;
    }
}

PageEntry Router::makeEntry(const Route* route, RouterState state, bool pushed)
{
    PageEntry e;
    e.id = nextId_++;
    e.route = route;
    e.state = std::move(state);
    e.pushed = pushed;
    return e;
}

PageEntry Router::errorEntry(const RouteMatch& m, bool pushed)
{
    return makeEntry(nullptr, m.state, pushed);
}

// Keeps the common lower part of the old stack and makes new entries from the first difference on.
// From "/boards/12" to "/boards/13" the "/boards" page keeps its id and only the page above it is
// new. From "/boards/12/edit" back to "/boards/12" both remaining pages are kept, since a parent's
// location is already its own matched path.
std::vector<PageEntry> Router::buildChain(const RouteMatch& m, const std::vector<PageEntry>& existing)
{
    std::vector<PageEntry> out;
    bool reusing = true;
    for (size_t i = 0; i < m.chain.size(); ++i) {
        RouterState s = stateForChainEntry(m, i);
        const bool leaf = i + 1 == m.chain.size();
        if (reusing && i < existing.size()) {
            const PageEntry& old = existing[i];
            // A parent page stays while its own part of the path is the same;
            // the top page only when the whole location is, and no new extra.
            const bool same = !old.pushed && !old.shell && old.route == m.chain[i].route
                && old.state.matchedLocation == s.matchedLocation
                && (!leaf || (old.state.location == s.location && !s.extra.isValid() && !old.state.extra.isValid()));
            if (same) {
                out.push_back(old);  // with the state its widget was built from
                continue;
            }
        }
        // Pages above a replaced one are new even if they would match by themselves.
        reusing = false;
        out.push_back(makeEntry(m.chain[i].route, std::move(s), false));
    }
    return out;
}

// Leaves root_ with the shell entry alone. A shell already there keeps its id and branch stacks
// and loses just the pages over it; a new one starts with empty branches.
void Router::ensureShell()
{
    if (root_.size() == 1 && root_.front().shell)
        return;
    const bool hadShell = !root_.empty() && root_.front().shell;
    if (hadShell) {
        root_.resize(1);
        return;
    }
    dropShell();
    PageEntry shell;
    shell.id = nextId_++;
    shell.shell = true;
    root_ = {shell};
}

// Empties the stacks but keeps their number, so branch indexes stay valid. root_ is left to the
// caller.
void Router::dropShell()
{
    for (BranchStack& b : branches_)
        b = BranchStack{};
}

void Router::go(const QString& location, const QVariant& extra)
{
    const RouteMatch m = resolve(location, extra);
    if (!m.ok()) {
        // A failed match carries no branch, so the branch is looked up by path and written into
        // the copied state below.
        if (const std::optional<int> b = branchRootOf(m.state.path)) {
            // A branch whose root page fails stays a tab of the shell: the
            // error shows as that branch's page, the other branches keep theirs.
            ensureShell();
            RouteMatch inBranch = m;
            inBranch.state.branch = *b;
            BranchStack& stack = branches_[size_t(*b)];
            stack.pages = {errorEntry(inBranch, false)};
            stack.built = true;
            currentBranch_ = *b;
        } else {
            dropShell();
            root_ = {errorEntry(m, false)};
        }
    } else if (m.state.branch) {
        // Runs before the old pages are read, because a new shell empties the stacks and nothing
        // from an earlier one may be reused.
        ensureShell();
        BranchStack& b = branches_[size_t(*m.state.branch)];
        b.pages = buildChain(m, b.pages);
        b.built = true;
        currentBranch_ = *m.state.branch;
    } else {
        const bool hadShell = !root_.empty() && root_.front().shell;
        if (hadShell)
            dropShell();
        root_ = buildChain(m, hadShell ? std::vector<PageEntry>{} : root_);
    }
    emit changed();
}

void Router::push(const QString& location, const QVariant& extra)
{
    const RouteMatch m = resolve(location, extra);
    if (!m.ok()) {
        root_.push_back(errorEntry(m, true));
    } else {
        // Only the deepest route becomes a page; its parents are not added, so one pop undoes one
        // push.
        PageEntry e = makeEntry(m.chain.back().route, m.state, true);
        // With a page already over the shell, shellShown is false and the new page goes on top of
        // that one in root_.
        if (m.state.branch && shellShown())
            branches_[size_t(currentBranch_)].pages.push_back(std::move(e));
        else
            root_.push_back(std::move(e));
    }
    emit changed();
}

bool Router::canPop() const
{
    if (root_.size() > 1)
        return true;
    return shellShown() && branches_[size_t(currentBranch_)].pages.size() > 1;
}

// Its conditions must match canPop. The last root entry stays, which topEntry relies on when it
// reads root_.back().
bool Router::pop()
{
    if (root_.size() > 1) {
        root_.pop_back();
    } else if (shellShown() && branches_[size_t(currentBranch_)].pages.size() > 1) {
        branches_[size_t(currentBranch_)].pages.pop_back();
    } else {
        return false;
    }
    emit changed();
    return true;
}

void Router::goBranch(int index, bool initialLocation)
{
    if (index < 0 || index >= branchCount())
        return;
    const BranchStack& b = branches_[size_t(index)];
    if (!shellShown() || !b.built || initialLocation || b.pages.empty()) {
        go(branchInitialLocation(index));
        return;
    }
    // The branch is already shown as it was left, so no signal goes out.
    if (currentBranch_ == index)
        return;
    currentBranch_ = index;
    emit changed();
}

// Compares paths without the query: an initial location "/boards?tab=1" belongs to the path
// "/boards". The first branch that fits wins.
std::optional<int> Router::branchRootOf(const QString& path) const
{
    if (!config_.shell || path.isEmpty())
        return std::nullopt;
    for (int b = 0; b < branchCount(); ++b)
        if (QUrl(branchInitialLocation(b)).path() == path)
            return b;
    return std::nullopt;
}

// Needs a configured shell and an index within its branches.
QString Router::branchInitialLocation(int index) const
{
    const Branch& b = config_.shell->branches.at(size_t(index));
    if (!b.initialLocation.isEmpty())
        return b.initialLocation;
    return b.routes.empty() ? QStringLiteral("/") : b.routes.front().path;
}

bool Router::shellShown() const
{
    return root_.size() == 1 && root_.front().shell;
}

// The reference points into a stack and holds only until the stacks next change. For a shell whose
// current branch is empty, it is the shell entry itself.
const PageEntry& Router::topEntry() const
{
    if (shellShown()) {
        const BranchStack& b = branches_[size_t(currentBranch_)];
        if (!b.pages.empty())
            return b.pages.back();
    }
    return root_.back();
}

const RouterState& Router::state() const
{
    return topEntry().state;
}

} // namespace qm::routing
