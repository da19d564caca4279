/*
 * Mirrors the router's stacks in nested QStackedWidgets. Each changed signal runs sync, which
 * takes a picture if a fade is due, creates or drops the shell, brings every branch stack and then
 * the root stack up to date through syncStack, and starts the fade last. Widgets are tied to
 * router entries by id: pages_ leads from id to widget, and the "qm_routing_entry" property leads
 * back. An id that stays in its stack keeps its widget, and one that is gone has its widget
 * dropped.
 */
#include "framework/routing/router_view.h"

#include "framework/ui/cross_fade.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <unordered_set>

namespace qm::routing {

RouterView::RouterView(QWidget* parent)
    : QWidget(parent)
    , rootStack_(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootStack_);
}

// The router may outlive the view, and sync must not run while the view's members are going away.
RouterView::~RouterView()
{
    disconnect(connection_);
}

void RouterView::setRouter(Router* router)
{
    if (router == router_)
        return;
    disconnect(connection_);
    // Each router counts its ids from 1, so the old pages must be gone before the new router's ids
    // are looked up in pages_.
    clear();
    router_ = router;
    if (router_) {
        connection_ = connect(router_, &Router::changed, this, &RouterView::sync);
        // The router navigated in its constructor, before this connection existed, so the first
        // state is fetched here.
        sync();
    }
}

void RouterView::clear()
{
    for (auto& [id, w] : pages_)
        dropWidget(w);
    pages_.clear();
    transitions_.clear();
    dropWidget(shell_);
    shell_ = nullptr;
    branchArea_ = nullptr;
    branchStacks_.clear();
    // Router ids start at 1 and branches at 0, so 0 and -1 mean nothing shown yet, and the next
    // sync does not take the new router for a branch switch.
    shownTop_ = 0;
    shownBranch_ = -1;
}

// Takes the widget out of its stack at once but deletes it later, because the call can come from
// inside that very widget: a click on the error page's Home button runs go, changed and sync,
// which drops the page.
void RouterView::dropWidget(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
        stack->removeWidget(w);
    w->deleteLater();
}

QWidget* RouterView::defaultErrorPage(const RouterState& state, Router* router)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("routerErrorPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Page Not Found"), page);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    title->setFont(f);
    auto* detail = new QLabel(state.error, page);
    detail->setObjectName(QStringLiteral("routerErrorText"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    // The error text contains the requested location, so plain text shows any tags in it as typed.
    detail->setTextFormat(Qt::PlainText);
    auto* home = new QPushButton(QStringLiteral("Home"), page);
    // The page does not own the router and may still be there after it is destroyed; the button
    // then does nothing.
    QPointer<Router> guard(router);
    QObject::connect(home, &QPushButton::clicked, page, [guard] {
        if (guard)
            guard->go(guard->config().initialLocation);
    });
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addWidget(home, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// Gives a widget in every case, an empty one when there is no builder or it returns null, so the
// stack has something to show. The entry must not be the shell, which has no route to read;
// syncStack skips it beforehand.
QWidget* RouterView::buildPage(const PageEntry& entry)
{
    QWidget* w = nullptr;
    if (entry.isError()) {
        const PageBuilder& b = router_->config().errorBuilder;
        w = b ? b(entry.state) : defaultErrorPage(entry.state, router_);
    } else if (entry.route->builder) {
        w = entry.route->builder(entry.state);
        // Copied because the router has already discarded the entry when its page leaves, and sync
        // still needs the transition for fading it out.
        transitions_[entry.id] = entry.route->transition;
    }
    if (!w)
        w = new QWidget;
    pages_[entry.id] = w;
    return w;
}

Transition RouterView::transitionOf(quint64 entryId) const
{
    auto it = transitions_.find(entryId);
    return it == transitions_.end() ? Transition{} : it->second;
}

// First drops widgets whose ids are no longer wanted, then builds the missing ones, then raises
// the top page. The order of widgets inside the stack does not matter, as the current one is
// chosen by pointer. shellSlot is only tested for null and marks the call for the root stack.
void RouterView::syncStack(QStackedWidget* stack, const std::vector<PageEntry>& pages, QStackedWidget* shellSlot)
{
    // Pages that left this stack go; new ones are built in order.
    std::unordered_set<quint64> wanted;
    for (const PageEntry& e : pages)
        wanted.insert(e.id);
    // Runs backwards because removing a widget shifts the indexes after it.
    for (int i = stack->count() - 1; i >= 0; --i) {
        QWidget* w = stack->widget(i);
        // The shell is not in pages_; sync removes it by itself.
        if (w == shell_)
            continue;
        const quint64 id = w->property("qm_routing_entry").toULongLong();
        if (!wanted.count(id)) {
            pages_.erase(id);
            transitions_.erase(id);
            dropWidget(w);
        }
    }
    for (const PageEntry& e : pages) {
        if (e.shell) {
            if (shellSlot && stack->indexOf(shell_) < 0)
                stack->addWidget(shell_);
            continue;
        }
        // A page whose widget was destroyed elsewhere has a null pointer here and is built again.
        if (pageWidget(e.id))
            continue;
        QWidget* w = buildPage(e);
        w->setProperty("qm_routing_entry", QVariant::fromValue(e.id));
        stack->addWidget(w);
    }
    // With no pages left there is nothing to raise.
    if (!pages.empty()) {
        const PageEntry& top = pages.back();
        stack->setCurrentWidget(top.shell ? shell_.data() : pageWidget(top.id));
    }
}

void RouterView::sync()
{
    if (!router_)
        return;
    const Router& r = *router_;
    const PageEntry& newTop = r.topEntry();
    // Needs a branch shown before, so the shell's first appearance is not a branch switch.
    const bool branchChanged = r.shellShown() && shell_ && shownBranch_ >= 0 && shownBranch_ != r.currentBranch();

    // The picture for a fade is taken before anything changes.
    Transition fade;
    if (newTop.id != shownTop_) {
        const Transition in = newTop.route ? newTop.route->transition : Transition{};
        // Read before syncStack erases the transition of the leaving page.
        const Transition out = transitionOf(shownTop_);
        // The entering page's fade is preferred, else the leaving page's is used. When both fade,
        // the longer time counts: 200 ms in and 300 ms out give 300.
        fade = in.animated() ? in : out;
        if (in.animated() && out.animated())
            fade.durationMs = std::max(in.durationMs, out.durationMs);
    }
    const int branchFadeMs = (branchChanged && r.config().shell) ? r.config().shell->branchFadeMs : 0;
    QPixmap before;
    QWidget* fadeTarget = nullptr;
    // A page fade covers the whole root stack and goes before a branch fade, which covers only the
    // branch area so that the frame around it stays still.
    if (fade.animated()) {
        fadeTarget = rootStack_;
    } else if (branchFadeMs > 0) {
        fadeTarget = branchArea_;
        fade = Transition::fade(branchFadeMs);
    }
    if (fadeTarget)
        before = ui::CrossFade::snapshot(fadeTarget);

    const bool hasShell = !r.rootStack().empty() && r.rootStack().front().shell;
    if (!hasShell && shell_) {
        // syncStack will not run for these stacks again, so their ids are forgotten here.
        for (QStackedWidget* s : branchStacks_)
            for (int i = 0; s && i < s->count(); ++i) {
                const quint64 id = s->widget(i)->property("qm_routing_entry").toULongLong();
                pages_.erase(id);
                transitions_.erase(id);
            }
        dropWidget(shell_);
        shell_ = nullptr;
        branchArea_ = nullptr;
        branchStacks_.clear();
        shownBranch_ = -1;
    }
    if (hasShell && !shell_) {
        branchArea_ = new QStackedWidget;
        branchArea_->setObjectName(QStringLiteral("routerBranchArea"));
        branchStacks_.assign(size_t(r.branchCount()), nullptr);
        const ShellBuilder& builder = r.config().shell->builder;
        // The builder receives the still empty branch area and places it in its frame. Without a
        // frame the area itself serves as the shell.
        QWidget* frame = builder ? builder(*router_, branchArea_) : nullptr;
        shell_ = frame ? frame : branchArea_;
        shell_->setProperty("qm_routing_entry", QVariant::fromValue(r.rootStack().front().id));
    }
    if (hasShell) {
        for (int b = 0; b < r.branchCount(); ++b) {
            const BranchStack& bs = r.branch(b);
            // A reference, so that a stack created below is stored in branchStacks_.
            QStackedWidget*& stack = branchStacks_[size_t(b)];
            // A branch not yet visited gets no stack, so its page builders run only on the first
            // visit.
            if (!bs.built) {
                if (stack)
                    syncStack(stack, {}, nullptr);
                continue;
            }
            if (!stack) {
                stack = new QStackedWidget;
                stack->setObjectName(QStringLiteral("routerBranch%1").arg(b));
                branchArea_->addWidget(stack);
            }
            syncStack(stack, bs.pages, nullptr);
        }
        if (QStackedWidget* current = branchStacks_[size_t(r.currentBranch())])
            branchArea_->setCurrentWidget(current);
        shownBranch_ = r.currentBranch();
    }
    // Comes after the branches, so a new shell already has its pages when it enters the root
    // stack.
    syncStack(rootStack_, r.rootStack(), hasShell ? rootStack_ : nullptr);

    shownTop_ = newTop.id;
    // The new page is in place by now, so the old picture can fade over it.
    if (fadeTarget)
        ui::CrossFade::start(fadeTarget, before, fade.durationMs);
}

QWidget* RouterView::currentPage() const
{
    if (!router_)
        return nullptr;
    return pageWidget(router_->topEntry().id);
}

// Null for an unknown id and for a widget that has been destroyed.
QWidget* RouterView::pageWidget(quint64 entryId) const
{
    auto it = pages_.find(entryId);
    return it == pages_.end() ? nullptr : it->second.data();
}

} // namespace qm::routing
