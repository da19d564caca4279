/*
 * Draws one chat thread and keeps it current. rebuild() is the centre: it settles which line the
 * chat belongs to, watches that line's thread, pending sends and senders, and picks one view of
 * the stack (timeline, empty thread, loading, error or no line). Refreshes invalidate the thread's
 * provider and the new data comes back through rebuild(). key_ is set only while a line is known,
 * and the actions that need a thread do nothing without it. Fetching history, loading older pages
 * and marking as read run in coroutines that hold a QPointer, since the screen can close while
 * they wait.
 */
#include "features/whatsapp/screens/chat_messages_screen.h"

#include "features/whatsapp/screens/chat_thread_composer.h"

#include "core/api_providers.h"
#include "core/humanize_error.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/outbound_senders.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/widgets/chat_avatar.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/chat_timeline_view.h"
#include "features/whatsapp/widgets/full_screen_image.h"
#include "features/whatsapp/widgets/message_bubble_delegate.h"
#include "shared/media/media_open.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

ChatMessagesScreen::ChatMessagesScreen(ChatMessagesArgs args, QWidget* parent)
    : state::ConsumerWidget(parent)
    , args_(std::move(args))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // An embedded thread has a fixed height and no header, so header_ stays null and the header
    // methods return early.
    if (args_.embedded)
        setFixedHeight(args_.height);
    else
        buildHeader();

    area_ = new QStackedWidget(this);
    model_ = new chat::ChatTimelineModel(this);
    timeline_ = new chat::ChatTimelineView(model_, area_);
    timeline_->setReadOnly(args_.readOnly);
    area_->addWidget(timeline_);

    // The empty thread: "Sin mensajes" with "Cargar historial", or the import under way.
    empty_ = new QWidget(area_);
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->addStretch();
    emptySpinner_ = new ui::ProgressCircle(16, 2, {}, empty_);
    emptyLayout->addWidget(emptySpinner_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setTextFormat(Qt::PlainText);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText_, 0, Qt::AlignHCenter);
    auto* history = new ui::PushButton(QStringLiteral("Cargar historial"), theme::ButtonKind::text, empty_);
    connect(history, &QPushButton::clicked, this, [this] {
        // fetchingHistory_ blocks a second import while one runs; runFetchHistory() clears it.
        if (!key_ || !container() || fetchingHistory_)
            return;
        // The import shows at once, before the server reports it under way.
        fetchingHistory_ = true;
        showEmptyThread(true);
        runFetchHistory(QPointer<ChatMessagesScreen>(this), *key_);
    });
    emptyButton_ = history;
    emptyLayout->addWidget(history, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    area_->addWidget(empty_);

    loading_ = new LoadingIndicator(area_);
    area_->addWidget(loading_);
    auto* noSession = new QLabel(QString::fromUtf8(kNoSession), area_);
    noSession->setTextFormat(Qt::PlainText);
    noSession->setAlignment(Qt::AlignCenter);
    noSession_ = noSession;
    area_->addWidget(noSession_);
    // Shown until the first rebuild() picks a view.
    area_->setCurrentWidget(loading_);
    layout_->addWidget(area_, 1);

    // Holds either the notice below or the composer that setComposer() places, so it comes last in
    // the layout.
    bottom_ = new QVBoxLayout;
    bottom_->setContentsMargins(0, 0, 0, 0);
    bottom_->setSpacing(0);
    layout_->addLayout(bottom_);
    if (args_.readOnly) {
        // The closed-window notice in place of the composer.
        // A desktop window has no system inset at the bottom, so the padding is 12 all round.
        const theme::AppTheme& t = theme::currentTheme();
        notice_ = new QFrame(this);
        notice_->setObjectName(QStringLiteral("closedWindowNotice"));
        // The object name in the selector keeps the background and the border off the child
        // widgets.
        notice_->setStyleSheet(QStringLiteral("#closedWindowNotice { background: %1; border-top: 1px solid %2; }")
                                   .arg(theme::withAlpha(t.colors.surfaceContainerHighest, 0.5).name(QColor::HexArgb),
                                        theme::withAlpha(t.colors.outlineVariant, 0.3).name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(notice_);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(new ui::IconView(ui::Icon::lockClock, 18, t.colors.onSurfaceVariant, notice_));
        auto* text = ui::plainText(args_.readOnlyNotice.value_or(QString::fromUtf8(kDefaultClosedNotice)),
                                   t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, notice_);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("closedWindowNoticeText"));
        row->addWidget(text, 1);
        bottom_->addWidget(notice_);
    }

    connect(timeline_, &chat::ChatTimelineView::replyRequested, this, &ChatMessagesScreen::replyRequested);
    connect(timeline_, &chat::ChatTimelineView::messageMenuRequested, this, &ChatMessagesScreen::messageMenuRequested);
    connect(timeline_, &chat::ChatTimelineView::quoteTapped, this, &ChatMessagesScreen::jumpToQuoted);
    connect(timeline_, &chat::ChatTimelineView::loadOlderRequested, this, &ChatMessagesScreen::loadOlder);
    connect(timeline_, &chat::ChatTimelineView::retryRequested, this, [this](const PendingSend& p) {
        if (!key_ || !container())
            return;
        container()->notifier(pendingSendsProvider(*key_)).remove(p.localId);
        sendText(p.text, p.quotedMessageId);
    });
    connect(timeline_, &chat::ChatTimelineView::discardRequested, this, [this](const PendingSend& p) {
        if (key_ && container())
            container()->notifier(pendingSendsProvider(*key_)).remove(p.localId);
    });
    connect(timeline_, &chat::ChatTimelineView::imageOpenRequested, this, &ChatMessagesScreen::openImage);
    connect(timeline_, &chat::ChatTimelineView::mediaOpenRequested, this, &ChatMessagesScreen::openMedia);
    connect(timeline_, &chat::ChatTimelineView::failureDetailRequested, this, &ChatMessagesScreen::showFailureDetail);

    // The timer starts before a line is known; refresh() does nothing until key_ is set.
    refreshTimer_.setInterval(5000);
    connect(&refreshTimer_, &QTimer::timeout, this, &ChatMessagesScreen::periodicRefresh);
    refreshTimer_.start();
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(1500);
    connect(&flashTimer_, &QTimer::timeout, this, [this] { timeline_->setHighlightedId({}); });
    // Coming back to the application refreshes at once instead of at the next 5 s tick, and marks
    // the thread read again whatever markedRead_ says.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && key_) {
            refresh();
            markRead();
        }
    });
    // Comes last because setComposer() adds to bottom_ and must find it built.
    installThreadComposer(this);
}

ChatMessagesScreen::~ChatMessagesScreen() = default;

// In a pane there is no back button, so back_ stays null and styleHeader() has to test it.
void ChatMessagesScreen::buildHeader()
{
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("chatHeader"));
    header_->setFixedHeight(56);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(0);
    if (!args_.inPane) {
        auto* back = new QToolButton(header_);
        back_ = back;
        back->setObjectName(QStringLiteral("backButton"));
        back->setIconSize(QSize(24, 24));
        back->setAutoRaise(true);
        back->setFixedSize(48, 48);
        back->setToolTip(QStringLiteral("Atrás"));
        connect(back, &QToolButton::clicked, this, [this] { popFromPage(this); });
        row->addWidget(back);
    } else {
        // With the row's own left margin of 4 this puts the title 16 px from the edge.
        row->addSpacing(16 - 4);
    }
    // The tappable title: avatar, name and the number beneath.
    auto* title = new QWidget(header_);
    title->setObjectName(QStringLiteral("chatTitle"));
    title->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so eventFilter() catches the release and knows the
    // widget by its object name.
    title->installEventFilter(this);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    // A slot of fixed size lets updateHeader() replace the avatar without moving the texts.
    avatarSlot_ = new QWidget(title);
    avatarSlot_->setFixedSize(36, 36);
    auto* slotLayout = new QHBoxLayout(avatarSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(avatarSlot_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    title_ = new QLabel(title);
    title_->setFont(theme::AppTheme::font(17, 600));
    title_->setTextFormat(Qt::PlainText);
    subtitle_ = new QLabel(title);
    subtitle_->setFont(theme::AppTheme::font(12, 400));
    subtitle_->setTextFormat(Qt::PlainText);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    titleRow->addLayout(texts, 1);
    row->addWidget(title, 1);
    layout_->addWidget(header_);
    styleHeader();
}

// The header's colours, again whenever the theme changes.
void ChatMessagesScreen::styleHeader()
{
    if (!header_)
        return;
    const theme::AppTheme& t = theme::currentTheme();
    if (back_)
        back_->setIcon(ui::makeIcon(ui::Icon::arrowBack, t.colors.onSurface));
    QPalette muted = subtitle_->palette();
    muted.setColor(QPalette::WindowText, t.colors.onSurfaceVariant);
    subtitle_->setPalette(muted);
}

void ChatMessagesScreen::changeEvent(QEvent* event)
{
    // The flag stops a palette change raised while styleHeader() runs from starting it again.
    if (event->type() == QEvent::PaletteChange && !styling_) {
        styling_ = true;
        styleHeader();
        styling_ = false;
    }
    state::ConsumerWidget::changeEvent(event);
}

bool ChatMessagesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A release over the name or the number arrives here too, because plain labels leave mouse
    // events to their parent.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("chatTitle")) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && key_)
            emit chatInfoRequested(key_->sessionId, key_->chatId, displayName_);
        // A release of another button, or one without a line, is consumed as well but opens
        // nothing.
        return true;
    }
    return state::ConsumerWidget::eventFilter(watched, event);
}

// Looks for the name in the unified inbox, then in the chat list, and falls back on the thread's
// contacts. key_ must be set, so rebuild() fixes it before calling this.
QString ChatMessagesScreen::resolveDisplayName(const QHash<QString, QString>& contacts)
{
    // Read, not watched: worked out again on every build.
    state::Container* c = container();
    // A list that the container does not hold is passed over rather than read.
    if (c && c->contains(unifiedChatsProvider)) {
        const auto inbox = c->read(unifiedChatsProvider);
        if (inbox.hasValue())
            for (const WhatsappChat& row : inbox.value().rows)
                if (row.jid == args_.jid && row.sessionId == key_->sessionId)
                    return row.displayName;
    }
    // Rows of this list are matched by jid alone, so it is consulted only when the thread's line
    // is the selected one. The inbox loop above compares the line row by row and needs no such
    // test.
    if (c && key_->sessionId == c->read(selectedSessionIdProvider) && c->contains(chatsProvider)) {
        const auto chats = c->read(chatsProvider);
        if (chats.hasValue())
            for (const WhatsappChat& chat : chats.value())
                if (chat.jid == args_.jid)
                    return chat.displayName;
    }
    return unlistedChatName(args_.jid, contacts);
}

void ChatMessagesScreen::updateHeader()
{
    if (!header_)
        return;
    const QString sessionId = key_ ? key_->sessionId : QString();
    // The avatar keeps the line and the name it was made for as properties. A new one is made only
    // when either differs, so the regular refreshes leave the picture in place.
    if (!avatar_ || avatar_->property("session").toString() != sessionId
        || avatar_->property("name").toString() != displayName_) {
        delete avatar_;
        avatar_ = new ChatAvatar(sessionId, args_.jid, displayName_, 36, avatarSlot_);
        avatar_->setProperty("session", sessionId);
        avatar_->setProperty("name", displayName_);
        avatarSlot_->layout()->addWidget(avatar_);
    }
    title_->setText(displayName_);
    subtitle_->setText(formatJid(args_.jid));
    subtitle_->setVisible(headerShowsNumber(args_.jid, displayName_));
}

ErrorRetry* ChatMessagesScreen::errorView() const
{
    return qobject_cast<ErrorRetry*>(error_.data());
}

QWidget* ChatMessagesScreen::currentThreadView() const
{
    return area_->currentWidget();
}

void ChatMessagesScreen::showThreadView(QWidget* view)
{
    if (area_->currentWidget() != view)
        area_->setCurrentWidget(view);
}

// Takes the composer over: the former one is deleted and the new one becomes a child of the
// screen. Null just removes the former one.
void ChatMessagesScreen::setComposer(QWidget* composer)
{
    // The same pointer has to stop here, or the delete below would destroy the composer about to
    // be placed.
    if (composer_ == composer)
        return;
    delete composer_;
    composer_ = composer;
    if (composer && !args_.readOnly) {
        composer->setParent(this);
        bottom_->addWidget(composer);
        // setParent() hides a widget, so it must be shown again.
        composer->show();
    } else if (composer) {
        // A read-only chat keeps its notice; nothing is placed under it.
        composer->setParent(this);
        composer->hide();
    }
}

// Runs again whenever something it watches changes, so each step has to bear repetition. The order
// matters: first the line, then the key, then the data under that key, and last the view.
void ChatMessagesScreen::rebuild()
{
    state::Container* c = container();
    timeline_->setApiClient(c->read(apiClientProvider));
    // The line: the one given, else the selected one (followed as it changes).
    std::optional<QString> session = args_.sessionId;
    // The selection is watched only when the screen was given no line of its own; a screen with a
    // fixed line does not follow it.
    if (!session)
        session = watch(selectedSessionIdProvider);
    // An empty id counts as no line. Clearing key_ turns refreshes, read marks, older pages and
    // sends into no-ops until a line appears.
    if (!session || session->isEmpty()) {
        key_.reset();
        displayName_ = unlistedChatName(args_.jid, {});
        updateHeader();
        showThreadView(noSession_);
        return;
    }
    const ThreadKey key{args_.jid, *session};
    // For another thread, hasShown_ makes the model be filled again even if the messages compare
    // equal, and markedRead_ lets the new thread be marked once.
    if (key_ != key) {
        key_ = key;
        hasShown_ = false;
        markedRead_ = false;
    }
    const auto messages = watch(messagesProvider(key));
    const auto pending = watch(pendingSendsProvider(key));
    const OutboundSenders senders = watch(outboundSendersProvider(key.sessionId));
    // The value is not used; the watch is there so that the screen rebuilds when the lines change.
    watch(sessionsProvider);
    displayName_ = resolveDisplayName(messages.hasValue() ? messages.value().contacts : QHash<QString, QString>());
    updateHeader();
    // Goes out on every rebuild that has a line, even with the same key and name, so receivers
    // must cope with repeats.
    emit threadResolved(key, displayName_);
    if (!markedRead_) {
        // Set before the call is queued, so that another rebuild in between does not queue a
        // second one. The call itself waits until this rebuild has returned.
        markedRead_ = true;
        QTimer::singleShot(0, this, &ChatMessagesScreen::markRead);
    }

    // The thread's state: the fetched one, the disk copy while the first fetch runs.
    std::optional<MessagesState> shown;
    // A value is taken before an error is looked at, so a failed refresh that still carries
    // messages keeps them on screen. The disk copy is watched only while there is neither value
    // nor error.
    if (messages.hasValue()) {
        shown = messages.value();
    } else if (!messages.hasError()) {
        const auto cached = watch(cachedThreadProvider(key));
        if (cached.hasValue() && cached.value())
            shown = *cached.value();
    }
    if (!shown) {
        if (messages.hasError()) {
            // The view is made anew because its text belongs to this error; the former one goes
            // first, so that they do not pile up in the stack.
            delete error_;
            error_ = new ErrorRetry(messages.errorMessage(), [this] {
                if (key_ && container())
                    container()->invalidate(messagesProvider(*key_));
            }, area_);
            area_->addWidget(error_);
            showThreadView(error_);
        } else {
            showThreadView(loading_);
        }
        return;
    }

    // Sends the thread now shows are left out, and dropped after this frame.
    QList<PendingSend> kept;
    for (const PendingSend& p : pending)
        if (!p.settledBy(shown->messages))
            kept.append(p);
    // Say three sends are pending and the thread already shows one: kept holds two, the sizes
    // differ and a prune is queued. It waits for the event loop because it changes a provider this
    // rebuild watches, and it carries its own key and messages because the line may have changed
    // by then.
    if (kept.size() != pending.size()) {
        QPointer<ChatMessagesScreen> self(this);
        const QList<WhatsappMessage> settledBy = shown->messages;
        QTimer::singleShot(0, this, [self, key, settledBy] {
            if (self && self->container())
                self->container()->notifier(pendingSendsProvider(key)).prune(settledBy);
        });
    }

    // A thread without messages but with a send still pending goes on to the timeline, so that the
    // send is seen.
    if (shown->messages.isEmpty() && kept.isEmpty()) {
        showEmptyThread(shown->loadingHistory || fetchingHistory_);
        return;
    }

    // Remembered for periodicRefresh(), which runs outside the rebuild.
    loadedOlder_ = shown->loadedOlder;
    chat::TimelineContext context{shown->contacts, senders, displayName_, args_.readOnly};
    model_->setContext(context);
    // The rows are set again only when the messages or the sends differ from the last ones given,
    // so a refresh that brings the same thread leaves them alone. The top row is set each time, as
    // its flags can change while the messages do not.
    if (!hasShown_ || shownMessages_ != shown->messages || shownPending_ != kept) {
        shownMessages_ = shown->messages;
        shownPending_ = kept;
        hasShown_ = true;
        model_->setThread(shown->messages, kept);
    }
    model_->setTopRow({shown->hasMore, shown->loadingHistory, loadingOlder_});
    showThreadView(timeline_);
}

// Called by rebuild() and directly by the history button. The spinner and the button take turns,
// so an import under way cannot be started again from here.
void ChatMessagesScreen::showEmptyThread(bool importing)
{
    emptySpinner_->setVisible(importing);
    emptyText_->setText(importing ? QStringLiteral("Cargando historial…") : QStringLiteral("Sin mensajes"));
    emptyButton_->setVisible(!importing);
    showThreadView(empty_);
}

// Only marks the thread as out of date; the new data arrives through rebuild().
void ChatMessagesScreen::refresh()
{
    if (key_ && container())
        container()->invalidate(messagesProvider(*key_));
}

void ChatMessagesScreen::periodicRefresh()
{
    // The tick is skipped while older pages are loaded and the reader is away from the newest end.
    // With 50 older messages loaded and the view scrolled up nothing is fetched; back at the
    // newest end, or with none loaded, the tick refreshes.
    if (loadedOlder_ > 0 && !timeline_->atNewestEnd())
        return;
    refresh();
}

void ChatMessagesScreen::markRead()
{
    if (key_)
        runMarkRead(QPointer<ChatMessagesScreen>(this), *key_);
}

QCoro::Task<void> ChatMessagesScreen::runMarkRead(QPointer<ChatMessagesScreen> self, ThreadKey key)
{
    if (!self || !self->container())
        co_return;
    MessagesNotifier& thread = self->container()->notifier(messagesProvider(key));
    // Nothing of the screen is used after the wait, so self is not tested again.
    co_await thread.markRead();
}

QCoro::Task<void> ChatMessagesScreen::runFetchHistory(QPointer<ChatMessagesScreen> self, ThreadKey key)
{
    if (!self || !self->container())
        co_return;
    MessagesNotifier& thread = self->container()->notifier(messagesProvider(key));
    // The failure is kept until after the catch, so that success and failure both clear the flag
    // and rebuild before a snack bar is shown.
    std::exception_ptr failure;
    try {
        co_await thread.fetchHistory();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->fetchingHistory_ = false;
    // fetchingHistory_ is a plain member that no watch reports, so the rebuild has to be asked
    // for.
    self->rebuild();
    if (failure)
        showErrorSnack(self, humanizeError(failure));
}

// One page loads at a time, however often the view asks. The loading flag goes into the top row at
// once, with its other two fields copied as they are.
void ChatMessagesScreen::loadOlder()
{
    if (loadingOlder_ || !key_)
        return;
    loadingOlder_ = true;
    model_->setTopRow({model_->topRow().hasMore, model_->topRow().loadingHistory, true});
    runLoadOlder(QPointer<ChatMessagesScreen>(this), *key_);
}

QCoro::Task<void> ChatMessagesScreen::runLoadOlder(QPointer<ChatMessagesScreen> self, ThreadKey key)
{
    std::exception_ptr failure;
    if (!self || !self->container())
        co_return;
    MessagesNotifier& thread = self->container()->notifier(messagesProvider(key));
    try {
        co_await thread.loadOlder();
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have closed during the wait, and its members are then out of reach.
    if (!self)
        co_return;
    if (failure)
        SnackBar::show(self, humanizeError(failure));
    self->loadingOlder_ = false;
    // Ends the loading state now; the rebuild scheduled next brings the row's other two fields up
    // to date.
    self->model_->setTopRow({self->model_->topRow().hasMore, self->model_->topRow().loadingHistory, false});
    self->scheduleRebuild();
}

QCoro::Task<void> ChatMessagesScreen::sendText(QString text, std::optional<QString> quotedId)
{
    if (!key_)
        co_return;
    // Copied before the wait: the line can change meanwhile, and the text must stay with the
    // thread it was written for.
    const ThreadKey key = *key_;
    co_await sendThreadText(this, key, text, quotedId);
}

void ChatMessagesScreen::jumpToQuoted(const QString& messageId)
{
    // A negative row means the model does not hold the message. It is not fetched; the reader only
    // gets a notice for 4 s.
    if (model_->rowOfMessage(messageId) < 0) {
        SnackBar::show(this, QString::fromUtf8(kQuoteNotLoaded), SnackKind::plain, 4000);
        return;
    }
    timeline_->revealMessage(messageId);
    flash(messageId);
}

// start() restarts a running timer, so a flash that comes 1000 ms after another lasts until 2500
// ms and is not cut off at 1500.
void ChatMessagesScreen::flash(const QString& id)
{
    timeline_->setHighlightedId(id);
    flashTimer_.start();
}

void ChatMessagesScreen::openImage(const QUrl& url, const QString& caption, const QString& id, const QString& mimetype)
{
    chat::FullScreenImageArgs a;
    a.url = url;
    // An empty caption or mimetype is left unset rather than passed on as an empty string.
    if (!caption.isEmpty())
        a.caption = caption;
    a.messageId = id;
    if (!mimetype.isEmpty())
        a.mimetype = mimetype;
    chat::openFullScreenImage(this, container() ? container()->read(apiClientProvider) : nullptr, a);
}

void ChatMessagesScreen::openMedia(const WhatsappMessage& m)
{
    ApiClient* client = container() ? container()->read(apiClientProvider) : nullptr;
    const QUrl url = timeline_->delegate().mediaUrl(m.mediaUrl);
    // Without a client or a usable address the tap does nothing and shows no message.
    if (!client || !url.isValid() || url.isEmpty())
        return;
    const QString address = url.toString(QUrl::FullyEncoded);
    // A video without a type is passed as video/mp4, and its caption is not handed on. Other media
    // go with the type and caption they have, set or not.
    if (m.mediaType == MessageMediaType::Video) {
        const std::optional<QString> mime = m.mimetype ? m.mimetype : std::optional<QString>(QStringLiteral("video/mp4"));
        openMediaInApp(this, client, address, m.id, mime);
    } else {
        openMediaInApp(this, client, address, m.id, m.mimetype, m.caption);
    }
}

void ChatMessagesScreen::showFailureDetail(const QString& error)
{
    if (error.isEmpty())
        return;
    auto* dialog = new ui::AppDialog(this, QStringLiteral("No entregado"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(error, dialog);
    // Markup inside the error is shown as written instead of being rendered, and the text can be
    // selected for copying.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->contentLayout()->addWidget(text);
    auto* close = dialog->addAction(QStringLiteral("Cerrar"), theme::ButtonKind::text);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
}

void ChatMessagesScreen::keyPressEvent(QKeyEvent* event)
{
    // F5 asks for the same refresh as the timer, but without the scroll test of periodicRefresh(),
    // so it also works in the middle of older messages.
    if (event->key() == Qt::Key_F5) {
        refresh();
        event->accept();
        return;
    }
    state::ConsumerWidget::keyPressEvent(event);
}

} // namespace qm
