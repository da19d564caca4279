/*
 * Shows the workspace's broadcast lists as tiles and creates new ones. rebuild() watches the
 * shared lists provider and picks the rows, the empty view, the error or the loading view;
 * refresh() invalidates that same provider. Tapping a tile and creating a list both end in
 * openLocation_ with a path from chatListLocation(), so navigation itself is left to the owner of
 * that callback.
 */
#include "features/broadcast/screens/chat_lists_screen.h"

#include "core/api_path.h"
#include "shared/navigation/page_navigation.h"
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::broadcast {

QString chatListLocation(const QString& listId)
{
    return QStringLiteral("/chat_lists/") + encodePathSegment(listId);
}

// Extends the list's own path, with the two ids encoded separately as one segment apiece: list
// "a1" and run "r7" give "/chat_lists/a1/runs/r7".
QString bulkSendRunLocation(const QString& listId, const QString& runId)
{
    return chatListLocation(listId) + QStringLiteral("/runs/") + encodePathSegment(runId);
}

ChatListsScreen::ChatListsScreen(std::function<void(const QString&)> openLocation, QWidget* parent)
    : BroadcastPage(QStringLiteral("ChatListsScreen"), QStringLiteral("Listas de difusión"), parent),
      openLocation_(std::move(openLocation))
{
    // Installed once; rebuild() only switches to it.
    frame()->setEmptyView(new EmptyState(ui::Icon::campaign, QStringLiteral("Sin listas"),
                                         QStringLiteral("Aún no tienes listas de difusión.")));
    add_ = addFloatingButton(QStringLiteral("Nueva lista"), ui::Icon::add);
    connect(add_, &QPushButton::clicked, this,
            [this] { runOnPage(QPointer<ChatListsScreen>(this), &ChatListsScreen::createList); });
}

// Finds tiles only while they are direct children of the body, as rebuild() makes them; wrapping
// them in another widget would leave this list empty.
QList<TileRow*> ChatListsScreen::tiles() const
{
    return body() ? body()->findChildren<TileRow*>(QString(), Qt::FindDirectChildrenOnly) : QList<TileRow*>();
}

void ChatListsScreen::rebuild()
{
    const auto lists = watch(cards::chatListsProvider);
    showFetching(!lists.hasValue() && !lists.hasError(), lists.isReloading());
    if (const QList<ChatList>* all = lists.valueOrNull()) {
        // A loaded list with no entries is a result of its own, apart from loading and failure.
        if (all->isEmpty()) {
            frame()->showEmpty();
            return;
        }
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 88);  // room for the floating button
        column->setSpacing(0);
        // A divider goes before each tile but the first, so three lists get two dividers and none
        // trails at the end.
        bool first = true;
        for (const ChatList& list : *all) {
            if (!first)
                column->addWidget(divider(rows));
            first = false;
            // Copied for the click handler, which outlives the `list` reference.
            const QString id = list.id;
            auto* tile = new TileRow(list.name, listSubtitle(list), [this, id] {
                if (openLocation_)
                    openLocation_(chatListLocation(id));
            }, rows);
            tile->setTrailing(kindChip(list.kind, tile));
            column->addWidget(tile);
        }
        column->addStretch(1);
        showBody(rows);
    } else if (lists.hasError()) {
        frame()->showError(lists.errorMessage(), [this] { refresh(); });
    } else {
        frame()->showLoading();
    }
}

void ChatListsScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(cards::chatListsProvider);
}

// The form starts with a blank name and no description. If the page goes while the request runs,
// the list may still be created, but nothing is opened.
QCoro::Task<void> ChatListsScreen::createList()
{
    QPointer<ChatListsScreen> self(this);
    const std::optional<ListFormResult> form =
        co_await openListFormSheet(this, QStringLiteral("Nueva lista"), QStringLiteral("Crear"), QString(), std::nullopt);
    if (!self || !form)
        co_return;
    state::Container* c = self->container();
    if (!c)
        co_return;
    // The try block also covers opening the new page, so an exception thrown there is shown the
    // same way as a failed creation.
    try {
        const QString id = co_await createChatList(c, form->name, form->description);
        if (self && self->openLocation_)
            self->openLocation_(chatListLocation(id));
    } catch (...) {
        // Read inside the handler, because std::current_exception() gives the failure only while
        // it is being handled.
        const QString text = cleanError(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

} // namespace qm::broadcast
