#pragma once

#include "framework/routing/router.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

class QStackedWidget;

namespace qm::routing {

// Shows a Router: the root stack in one QStackedWidget, and while the shell is
// on it, the shell's frame around a stack per branch. Every page of every stack
// stays alive (hidden) until it leaves its stack, so a branch shows again
// exactly what it showed last. Pages whose route has a fade transition
// cross-fade in and out; a shell can cross-fade between branches.
class RouterView : public QWidget {
    Q_OBJECT

public:
    explicit RouterView(QWidget* parent = nullptr);
    ~RouterView() override;

    // Shows another router (or none); the widgets of the previous one go.
    // The view does not own the router.
    void setRouter(Router* router);
    Router* router() const { return router_; }

    // The widget of the page on top, and of any page still in a stack.
    QWidget* currentPage() const;
    QWidget* pageWidget(quint64 entryId) const;
    QWidget* shellWidget() const { return shell_; }

    // The view's plain error page, used when the configuration gives none.
    static QWidget* defaultErrorPage(const RouterState& state, Router* router);

private:
    void sync();
    void clear();
    QWidget* buildPage(const PageEntry& entry);
    void syncStack(QStackedWidget* stack, const std::vector<PageEntry>& pages, QStackedWidget* shellSlot);
    void dropWidget(QWidget* w);
    Transition transitionOf(quint64 entryId) const;

    QPointer<Router> router_;
    QMetaObject::Connection connection_;
    QStackedWidget* rootStack_ = nullptr;
    QPointer<QWidget> shell_;               // the shell's frame (or its branch area)
    QStackedWidget* branchArea_ = nullptr;  // one page stack per branch
    std::vector<QStackedWidget*> branchStacks_;
    std::unordered_map<quint64, QPointer<QWidget>> pages_;
    std::unordered_map<quint64, Transition> transitions_;
    quint64 shownTop_ = 0;
    int shownBranch_ = -1;
};

} // namespace qm::routing
