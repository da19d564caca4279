/*
 * Shows one broadcast list and runs the actions on it. rebuild() watches the detail provider for
 * listId_, keeps a copy of the value in shown_ and hands a freshly built body to the page;
 * refresh() only invalidates that provider. The buttons, the menu and the member rows start
 * coroutines through runOnPage. These ask the user in a sheet or dialog, then call the broadcast
 * API and report over the page. The page can be destroyed while a coroutine is suspended, so a
 * QPointer to it is tested before it is touched again.
 */
#include "features/broadcast/screens/chat_list_detail_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/screens/chat_lists_screen.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "features/broadcast/widgets/painted_lists.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::broadcast {

namespace {

QLabel* mutedLine(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* label = ui::plainText(text, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, parent, true);
    label->setContentsMargins(theme::spacing::l, theme::spacing::xs, theme::spacing::l, theme::spacing::s);
    return label;
}

// The title takes the stretch, which pushes `trailing` to the right edge. `trailing` may be null
// for a heading with text alone.
QWidget* headingRow(const QString& title, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(theme::spacing::l, theme::spacing::m, theme::spacing::s, theme::spacing::xs);
    layout->addWidget(sectionTitle(title, row), 1);
    if (trailing) {
        // The row becomes the owner, so callers can pass a widget made without a parent.
        trailing->setParent(row);
        layout->addWidget(trailing);
    }
    return row;
}

// Waits for one change of the list: its success text over `shownOn`, its
// failure (without "Exception: ") in red over `page`, each while still
// shown. True when it succeeded.
QCoro::Task<bool> reportChange(QCoro::Task<void> change, QWidget* pageNow, QWidget* shownOnNow, QString successText)
{
    // Taken before the first suspension, while both raw pointers still hold; from then on a
    // destroyed widget reads as null.
    const QPointer<QWidget> page(pageNow), shownOn(shownOnNow);
    // Keeps the exception past the catch block, both for the message and for the result returned
    // at the end.
    std::exception_ptr failure;
    try {
        co_await std::move(change);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // With the page gone a failure shows nothing, yet the caller still gets false.
        if (page)
            showErrorSnack(page, cleanError(failure));
    } else if (shownOn) {
        showSuccessSnack(shownOn, successText);
    }
    // Depends on the change alone, not on whether a message could be shown.
    co_return !failure;
}

} // namespace

ChatListDetailScreen::ChatListDetailScreen(QString listId, std::function<void(const QString&)> openLocation,
                                           QWidget* parent)
    : BroadcastPage(QStringLiteral("ChatListDetailScreen"), QStringLiteral("Lista de difusión"), parent),
      listId_(std::move(listId)), openLocation_(std::move(openLocation))
{
    // The menu and send buttons start hidden because their actions need a loaded list; rebuild()
    // shows them once there is a value.
    menu_ = barButton(ui::Icon::moreHoriz, QStringLiteral("Más opciones"), frame());
    connect(menu_, &QToolButton::clicked, this, &ChatListDetailScreen::showMenu);
    menu_->hide();
    frame()->addAction(menu_);
    send_ = addFloatingButton(QStringLiteral("Iniciar envío"), ui::Icon::send);
    send_->hide();
    connect(send_, &QPushButton::clicked, this,
            [this] { runOnPage(QPointer<ChatListDetailScreen>(this), &ChatListDetailScreen::startSend); });
}

// Looks the tiles up in the current body instead of keeping a list, so there is nothing to update
// when rebuild() makes a new body. Empty before the first body.
QList<TileRow*> ChatListDetailScreen::runTiles() const
{
    return body() ? body()->findChildren<TileRow*>() : QList<TileRow*>();
}

// buildBody() makes at most one ContactList, for the members or for the preview, so the first
// match is the right one. Null when that list had no entries.
ContactList* ChatListDetailScreen::contacts() const
{
    return body() ? body()->findChild<ContactList*>() : nullptr;
}

// A value is tested before an error, so a state that carries both keeps showing the list and not
// the error view.
void ChatListDetailScreen::rebuild()
{
    const auto detail = watch(chatListDetailProvider(listId_));
    // The first argument is true only while there is neither a value nor an error to show; a
    // reload over a shown list is passed separately as the second.
    showFetching(!detail.hasValue() && !detail.hasError(), detail.isReloading());
    const ChatListDetail* value = detail.valueOrNull();
    menu_->setVisible(value != nullptr);
    send_->setVisible(value != nullptr);
    if (value) {
        // A copy, because `value` points into the local `detail`, while the menu and the send
        // button read the list long after this call.
        shown_ = *value;
        showBody(buildBody(*value));
    } else if (detail.hasError()) {
        // With no copy held, showMenu(), editList(), deleteList() and startSend() return at once.
        shown_.reset();
        frame()->showError(detail.errorMessage(), [this] { refresh(); });
    } else {
        // shown_ is left as it was here; the hidden buttons keep the user from acting on it
        // meanwhile.
        frame()->showLoading();
    }
}

// Makes a new widget tree from `detail` without a parent; rebuild() passes it on to showBody(). It
// also sets membersHeading_ and addChats_, which must match the branch taken for the list's kind.
QWidget* ChatListDetailScreen::buildBody(const ChatListDetail& detail)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: the name with the kind chip, the description under it.
    auto* header = new QWidget(body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::m);
    headerColumn->setSpacing(theme::spacing::xs);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(theme::spacing::s);
    auto* name = ui::plainText(detail.name, t.font(theme::TextRole::titleLarge), t.colors.onSurface, header, true);
    name->setObjectName(QStringLiteral("listName"));
    nameRow->addWidget(name, 1);
    nameRow->addWidget(kindChip(detail.kind, header), 0, Qt::AlignTop);
    headerColumn->addLayout(nameRow);
    // A missing description and an empty one look the same: no label, so no blank gap under the
    // name.
    if (detail.description && !detail.description->isEmpty())
        headerColumn->addWidget(ui::plainText(*detail.description, t.font(theme::TextRole::bodyMedium),
                                              t.colors.onSurfaceVariant, header, true));
    column->addWidget(header);
    column->addWidget(divider(body));

    // The runs, newest first as the server lists them.
    column->addWidget(headingRow(QStringLiteral("Envíos"), nullptr, body));
    if (detail.runs.isEmpty())
        column->addWidget(mutedLine(QStringLiteral("Sin envíos todavía."), body));
    for (const BulkSendRun& run : detail.runs) {
        // The click handler outlives the loop's `run` reference, so it captures its own copy of
        // the id.
        const QString runId = run.id;
        // 12 sent out of 40 reads "12/40 enviados".
        const QString title = QString::number(run.sent) + QStringLiteral("/") + QString::number(run.total)
                              + QStringLiteral(" enviados");
        // The finish time wins over the start time; a run with neither shows "—" from
        // formatRunDate().
        auto* tile = new TileRow(title, formatRunDate(run.finishedAt ? run.finishedAt : run.startedAt), [this, runId] {
            if (openLocation_)
                openLocation_(bulkSendRunLocation(listId_, runId));
        }, body);
        tile->setLeading(new RunStateBadge(run.state));
        tile->setTrailing(new ui::IconView(ui::Icon::chevronRight, 20, t.colors.onSurfaceVariant));
        column->addWidget(tile);
    }
    column->addWidget(divider(body));

    // The members of a static list, else the preview of the chats a send reaches.
    if (isStaticList(detail)) {
        membersHeading_ = QStringLiteral("Miembros");
        // Made without a parent, since headingRow() gives it one.
        auto* add = new QPushButton(QStringLiteral("Añadir chats"));
        // The style sheet below selects the button by this name, so the two must change together.
        add->setObjectName(QStringLiteral("addChatsButton"));
        add->setIcon(ui::makeIcon(ui::Icon::add, t.colors.primary));
        add->setFlat(true);
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(QStringLiteral("QPushButton#addChatsButton { color: %1; border: none; padding: 6px 10px; }")
                               .arg(t.colors.primary.name()));
        connect(add, &QPushButton::clicked, this,
                [this] { runOnPage(QPointer<ChatListDetailScreen>(this), &ChatListDetailScreen::openAddChatsFlow); });
        // A QPointer, so addChatsButton() gives null instead of a dangling pointer once the body
        // holding this button is destroyed.
        addChats_ = add;
        column->addWidget(headingRow(membersHeading_, add, body));
        if (detail.members.isEmpty())
            column->addWidget(mutedLine(QStringLiteral("Sin miembros."), body));
        QList<ContactList::Entry> entries;
        // One entry per member, in order and with none skipped: the removal handler below relies
        // on the row number being the member's index. The flag is true here and false for the
        // preview rows, where no removal is connected.
        for (const ChatListMember& member : detail.members)
            entries.append({contactTexts(member.name, member.phone, QStringLiteral("Desconocido")), true});
        if (!entries.isEmpty()) {
            auto* list = new ContactList(std::move(entries), body);
            list->setAccessibleName(QStringLiteral("Miembros"));
            // The handler keeps the members these rows were built from. Reading shown_ instead
            // could pick another member, as a later rebuild may have replaced it with a list in a
            // different order.
            const QList<ChatListMember> members = detail.members;
            connect(list, &ContactList::removeRequested, this, [this, members](int row) {
                runOnPage(QPointer<ChatListDetailScreen>(this), &ChatListDetailScreen::removeMember, members.at(row));
            });
            column->addWidget(list);
        }
    } else {
        membersHeading_ = QStringLiteral("Vista previa");
        // The list can turn out to be of another kind on a later rebuild, so the pointer from a
        // static list's body is cleared.
        addChats_ = nullptr;
        auto* readOnly = ui::plainText(QStringLiteral("solo lectura"), t.font(theme::TextRole::bodySmall),
                                       t.colors.onSurfaceVariant, nullptr);
        readOnly->setContentsMargins(0, 0, theme::spacing::s, 0);
        column->addWidget(headingRow(membersHeading_, readOnly, body));
        if (detail.preview.isEmpty())
            column->addWidget(mutedLine(QStringLiteral("Sin destinatarios en la vista previa."), body));
        QList<ContactList::Entry> entries;
        for (const BroadcastTarget& target : detail.preview)
            entries.append({contactTexts(target.name, target.phone, QStringLiteral("Desconocido")), false});
        // No ContactList is made for an empty preview, which is why contacts() can return null
        // beside a heading.
        if (!entries.isEmpty()) {
            auto* list = new ContactList(std::move(entries), body);
            list->setAccessibleName(QStringLiteral("Vista previa"));
            column->addWidget(list);
        }
    }
    // Keeps the last row clear of the floating send button; the stretch after it takes the spare
    // height so that the rows stay at the top.
    column->addSpacing(80);
    column->addStretch(1);
    return body;
}

void ChatListDetailScreen::showMenu()
{
    if (!shown_)
        return;
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Editar"));
    QAction* remove = menu.addAction(QStringLiteral("Eliminar"));
    // Opens at the button's lower left corner and waits for a choice. A dismissed menu returns
    // null, which matches neither action.
    QAction* chosen = menu.exec(menu_->mapToGlobal(QPoint(0, menu_->height())));
    if (chosen == edit)
        runOnPage(QPointer<ChatListDetailScreen>(this), &ChatListDetailScreen::editList);
    else if (chosen == remove)
        runOnPage(QPointer<ChatListDetailScreen>(this), &ChatListDetailScreen::deleteList);
}

// Touches no widget itself: it invalidates the provider that rebuild() watches. Without a
// container it does nothing.
void ChatListDetailScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(chatListDetailProvider(listId_));
}

QCoro::Task<void> ChatListDetailScreen::editList()
{
    if (!shown_)
        co_return;
    // Copied before the sheet opens, because a rebuild during the wait may replace or clear
    // shown_. The update then goes to the list the form was filled from.
    const ChatListDetail detail = *shown_;
    QPointer<ChatListDetailScreen> self(this);
    const std::optional<ListFormResult> form = co_await openListFormSheet(
        this, QStringLiteral("Editar lista"), QStringLiteral("Guardar"), detail.name, detail.description);
    // The page is tested first, since nothing of `this` may be used once it is gone. An empty form
    // means the sheet gave no result, and nothing is changed.
    if (!self || !form)
        co_return;
    // Asked for after the wait, so no container pointer is held while the sheet is open.
    state::Container* c = self->container();
    if (!c)
        co_return;
    co_await reportChange(updateChatList(c, detail.id, form->name, form->description), self, self,
                          QStringLiteral("Lista actualizada"));
}

// Asks first, then deletes, and leaves the page only when the deletion succeeded.
QCoro::Task<void> ChatListDetailScreen::deleteList()
{
    if (!shown_)
        co_return;
    const ChatListDetail detail = *shown_;
    QPointer<ChatListDetailScreen> self(this);
    // The snack bar goes to the window, which stays when this page goes.
    QPointer<QWidget> host = window();
    ConfirmOptions options;
    options.content = QStringLiteral("¿Eliminar la lista \"") + detail.name
                      + QStringLiteral("\"? Esta acción no se puede deshacer.");
    options.confirmLabel = QStringLiteral("Eliminar");
    options.cancelLabel = QStringLiteral("Cancelar");
    const std::optional<bool> answer = co_await showConfirmDialog(this, QStringLiteral("Eliminar lista"), options);
    // Comparing the optional with true stops both on a refusal and on a dialog that gave no
    // answer.
    if (!self || answer != true)
        co_return;
    state::Container* c = self->container();
    if (!c)
        co_return;
    // Success is reported over the window and failure over the page. `self` is tested again after
    // the wait, since the page may have gone during the deletion; after a failure the page stays
    // open.
    if (co_await reportChange(deleteChatList(c, detail.id), self, host, QStringLiteral("Lista eliminada")) && self)
        popFromPage(self);
}

// `member` is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the dialog suspends it.
QCoro::Task<void> ChatListDetailScreen::removeMember(ChatListMember member)
{
    QPointer<ChatListDetailScreen> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("¿Quitar a ") + memberLabel(member) + QStringLiteral(" de la lista?");
    options.confirmLabel = QStringLiteral("Eliminar");
    options.cancelLabel = QStringLiteral("Cancelar");
    const std::optional<bool> answer = co_await showConfirmDialog(this, QStringLiteral("Eliminar miembro"), options);
    if (!self || answer != true)
        co_return;
    state::Container* c = self->container();
    if (!c)
        co_return;
    // The page stays open whatever the outcome, so the result is not needed.
    co_await reportChange(removeChatListMember(c, self->listId_, member.id), self, self,
                          QStringLiteral("Miembro eliminado"));
}

// Loads the WhatsApp sessions, lets the user pick one, then opens the add-chats sheet for that
// session. Giving no choice in either sheet ends the flow without a message.
QCoro::Task<void> ChatListDetailScreen::openAddChatsFlow()
{
    QPointer<ChatListDetailScreen> self(this);
    state::Container* c = container();
    if (!c)
        co_return;
    // `c` is a raw pointer used again after suspensions, so its context object is watched and
    // tested along with the page before those uses.
    const QPointer<QObject> alive = c->context();
    QList<WhatsappSession> lines;
    try {
        lines = co_await c->future(sessionsProvider);
    } catch (...) {
        co_return;  // the lines could not be loaded: the flow ends here
    }
    if (!self || !alive)
        co_return;
    const std::optional<WhatsappSession> line = co_await showSessionPickerSheet(
        self, QStringLiteral("No hay sesiones disponibles"), lines, QStringLiteral("Elige una sesión"));
    if (!self || !alive || !line)
        co_return;
    const std::optional<AddChatsResult> result = co_await openAddChatsSheet(self, c, self->listId_, line->sessionId);
    // `c` is not used after the last sheet, so only the page and the result are tested.
    if (self && result)
        showSuccessSnack(self, QString::number(result->added) + QStringLiteral(" chats añadidos"));
}

QCoro::Task<void> ChatListDetailScreen::startSend()
{
    if (!shown_)
        co_return;
    QPointer<ChatListDetailScreen> self(this);
    state::Container* c = container();
    if (!c)
        co_return;
    // Kept apart from shown_, which may change while the sheet is open; the invalidation and the
    // run's location both use this id.
    const QString id = shown_->id;
    const SendSheetResult sent = co_await openSendSheet(this, c, id);
    if (!self)
        co_return;
    // Tested before `run`, and returns, so an unknown outcome never opens a run page.
    if (sent.outcomeUnknown) {
        // Whether the run started only the server knows: its runs are
        // fetched again and shown, and nothing invites a second send.
        if (state::Container* now = self->container())
            now->invalidate(chatListDetailProvider(id));
        SnackBar::show(self, sendOutcomeUnknownText(), SnackKind::plain, 8000);
        co_return;
    }
    // A sheet that ends without a run leaves the user on this page.
    if (sent.run && self->openLocation_)
        self->openLocation_(bulkSendRunLocation(id, sent.run->id));
}

} // namespace qm::broadcast
