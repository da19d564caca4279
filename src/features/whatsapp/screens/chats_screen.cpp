/*
 * Shows the chats of one line or of several merged lines, with search, filters, an archived
 * variant and, in the two-pane layout, the open thread beside the list. Provider changes run
 * rebuild(), which picks one source of rows, decides between error, loading, empty and list, and
 * fills the list model. User actions change a field and rebuild, invalidate a provider, or start a
 * coroutine. The coroutines hold the screen through a QPointer and test it again after a wait,
 * since the page can close meanwhile. The open chat is kept in selected_, which drives both the
 * highlighted row and the right pane.
 */
#include "features/whatsapp/screens/chats_screen.h"

#include "core/api_providers.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/chat_thread_pane.h"
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/contact_check.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"
#include "features/whatsapp/state/whatsapp_push.h"
#include "features/whatsapp/widgets/chat_filter_bar.h"
#include "features/whatsapp/widgets/chat_list_view.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/theme/theme.h"
#include "shared/widgets/avatar_pictures.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// Whether the chat open beside the list is one of the lines the list shows:
// every line, the picked lines, or the one selected line. A chat of another
// line would send from a line the user has left.
bool onShownLines(const OpenChat& chat, const std::optional<SessionPick>& pick, const std::optional<QString>& selected)
{
    // With all lines picked any chat passes, even one without a session id; with some lines picked
    // its id must be among them.
    if (pick && pick->isUnified())
        return pick->isAll() || (chat.sessionId && pick->ids().contains(*chat.sessionId));
    // The first test matters when no line is selected: two absent ids would compare equal and
    // count as a match.
    return chat.sessionId && chat.sessionId == selected;
}

constexpr int kMuteSnackMs = 1200;
// In pixels. The size hint, the elided text and the painting all apply this cap, so they must keep
// using the same value or the arrow and the label drift apart.
constexpr int kPickerLabelMax = 180;

QString archivedLocation()
{
    return QStringLiteral("/chats/archived");
}

} // namespace

// ---------------------------------------------------------------- picker button

SessionPickerButton::SessionPickerButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("session-picker-button"));
    setCursor(Qt::PointingHandCursor);
    // The button takes focus by Tab only, so a click on it leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(36);
}

void SessionPickerButton::setContent(Mark mark, const QString& label)
{
    mark_ = mark;
    setText(label);
    setAccessibleName(label);
    setToolTip(ui::plainToolTip(label));
    // The width depends on the label, so the layout must ask for the size hint again; the repaint
    // after it also covers a change of mark alone.
    updateGeometry();
    update();
}

QSize SessionPickerButton::sizeHint() const
{
    const int label = std::min(kPickerLabelMax, ui::textWidth(theme::currentTheme().font(theme::TextRole::labelLarge), text()));
    // Left margin, mark and gap put the label at x = 30; after it come a gap, the arrow and the
    // right margin. A label 100 pixels wide gives 30 + 100 + 4 + 20 + 8 = 162, and the cap of 180
    // limits the button to 242.
    return {8 + 14 + 8 + label + 4 + 20 + 8, 36};
}

QString SessionPickerButton::shownLabel() const
{
    const QFont font = theme::currentTheme().font(theme::TextRole::labelLarge);
    // A label 240 pixels wide is cut to fit 180 and ends in an ellipsis; the tooltip and the
    // accessible name keep the whole text.
    return QFontMetrics(font).elidedText(text(), Qt::ElideRight, std::min(kPickerLabelMax, ui::textWidth(font, text())));
}

void SessionPickerButton::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus())
        p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, hasFocus() ? 0.10 : 0.05));
    const int cy = height() / 2;
    // The icon spans x 8 to 24 and the dot 10 to 20, so either mark ends before the label starts
    // at 30.
    if (mark_ == Mark::merged) {
        ui::paintIcon(p, ui::Icon::chatBubble, QRectF(8, cy - 8, 16, 16), t.colors.onSurfaceVariant);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(mark_ == Mark::connected ? theme::named::green : theme::named::offlineOrange));
        p.drawEllipse(QPointF(15, cy), 5, 5);
    }
    const QFont font = t.font(theme::TextRole::labelLarge);
    const int labelWidth = std::min(kPickerLabelMax, ui::textWidth(font, text()));
    p.setFont(font);
    p.setPen(t.colors.onSurface);
    p.drawText(QRect(30, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
    ui::paintIcon(p, ui::Icon::arrowDropDown, QRectF(30 + labelWidth + 4, cy - 10, 20, 20), t.colors.onSurfaceVariant);
}

// ---------------------------------------------------------------- screen

struct ChatsScreen::Source {
    // rebuild() looks at the error first, then at loading, and only then at the rows, so rows that
    // come along with an error are not shown.
    bool loading = true;
    std::optional<QString> error;
    QList<WhatsappChat> rows;
    bool hasMore = false;   // the merged inbox may have older rows
};

ChatsScreen::ChatsScreen(bool archived, QWidget* parent) : ConsumerWidget(parent), archived_(archived)
{
    setObjectName(QStringLiteral("ChatsScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    listPane_ = new QWidget(this);
    auto* paneLayout = new QVBoxLayout(listPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // Stays empty for the main list; only the archived list gets a way back.
    std::function<void()> back;
    if (archived_)
        back = [this] { popFromPage(this); };
    frame_ = new ui::PageFrame(archived_ ? QStringLiteral("Archivados") : QStringLiteral("Chats"), back, listPane_);
    paneLayout->addWidget(frame_);
    picker_ = new SessionPickerButton(frame_);
    picker_->hide();
    connect(picker_, &QAbstractButton::clicked, this, [this] { showSessionPicker(); });
    // The archived list creates the button too but leaves it hidden and out of the title bar;
    // rebuild() skips it there.
    if (!archived_)
        frame_->addAction(picker_);

    auto* sub = new QWidget(frame_);
    auto* subLayout = new QVBoxLayout(sub);
    subLayout->setContentsMargins(0, 0, 0, 0);
    subLayout->setSpacing(0);
    search_ = new QLineEdit(sub);
    search_->setObjectName(QStringLiteral("chat-search"));
    search_->setPlaceholderText(QStringLiteral("Buscar por nombre o número"));
    search_->setAccessibleName(QStringLiteral("Buscar por nombre o número"));
    search_->setClearButtonEnabled(true);
    search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    // Lets eventFilter() use the arrows, Enter and Escape typed in the search field to drive the
    // list.
    search_->installEventFilter(this);
    auto* searchBox = new QWidget(sub);
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(theme::spacing::m, theme::spacing::s, theme::spacing::m, theme::spacing::xs);
    searchLayout->addWidget(search_);
    subLayout->addWidget(searchBox);
    filterBar_ = new ChatFilterBar(sub);
    subLayout->addWidget(filterBar_);
    frame_->setSubheader(sub);
    connect(search_, &QLineEdit::textChanged, this, &ChatsScreen::setQuery);
    connect(filterBar_, &ChatFilterBar::filterChosen, this, &ChatsScreen::setFilter);
    connect(filterBar_, &ChatFilterBar::archivedChosen, this, &ChatsScreen::openArchived);

    list_ = new ChatListView(frame_);
    frame_->setContent(list_);
    connect(list_, &ChatListView::rowActivated, this, &ChatsScreen::activateRow);
    connect(list_, &ChatListView::rowLongPressed, this, &ChatsScreen::longPressRow);
    connect(list_, &ChatListView::nearEnd, this, &ChatsScreen::askLoadMore);
    QPointer<ChatsScreen> self(this);
    // The callback holds a guarded pointer, so a picture request that arrives after the screen is
    // gone does nothing.
    list_->chatModel()->setPictureRequester([self](QString sessionId, QString jid, QString rowKey) {
        if (self)
            fetchPicture(self, std::move(sessionId), std::move(jid), std::move(rowKey));
    });

    // The frame keeps this holder for good, while showEmpty() swaps the view inside it.
    emptyHolder_ = new QWidget(frame_);
    emptyLayout_ = new QVBoxLayout(emptyHolder_);
    emptyLayout_->setContentsMargins(0, 0, 0, 0);
    frame_->setEmptyView(emptyHolder_);
    frame_->showLoading();
    row->addWidget(listPane_);

    divider_ = new QWidget(this);
    divider_->setFixedWidth(1);
    divider_->setAutoFillBackground(true);
    QPalette pal = divider_->palette();
    pal.setColor(QPalette::Window, t.colors.outlineVariant);
    divider_->setPalette(pal);
    row->addWidget(divider_);

    right_ = new QStackedWidget(this);
    placeholder_ = new EmptyState(ui::Icon::chatBubble, QStringLiteral("Selecciona un chat"), std::nullopt,
                                  std::nullopt, nullptr, right_);
    placeholder_->setObjectName(QStringLiteral("chat-pane-placeholder"));
    right_->addWidget(placeholder_);
    row->addWidget(right_, 1);

    auto* find = new QShortcut(QKeySequence::Find, this);
    // Works only while the focus is inside this screen, so the main list and an archived list
    // opened over it do not compete for the same key.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            resume();
    });
    chat::applyWaTypography(this);
    applyLayout();
    autoSelectLater();
}

ChatsScreen::~ChatsScreen() = default;

ChatListModel* ChatsScreen::model() const
{
    return list_->chatModel();
}

QWidget* ChatsScreen::rightPane() const
{
    return right_;
}

QWidget* ChatsScreen::rightPaneContent() const
{
    return right_->currentWidget();
}

// Chooses where the rows come from: the search while there is a query, else the merged inbox or
// the single line, each in its main or archived form. Only the providers on the chosen path are
// watched.
ChatsScreen::Source ChatsScreen::watchSource(bool unified, const std::optional<SessionPick>& pick,
                                             const std::optional<QString>& selected)
{
    Source s;
    const auto fromList = [&s](const state::AsyncValue<QList<WhatsappChat>>& v) {
        // Loading means neither a value nor an error yet, so the loading view does not replace
        // rows that are still held.
        s.loading = !v.hasValue() && !v.hasError();
        if (v.hasError())
            s.error = v.errorMessage();
        if (const auto* rows = v.valueOrNull())
            s.rows = *rows;
    };
    // A search returns early, so it gets neither the copy on disk nor the offer of older rows.
    if (!query_.isEmpty()) {
        fromList(unified ? watch(unifiedChatSearchProvider(query_)) : watch(chatSearchProvider(query_)));
        return s;
    }
    if (unified) {
        const auto v = archived_ ? watch(unifiedArchivedChatsProvider) : watch(unifiedChatsProvider);
        s.loading = !v.hasValue() && !v.hasError();
        if (v.hasError())
            s.error = v.errorMessage();
        if (const auto* inbox = v.valueOrNull()) {
            s.rows = inbox->rows;
            s.hasMore = inbox->hasMore;
        }
    } else {
        fromList(archived_ ? watch(archivedChatsProvider) : watch(chatsProvider));
    }
    // The copy on disk stands in while the first answer is awaited.
    if (s.loading && !archived_) {
        // A merged pick has a cache key of its own, and a single line uses its session id. With no
        // line selected there is no key, and the source stays loading.
        std::optional<QString> key;
        if (unified && pick)
            key = unifiedCacheKey(*pick);
        else if (!unified)
            key = selected;
        if (key) {
            const auto cached = watch(cachedChatsProvider(*key));
            // Two things must hold: the cache lookup has finished, and it found a copy. The rows
            // then show at once, with hasMore still false, until the provider answers.
            if (const auto* copy = cached.valueOrNull(); copy && *copy) {
                s.loading = false;
                s.rows = **copy;
            }
        }
    }
    return s;
}

// Brings the whole page in line with the providers and the screen's own fields. Each watch()
// subscribes the screen, so a change in any of them runs this again. It must therefore stay
// repeatable: views and the scroll position are kept unless something they show has changed.
void ChatsScreen::rebuild()
{
    const std::optional<SessionPick> pick = watch(sessionPickProvider);
    const bool unified = pick && pick->isUnified();
    const std::optional<QString> selected = watch(selectedSessionIdProvider);
    const auto lines = watch(sessionsProvider);
    const auto groups = watch(sessionGroupsProvider);
    const auto push = watch(whatsappPushProvider);
    std::optional<QString> archivedLabel;
    if (!archived_)
        archivedLabel = archivedEntryLabel(watch(archivedCountProvider));
    // The line choice is restored once the lines are known.
    if (!autoSelected_ && lines.hasValue())
        autoSelectLater();
    // Kept for the handlers that run outside a rebuild, such as refresh(), askLoadMore() and
    // activateRow().
    unified_ = unified;
    selectedLine_ = selected;
    // With a chat of line A open, a switch to line B closes it. The reset comes first because
    // showRightPane() drops the thread only when nothing is selected.
    if (selected_ && !onShownLines(*selected_, pick, selected)) {
        selected_.reset();
        showRightPane();
    }

    const QList<WhatsappSession> lineList = lines.hasValue() ? lines.value() : QList<WhatsappSession>{};
    // Maps session ids to the record ids that mutes are stored under. It is refilled on each
    // rebuild, so lines that no longer exist drop out.
    recordIds_.clear();
    for (const WhatsappSession& l : lineList)
        recordIds_.insert(l.sessionId, l.id);

    // The picker button.
    if (!archived_) {
        if (lineList.isEmpty()) {
            picker_->hide();
        } else {
            const auto nameOf = [&lineList](const QString& id) { return lineNameOf(lineList, id); };
            if (unified) {
                const QList<SessionGroup> g = groups.hasValue() ? groups.value() : QList<SessionGroup>{};
                picker_->setContent(SessionPickerButton::Mark::merged, pick->summary(nameOf, g));
            } else {
                // Stays false when no line is selected or the selected one is not in the list,
                // which gives the orange dot.
                bool connected = false;
                for (const WhatsappSession& l : lineList)
                    if (selected && l.sessionId == *selected) {
                        connected = l.status == QLatin1String("connected");
                        break;
                    }
                picker_->setContent(connected ? SessionPickerButton::Mark::connected
                                              : SessionPickerButton::Mark::notConnected,
                                    selected ? nameOf(*selected) : QStringLiteral("Select session"));
            }
            picker_->show();
        }
    }

    const Source source = watchSource(unified, pick, selected);
    hasMore_ = source.hasMore;
    filterBar_->setVisible(query_.isEmpty());
    // The unread count is taken before the filter is applied, so choosing a filter does not change
    // it.
    filterBar_->setState(filter_, unreadRowCount(source.rows), archivedLabel);

    // Mute marks, by the line's record id.
    const WhatsappPushState pushState = push.hasValue() ? push.value() : WhatsappPushState{};
    ChatListModel* m = list_->chatModel();
    m->setLineContext(unified ? std::nullopt : selected, unified);
    // A row is marked as open only while its thread can be seen beside the list.
    m->setSelectedKey(layout_.twoPane && selected_ ? std::optional<QString>(selected_->key()) : std::nullopt);
    m->setBusy(busy_);

    if (source.error) {
        const QString message = *source.error;
        // A rebuild caused by something else leaves an error view with the same text alone; only a
        // new message or another body on screen calls for a new one.
        if (frame_->currentBody() != frame_->errorView() || errorShown_ != message)
            frame_->showError(message, [this] { retry(); });
        errorShown_ = message;
        return;
    }
    errorShown_.clear();
    if (source.loading) {
        frame_->showLoading();
        return;
    }
    // The filter bar is hidden during a search, so its filter is not applied to the results
    // either.
    const QList<WhatsappChat> shown = query_.isEmpty() ? applyChatFilter(source.rows, filter_) : source.rows;
    const std::optional<QString> digits = newChatDigits(!unified, archived_, selected.has_value(), query_, source.rows);
    // Both counts are passed so that a filter that hides everything can be told from a list
    // without chats: 12 rows with none matching give rows = 12 and shownRows = 0.
    ChatListInputs in;
    in.singleLine = !unified;
    in.lineSelected = selected.has_value();
    in.linesKnown = !lineList.isEmpty();
    in.rows = int(source.rows.size());
    in.shownRows = int(shown.size());
    in.query = !query_.isEmpty();
    in.newChatRow = digits.has_value();
    const ChatListBody body = chatListBody(in);
    // The line choice is restored asynchronously, so this state shows as loading and not as an
    // empty list.
    if (body == ChatListBody::choosingLine) {
        frame_->showLoading();
        return;
    }
    const auto iconFor = [](ChatListBody b) {
        switch (b) {
        case ChatListBody::noResults: return ui::Icon::searchOff;
        case ChatListBody::filteredOut: return ui::Icon::filterOff;
        default: return ui::Icon::chatBubble;
        }
    };
    // A lone new-chat row is content too: it must stay in the list to be tapped.
    if (body != ChatListBody::rows && body != ChatListBody::newChatOnly) {
        showEmpty(chatEmptyTexts(body, filter_, !unified), int(iconFor(body)));
        return;
    }

    QSet<QString> muted;
    for (const WhatsappChat& c : shown) {
        const std::optional<QString> line = m->sessionOf(c);
        const QString record = line ? recordIds_.value(*line) : QString();
        // Chats whose line is unknown or has no record id are left unmarked, as are those of lines
        // without a push subscription.
        if (!record.isEmpty() && pushState.isSubscribed(record) && pushState.isMuted(record, c.jid))
            muted.insert(c.rowKey());
    }
    m->setMuted(std::move(muted));

    // Keep the current row and the scroll position over a new list.
    const QModelIndex current = list_->currentIndex();
    const QString currentKey = current.isValid() ? current.data(ChatListModel::RowKeyRole).toString() : QString();
    // The new-chat row is remembered by its kind, and it is restored at row 0.
    const bool currentIsNewChat = current.isValid() && m->kindAt(current.row()) == ChatListModel::Kind::newChat;
    const int scroll = list_->verticalScrollBar()->value();
    // Only the merged inbox outside a search loads older rows by page, so only there does the list
    // end in a row for them.
    const bool loadMore = unified && query_.isEmpty() && source.hasMore;
    const int before = m->rowCount();
    m->setContent(digits, shown, loadMore);
    if (m->rowCount() != before || !current.isValid() || list_->currentIndex() != current) {
        int row = currentKey.isEmpty() ? -1 : m->rowOf(currentKey);
        if (currentIsNewChat && m->newChatDigits())
            row = 0;
        if (row >= 0)
            list_->setCurrentIndex(m->index(row));
        // Must follow setCurrentIndex(), which can itself scroll the view to the current row.
        list_->verticalScrollBar()->setValue(scroll);
    }
    frame_->showContent();
}

// Reuses the view on screen while icon, title and text stay the same, so repeated rebuilds do not
// recreate it. The three are joined into one key for the comparison.
void ChatsScreen::showEmpty(const ChatEmptyTexts& texts, int icon)
{
    const QString key = QString::number(icon) + QLatin1Char('|') + texts.title + QLatin1Char('|') + texts.text.value_or(QString());
    if (key != emptyKey_ || !emptyShown_) {
        // Does nothing the first time, when the pointer is null; later it also takes the old view
        // out of the layout.
        delete emptyShown_;
        emptyShown_ = new EmptyState(ui::Icon(icon), texts.title, texts.text, std::nullopt, nullptr, emptyHolder_);
        emptyLayout_->addWidget(emptyShown_);
        emptyKey_ = key;
    }
    frame_->showEmpty();
}

void ChatsScreen::setQuery(const QString& text)
{
    // When code sets the query, the field is filled first and textChanged runs this method again.
    // For "ana", the inner call stores the query and rebuilds, and the outer call then finds it
    // unchanged and returns below.
    if (search_->text() != text)
        search_->setText(text);   // comes back here through textChanged
    // Blanks around the words are no part of the search: a lone space is no
    // search at all and keeps the whole list.
    const QString query = text.trimmed();
    // Typing a blank after "ana" still gives "ana", so no new search starts.
    if (query_ == query)
        return;
    query_ = query;
    rebuildNow();
}

void ChatsScreen::setFilter(ChatFilter filter)
{
    filter_ = filter;
    rebuildNow();
}

void ChatsScreen::refresh()
{
    state::Container* c = container();
    if (!c)
        return;
    if (unified_) {
        // The two merged providers have different types, so the conditional needs a cast to their
        // common base; the single-line pair below does not.
        c->invalidate(archived_ ? static_cast<const state::ProviderBase&>(unifiedArchivedChatsProvider)
                                : static_cast<const state::ProviderBase&>(unifiedChatsProvider));
        if (!archived_)
            c->invalidate(archivedCountProvider);
    } else {
        c->invalidate(archived_ ? archivedChatsProvider : chatsProvider);
    }
}

void ChatsScreen::retry()
{
    state::Container* c = container();
    if (!c)
        return;
    // Retries what failed: during a search that is the search for the current query, not the list
    // behind it.
    if (!query_.isEmpty()) {
        if (unified_)
            c->invalidate(unifiedChatSearchProvider(query_));
        else
            c->invalidate(chatSearchProvider(query_));
        return;
    }
    if (unified_)
        c->invalidate(archived_ ? static_cast<const state::ProviderBase&>(unifiedArchivedChatsProvider)
                                : static_cast<const state::ProviderBase&>(unifiedChatsProvider));
    else
        c->invalidate(archived_ ? archivedChatsProvider : chatsProvider);
}

void ChatsScreen::resume()
{
    state::Container* c = container();
    if (!c)
        return;
    if (unified_) {
        if (archived_) {
            c->invalidate(unifiedArchivedChatsProvider);
        } else {
            // The merged main list is the one case that refreshes through its notifier; the other
            // lists are invalidated.
            c->notifier(unifiedChatsProvider).refreshHead();
            c->invalidate(archivedCountProvider);
        }
    } else if (archived_) {
        c->invalidate(archivedChatsProvider);
    } else {
        c->invalidate(chatsProvider);
        c->invalidate(archivedCountProvider);
    }
}

void ChatsScreen::askLoadMore()
{
    // Older rows exist only for the merged inbox outside a search, and only while the last source
    // said there are more.
    if (!unified_ || !query_.isEmpty() || !hasMore_)
        return;
    QPointer<ChatsScreen> self(this);
    // Waits for the event loop, so that a nearEnd raised while rebuild() fills or scrolls the list
    // does not change a provider in the middle of it.
    QTimer::singleShot(0, this, [self] {
        state::Container* c = self ? self->container() : nullptr;
        if (!c)
            return;
        if (self->archived_)
            c->notifier(unifiedArchivedChatsProvider).loadMore();
        else
            c->notifier(unifiedChatsProvider).loadMore();
    });
}

// Side by side, the chat becomes the selection, and the row and pane are updated directly without
// a rebuild. In one pane it opens as a page of its own and selected_ stays as it was.
void ChatsScreen::openChat(const QString& jid, const std::optional<QString>& sessionId)
{
    if (layout_.twoPane) {
        selected_ = OpenChat{jid, sessionId};
        list_->chatModel()->setSelectedKey(selected_->key());
        showRightPane();
        return;
    }
    pushFromPage(this, chatLocation(jid, sessionId));
}

void ChatsScreen::activateRow(int row)
{
    ChatListModel* m = list_->chatModel();
    if (m->kindAt(row) == ChatListModel::Kind::newChat) {
        // While busy_ is set a number is already being checked, so a second tap must not start
        // another check. A new chat also needs a line to send from.
        if (busy_ || !m->newChatDigits() || !selectedLine_)
            return;
        startChatWith(this, *m->newChatDigits(), *selectedLine_);
        return;
    }
    // Null for a row that stands for no chat; activating such a row does nothing.
    const WhatsappChat* chat = m->chatAt(row);
    if (!chat)
        return;
    openChat(chat->jid, m->sessionOf(*chat));
}

void ChatsScreen::longPressRow(int row)
{
    ChatListModel* m = list_->chatModel();
    const WhatsappChat* chat = m->chatAt(row);
    state::Container* c = container();
    if (!chat || !c)
        return;
    const std::optional<QString> line = m->sessionOf(*chat);
    const QString record = line ? recordIds_.value(*line) : QString();
    const auto push = c->read(whatsappPushProvider);
    // Muting needs the line's record id and an active push subscription for it; without either the
    // press is ignored.
    if (record.isEmpty() || !push.hasValue() || !push.value().isSubscribed(record))
        return;
    // Read before the toggle, since the message announces the opposite state: a chat that was
    // muted reports its notifications as on.
    const bool wasMuted = push.value().isMuted(record, chat->jid);
    // Copied because the toggle can set off a rebuild that replaces the model's rows.
    const QString name = chat->displayName;
    c->notifier(whatsappPushProvider).toggleMute(record, chat->jid);
    SnackBar::show(this, wasMuted ? QStringLiteral("Notificaciones activadas para ") + name
                                  : name + QStringLiteral(" silenciado"),
                   SnackKind::plain, kMuteSnackMs);
}

void ChatsScreen::openArchived()
{
    pushFromPage(this, archivedLocation());
}

QCoro::Task<void> ChatsScreen::showSessionPicker()
{
    return pickLines(this);
}

// Opens the sheet with the current choice, waits for the user, then stores the new pick and, for a
// single line, selects that line. It ends early if the lines are not loaded yet.
QCoro::Task<void> ChatsScreen::pickLines(QPointer<ChatsScreen> self)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    const auto lines = c->read(sessionsProvider);
    if (!lines.hasValue())
        co_return;
    std::optional<SessionPick> current = c->read(sessionPickProvider);
    // With no pick stored, the sheet starts from the selected line, or from an empty id when there
    // is none.
    if (!current)
        current = SessionPick::single(c->read(selectedSessionIdProvider).value_or(QString()));
    const auto groupsValue = c->read(sessionGroupsProvider);
    const QList<SessionGroup> groups = groupsValue.hasValue() ? groupsValue.value() : QList<SessionGroup>{};
    SessionGroupsNotifier* groupsNotifier = &c->notifier(sessionGroupsProvider);
    DeleteSessionGroup remove = [groupsNotifier](SessionGroup g) { return groupsNotifier->remove(std::move(g)); };
    SaveSessionGroup save = [groupsNotifier](QString name, QStringList ids) {
        return groupsNotifier->save(std::move(name), std::move(ids));
    };
    const SessionPick shown = *current;
    const std::optional<SessionPick> chosen
        = co_await showSessionMultiPickerSheet(self, shown, groups, remove, save, lines.value());
    // No result means that nothing was chosen, so the current pick and the search stay untouched.
    if (!self || !chosen)
        co_return;
    // Fetched again after the wait and not reused, because the screen may have left its container
    // while the sheet was open.
    c = self->container();
    if (!c)
        co_return;
    co_await c->notifier(sessionPickProvider).set(*chosen);
    if (!self || !(c = self->container()))
        co_return;
    // A merged pick has no single id and leaves the selected line as it was.
    if (const auto single = chosen->singleId())
        c->notifier(selectedSessionIdProvider).set(*single);
    self->search_->clear();
    self->setQuery(QString());
}

void ChatsScreen::autoSelectLater()
{
    if (autoSelected_)
        return;
    QPointer<ChatsScreen> self(this);
    // Runs from the event loop because rebuild() calls this too, and autoSelect() writes to
    // providers that rebuild() watches.
    QTimer::singleShot(0, this, [self] {
        if (self)
            autoSelect(self);
    });
}

QCoro::Task<void> ChatsScreen::autoSelect(QPointer<ChatsScreen> self)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c || self->autoSelected_)
        co_return;
    const auto lines = c->read(sessionsProvider);
    // Returns without setting the flag, so a later rebuild tries again once there are lines.
    if (!lines.hasValue() || lines.value().isEmpty())
        co_return;
    // Set before the wait below: the constructor and rebuild() can each queue a call, and the
    // second must find the work already taken.
    self->autoSelected_ = true;
    std::optional<SessionPick> pick = c->read(sessionPickProvider);
    if (!pick) {
        const QList<WhatsappSession> list = lines.value();
        pick = co_await c->notifier(sessionPickProvider).restoreFor(list);
        if (!self || !(c = self->container()))
            co_return;
    }
    if (!pick)
        co_return;
    const std::optional<QString> single = pick->singleId();
    // Writes only a different line, so that a choice already in place causes no further change.
    if (single && single != c->read(selectedSessionIdProvider))
        c->notifier(selectedSessionIdProvider).set(*single);
}

// Asks whether the number has an account before opening the chat, and marks the new-chat row as
// busy meanwhile.
QCoro::Task<void> ChatsScreen::startChatWith(QPointer<ChatsScreen> self, QString digits, QString sessionId)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    // The field blocks further taps and is applied again by each rebuild; the call on the model
    // shows the state at once.
    self->busy_ = true;
    self->list_->chatModel()->setBusy(true);
    ApiClient* api = c->read(apiClientProvider);
    const ContactCheck check = co_await checkWhatsappContact(api, sessionId, digits);
    if (!self)
        co_return;
    self->busy_ = false;
    self->list_->chatModel()->setBusy(false);
    // Only a completed check with a negative answer stops here. If the check could not be
    // completed, the chat still opens.
    if (check.checked && check.exists == false) {
        SnackBar::show(self, QStringLiteral("+") + digits + QStringLiteral(" no tiene WhatsApp."));
        co_return;
    }
    // The jid comes from the check and is not built from the typed digits.
    self->openChat(check.jid, sessionId);
}

// Resolves the picture's address through its provider, then loads the image and hands it to the
// model.
QCoro::Task<void> ChatsScreen::fetchPicture(QPointer<ChatsScreen> self, QString sessionId, QString jid, QString rowKey)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    std::optional<QString> url;
    const ProfilePictureKey key{jid, sessionId};
    const auto& picture = profilePictureProvider(key);
    try {
        url = co_await c->future(picture);
    } catch (...) {
        // A failed lookup is not reported; the row simply gets no picture from this request.
        co_return;
    }
    if (!self || !url)
        co_return;
    QPointer<ChatListModel> model = self->list_->chatModel();
    // The row is named by its key, since it may have moved by the time the image arrives. From
    // here only the model is needed, so it is the one that is guarded.
    loadAvatarPicture(QUrl(*url), model, [model, rowKey](QPixmap picture) {
        if (model)
            model->setPicture(rowKey, picture);
    });
}

// Decides between one and two panes from the window's size and this widget's own width. It runs in
// the constructor and on each resize, so the right pane is touched only when the number of panes
// changes.
void ChatsScreen::applyLayout()
{
    const QWidget* w = window();
    const QSize windowSize = w ? w->size() : size();
    const ChatPaneLayout next = chatPaneLayout(windowSize, width());
    const bool changed = next.twoPane != layout_.twoPane;
    layout_ = next;
    divider_->setVisible(layout_.twoPane);
    right_->setVisible(layout_.twoPane);
    if (layout_.twoPane) {
        listPane_->setFixedWidth(layout_.listWidth);
    } else {
        // setFixedWidth() sets both the minimum and the maximum, so both must be lifted before the
        // list can fill the whole width again.
        listPane_->setMinimumWidth(0);
        listPane_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // selected_ and its thread survive a narrow window: the pane is only hidden, and widening the
    // window shows the same thread again.
    if (changed) {
        list_->chatModel()->setSelectedKey(layout_.twoPane && selected_ ? std::optional<QString>(selected_->key())
                                                                         : std::nullopt);
        showRightPane();
    }
}

// Makes the right pane match selected_: the placeholder when no chat is open or there is one pane,
// the existing thread when its key still matches, else a new thread in place of the old one.
void ChatsScreen::showRightPane()
{
    if (!selected_ && thread_) {
        // The chat was closed: its thread and composer go with it.
        thread_->deleteLater();
        thread_ = nullptr;
        threadKey_.clear();
    }
    if (!layout_.twoPane || !selected_) {
        right_->setCurrentWidget(placeholder_);
        return;
    }
    if (thread_ && threadKey_ == selected_->key()) {
        right_->setCurrentWidget(thread_);
        return;
    }
    // Deletion is left to the event loop, so a call still running inside the old thread can
    // finish; the pointer moves to the new thread at once.
    if (thread_)
        thread_->deleteLater();
    thread_ = makeChatThreadPane(selected_->jid, selected_->sessionId, right_);
    thread_->setObjectName(QStringLiteral("chat-pane-") + selected_->key());
    threadKey_ = selected_->key();
    right_->addWidget(thread_);
    right_->setCurrentWidget(thread_);
}

void ChatsScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    applyLayout();
}

void ChatsScreen::keyPressEvent(QKeyEvent* event)
{
    // F5 is tested by itself because the platform's standard refresh shortcut is not F5
    // everywhere.
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        refresh();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

bool ChatsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        ChatListModel* m = list_->chatModel();
        switch (key->key()) {
        case Qt::Key_Escape:
            // The first Escape clears the search and is consumed; with an empty field the key goes
            // on to its usual handling.
            if (!search_->text().isEmpty()) {
                setQuery(QString());
                return true;
            }
            break;
        case Qt::Key_Down:
        case Qt::Key_Up:
            // The list is hidden while a loading, error or empty view is shown, and its old rows
            // must not react to keys then.
            if (m->rowCount() > 0 && list_->isVisible()) {
                const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
                // Stays within the rows. With no current row both keys land on row 0, as min(-1 +
                // 1, last) and max(-1 - 1, 0) are both 0; on the last of 5 rows, Down stays at 4.
                const int next = key->key() == Qt::Key_Down ? std::min(row + 1, m->rowCount() - 1) : std::max(row - 1, 0);
                list_->setCurrentIndex(m->index(next));
                list_->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m->rowCount() > 0 && list_->isVisible()) {
                // Enter without a current row opens the first one, so a search can be typed and
                // its top result opened without leaving the field.
                activateRow(list_->currentIndex().isValid() ? list_->currentIndex().row() : 0);
                return true;
            }
            break;
        default: break;
        }
    }
    return ConsumerWidget::eventFilter(watched, event);
}

} // namespace qm
