/*
 * Builds the form for new mails, replies, forwards and server drafts, and decides what becomes of
 * the message when the screen ends. rebuild() waits for the session and the mailboxes, builds the
 * form once and afterwards refreshes sender, chips and suggestions. Recipients live in rows_, and
 * the widgets in rowUi_ are redrawn from them. send() commits the rows, checks the message and
 * hands it to DelayedSend, or to the server for a server draft. done_ means nothing is left to
 * save and kept_ that keeping was already tried; done_ has to be set before the page is popped,
 * because the router's change signal leads to keepDraft().
 */
#include "features/email/screens/email_compose_screen.h"

#include "core/models/email_text.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/email/mail_html.h"
#include "features/email/screens/email_screen_support.h"
#include "features/email/state/delayed_send.h"
#include "features/email/state/email_addresses_provider.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/compose_widgets.h"
#include "features/email/widgets/mail_body_view.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_texts.h"
#include "framework/log/log.h"
#include "framework/routing/router.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace qm {

namespace {

const QString kTag = QStringLiteral("email");




// One labelled row of the form: the label in a 56-px column, the child, the
// trailing control, a hairline under it. With `top` the label sits 16 px down
// and the row aligns at the top (recipient rows whose chips wrap).
QWidget* formLine(QWidget* child, const QString& label, bool top, QWidget* trailing, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(0);
    auto* name = mail::makeText(label, 16, mail::muted(), holder);
    name->setFixedWidth(56);
    if (top) {
        name->setContentsMargins(0, 10, 0, 0);
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(child, 1, Qt::AlignTop);
        if (trailing)
            row->addWidget(trailing, 0, Qt::AlignTop);
    } else {
        row->addWidget(name, 0, Qt::AlignVCenter);
        row->addWidget(child, 1, Qt::AlignVCenter);
        if (trailing)
            row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    col->addLayout(row);
    col->addWidget(mail::makeDivider(holder));
    return holder;
}

QString rowLabel(EmailComposeScreen::Row r)
{
    switch (r) {
    case EmailComposeScreen::toRow: return QStringLiteral("Para");
    case EmailComposeScreen::ccRow: return QStringLiteral("Cc");
    case EmailComposeScreen::bccRow: return QStringLiteral("Cco");
    }
    return {};
}

QString rowKey(EmailComposeScreen::Row r)
{
    switch (r) {
    case EmailComposeScreen::toRow: return QStringLiteral("compose-to");
    case EmailComposeScreen::ccRow: return QStringLiteral("compose-cc");
    case EmailComposeScreen::bccRow: return QStringLiteral("compose-bcc");
    }
    return {};
}

// Runs the system's file dialog and returns path, name and size of what was chosen; the contents
// are not read here. A cancelled dialog gives an empty list, which addFiles() ignores. For plain
// files the filter is an empty string, so the dialog restricts nothing.
QList<EmailOutgoingFile> pickFromDevice(bool photos)
{
    const QString filter = photos ? QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)")
                                  : QString();
    const QStringList paths =
        QFileDialog::getOpenFileNames(QApplication::activeWindow(), photos ? QStringLiteral("Fotos") : QStringLiteral("Archivos"),
                                      QString(), filter);
    QList<EmailOutgoingFile> out;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Folders and paths that no longer exist are dropped here, so a listed file did exist when
        // it was picked.
        if (!info.isFile())
            continue;
        out << EmailOutgoingFile{info.absoluteFilePath(), info.fileName(), info.size()};
    }
    return out;
}

// Stands in for the request when there is no EmailActions, so that sendLater() can give
// DelayedSend a task that fails like a refused request.
QCoro::Task<void> noSession()
{
    throw std::runtime_error("the session is gone");
    // Never reached, but it makes the function a coroutine: the exception is then stored in the
    // task and rethrown where it is awaited. Without it the throw would come straight out of the
    // call to hooks.request.
    co_return;
}

// A new message (its thread id is of no use here).
QCoro::Task<void> composeMessage(std::shared_ptr<const EmailActions> actions, EmailComposeRequest request)
{
    // Drops the returned id because DelayedSendHooks wants a task without a value. The shared_ptr
    // is a by-value parameter, so the coroutine itself keeps the actions alive until the request
    // has ended.
    co_await actions->compose(std::move(request));
}

// A row of a sheet: avatar, title over subtitle, and an optional check.
QPushButton* sheetRow(const QString& name, const QString& address, int avatar, bool checked, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(avatar + 16);
    b->setAccessibleName(address);
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(16, 6, 16, 6);
    l->setSpacing(12);
    l->addWidget(new mail::SenderAvatar(name, address, avatar, false, b));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(mail::makeText(name, 15, mail::ink(), b));
    texts->addWidget(mail::makeText(address, 13, mail::muted(), b));
    l->addLayout(texts, 1);
    if (checked) {
        auto* mark = new ui::IconView(ui::Icon::check, 20, mail::blue(), b);
        mark->setObjectName(QStringLiteral("checked"));
        l->addWidget(mark);
    }
    // The avatar and the labels lie on top of the button and would take the clicks meant for it.
    // The loop has to come after the last child is added, since it reaches only children that
    // exist by now.
    for (QWidget* child : b->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

QLabel* sheetTitle(const QString& text, QWidget* parent)
{
    auto* t = mail::makeText(text, 16, mail::ink(), parent);
    QFont f = t->font();
    f.setWeight(QFont::DemiBold);
    t->setFont(f);
    t->setContentsMargins(16, 8, 16, 8);
    return t;
}

} // namespace

// Hands out a reference to one picker shared by all compose screens, so assigning to it replaces
// the file dialog for attachPicked(). Until then it is pickFromDevice().
EmailComposeScreen::FilePicker& EmailComposeScreen::pickFiles()
{
    static FilePicker picker = &pickFromDevice;
    return picker;
}

EmailComposeScreen::EmailComposeScreen(EmailComposeArgs args, QWidget* parent)
    : state::ConsumerWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("composeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // The names come first because each RecipientRow below is built with a pointer to names_ and
    // may look at it while it takes in its addresses.
    names_ = args_.names;
    rows_[toRow] = RecipientRow(rowLabel(toRow), args_.to, &names_);
    rows_[ccRow] = RecipientRow(rowLabel(ccRow), args_.cc, &names_);
    rows_[bccRow] = RecipientRow(rowLabel(bccRow), args_.bcc, &names_);
    // Cc and Bcc open as a pair as soon as one of them holds an address, so prefilled copies are
    // never hidden behind the "Cc/Cco" button.
    showCc_ = !rows_[ccRow].addresses().isEmpty() || !rows_[bccRow].addresses().isEmpty();
    files_ = args_.files;
    // A draft opened again keeps its id, so that storing it uses the same id as before. A new one
    // gets the clock in milliseconds times 1000: 1700000000000 ms becomes "1700000000000000".
    draftId_ = args_.draftId.value_or(QString::number(QDateTime::currentMSecsSinceEpoch() * 1000));
    // Read when writing starts and handed to EmailDrafts::put() by the destructor, which may run
    // after the session has changed.
    draftsGeneration_ = EmailDrafts::generation();
    fromId_ = args_.fromAddressId;
    // The state of the server draft as it was opened, made by the same function as serverState().
    // keepDraft() compares the two and sends nothing when they are equal, so both must go on using
    // the same fields in the same order.
    if (args_.serverDraft)
        serverSnapshot_ = composeServerState(rows_[toRow].all(), rows_[ccRow].all(), rows_[bccRow].all(),
                                             args_.subject.value_or(QString()), args_.body.value_or(QString()),
                                             std::nullopt, int(files_.size()));

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(250);
    // Runs 250 ms after the last keystroke, because onTyped() restarts the timer. It only records
    // the text to ask for; the rebuild it schedules then watches the contact search, so fast
    // typing costs one search and not one per letter.
    connect(debounce_, &QTimer::timeout, this, [this] {
        const auto r = focusedRow();
        contactQuery_ = rows_[r.value_or(toRow)].typed().trimmed();
        scheduleRebuild();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(8, 4, 8, 4);
    auto* back = mail::makeBarButton(ui::makeIcon(ui::Icon::arrowBack, mail::muted()), QStringLiteral("Atrás"), bar);
    backButton_ = back;
    connect(back, &QToolButton::clicked, this, &EmailComposeScreen::leave);
    bl->addWidget(back);
    bl->addStretch(1);
    attachButton_ = mail::makeBarButton(mail::attachIcon(mail::muted()), QStringLiteral("Adjuntar archivo"), bar);
    connect(attachButton_, &QToolButton::clicked, this, &EmailComposeScreen::attach);
    bl->addWidget(attachButton_);
    sendButton_ = mail::makeBarButton(ui::makeIcon(ui::Icon::send, mail::blue()), QStringLiteral("Enviar"), bar);
    sendButton_->setToolTip(QStringLiteral("Enviar (Ctrl+Intro)"));
    connect(sendButton_, &QToolButton::clicked, this, &EmailComposeScreen::send);
    bl->addWidget(sendButton_);
    sendProgress_ = new ui::ProgressCircle(20, 2, mail::blue(), bar);
    sendProgress_->setObjectName(QStringLiteral("sendProgress"));
    sendProgress_->hide();
    bl->addWidget(sendProgress_);
    moreButton_ = mail::makeBarButton(ui::makeIcon(ui::Icon::moreHoriz, mail::muted()), QStringLiteral("Más opciones"), bar);
    connect(moreButton_, &QToolButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Agregar desde Contactos"), this, &EmailComposeScreen::pickContact);
        menu.addAction(QStringLiteral("Descartar"), this, &EmailComposeScreen::discard);
        menu.exec(moreButton_->mapToGlobal(QPoint(0, moreButton_->height())));
    });
    bl->addWidget(moreButton_);
    layout->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The suggestion list is a child of the screen and not of the scrolled form, so it does not
    // move along by itself and is put back under its row on each scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeSuggestions(); });
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    hl->addStretch(1);
    hl->addWidget(new ui::ProgressCircle(32, 3, mail::blue(), holder), 0, Qt::AlignHCenter);
    hl->addStretch(1);
    loading_ = holder;
    scroll_->setWidget(holder);
    layout->addWidget(scroll_, 1);

    suggestionList_ = new QListWidget(this);
    suggestionList_->setObjectName(QStringLiteral("suggestions"));
    // Without focus of its own the list leaves the focus in the recipient field when it is
    // clicked. That keeps commitRow() from running on the half-typed text and lets focusedRow()
    // still name the row the click belongs to.
    suggestionList_->setFocusPolicy(Qt::NoFocus);
    suggestionList_->setFrameShape(QFrame::NoFrame);
    suggestionList_->setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                       .arg(mail::surface().name(), mail::hairline().name()));
    suggestionList_->hide();
    connect(suggestionList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = suggestionList_->row(item);
        const auto r = focusedRow();
        // The index refers to shownSuggestions_, which refreshSuggestions() fills in the same
        // order as the list items. The bounds are checked because the two are separate containers.
        if (i >= 0 && i < shownSuggestions_.size())
            addRecipient(r.value_or(toRow), shownSuggestions_[i].address, shownSuggestions_[i].name);
    });
    refreshEnabled();

    auto* sendKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    sendKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sendKey, &QShortcut::activated, this, &EmailComposeScreen::send);
    // Qt reports the Enter of the number pad as a key of its own, so it needs a second shortcut.
    // Both work while the focus is on the screen or inside it.
    auto* sendKeypad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    sendKeypad->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sendKeypad, &QShortcut::activated, this, &EmailComposeScreen::send);
}

// Last chance to keep a local message. The input widgets can still be read here, since Qt deletes
// child widgets in the base destructor, after this body. It uses scope_ as it stands, and that is
// why rebuild() calls scope() early. Server drafts are left out: saving them takes a request.
EmailComposeScreen::~EmailComposeScreen()
{
    if (QWidget* w = messenger_.data())
        w->removeEventFilter(this);
    // Gone without being left (the session restarted under it): the message
    // is kept, unless the account signed out meanwhile.
    if (!kept_ && !done_ && !args_.serverDraft && !scope_.isEmpty() && hasContent())
        EmailDrafts::put(scope_, draftRecord(false, QString(), fromId_), draftsGeneration_);
}

// Needs both the mode and a thread. A reply without a thread id therefore counts as a new message:
// it shows the Bcc row and is sent with compose().
bool EmailComposeScreen::isReply() const
{
    return args_.mode == ComposeMode::reply && args_.threadId.has_value();
}

// Reads the mailboxes at this moment without watching them. No container or no loaded value gives
// an empty list, and refreshEnabled() then keeps the send button disabled.
QList<EmailAddress> EmailComposeScreen::senders() const
{
    state::Container* c = container();
    if (!c)
        return {};
    const auto value = c->read(emailAddressesProvider);
    return value.hasValue() ? composeSenders(value.value(), args_.fromAddressId) : QList<EmailAddress>{};
}

std::optional<EmailAddress> EmailComposeScreen::sender() const
{
    return composeSender(senders(), fromId_);
}

QString EmailComposeScreen::senderNotice() const
{
    // isHidden() tells whether the notice itself was hidden; isVisible() would also be false while
    // the screen around it has not been shown yet.
    return fromNotice_ && !fromNotice_->isHidden() ? fromNotice_->text() : QString();
}

// Fills scope_ on first success and then keeps it for the life of the screen, so a later change of
// user does not move the message to another scope. It returns an empty text until authProvider
// holds a user, and callers take that as "nowhere to store".
QString EmailComposeScreen::scope()
{
    // Known once the signed-in user is.
    if (scope_.isEmpty())
        if (state::Container* c = container())
            if (const auto auth = c->read(authProvider); auth.hasValue() && auth.value())
                scope_ = emailDeviceScope(*c);
    return scope_;
}

// Runs again whenever something it watches changes, so each step must stand repetition: the form
// is built once, the router is connected once, and the chips are redrawn only when the contacts
// differ.
void EmailComposeScreen::rebuild()
{
    const auto auth = watch(authProvider);
    const auto mailboxes = watch(emailAddressesProvider);
    watchRouter();
    // Mailboxes are required, while a failed sign-in state is let through: the form then works,
    // but scope() stays empty and no local draft can be stored. As long as either is still
    // loading, the progress circle remains.
    if (!mailboxes.hasValue() || (!auth.hasValue() && !auth.hasError())) {
        refreshEnabled();
        return;
    }
    scope();
    const QList<EmailAddress> offered = composeSenders(mailboxes.value(), args_.fromAddressId);
    if (offered.isEmpty()) {
        if (!emptyView_) {
            emptyView_ = new mail::EmptyFolder(ui::Icon::lock, QStringLiteral("No tienes direcciones asignadas."));
            scroll_->setWidget(emptyView_);
            loading_ = nullptr;
        }
        refreshEnabled();
        return;
    }
    if (!formShown_)
        buildForm();

    // Contacts: the inbox's senders, and the server's search for the text
    // asked last while the typed text still begins with it.
    const auto inbox = watch(emailInboxProvider(EmailListQuery{}));
    const QList<RecipientEntry> contacts = inbox.hasValue() ? inboxContactsOf(inbox.value().threads) : QList<RecipientEntry>{};
    const bool contactsChanged = contacts != inboxContacts_;
    inboxContacts_ = contacts;
    serverMatches_.clear();
    const auto r = focusedRow();
    const QString typed = rows_[r.value_or(toRow)].typed().trimmed().toLower();
    // Example: "ana" was asked last. While the field holds "Anab" the answers still apply, because
    // its lower-case form begins with "ana"; after deleting back to "an" they no longer do, and
    // the server matches stay empty until the timer records the new text.
    if (!contactQuery_.isEmpty() && typed.startsWith(contactQuery_.toLower())) {
        const auto found = watch(emailContactsProvider(contactQuery_));
        if (found.hasValue())
            serverMatches_ = contactEntries(found.value());
    }
    // Chips show contact names, so they are redrawn when the contacts change. Doing it on each
    // rebuild would replace the chips for nothing and put the text back into the field under the
    // user's caret.
    if (contactsChanged)
        for (Row row : {toRow, ccRow, bccRow})
            fillChips(row);
    refreshSender();
    refreshEnabled();
    refreshSuggestions();
}

// Tries again on each rebuild until a router is found and then connects exactly once, guarded by
// router_. A second connection would run routerChanged() twice per change.
void EmailComposeScreen::watchRouter()
{
    if (router_)
        return;
    state::Container* c = container();
    if (!c)
        return;
    routing::Router* router = c->read(routerProvider);
    if (!router)
        return;
    router_ = router;
    connect(router, &routing::Router::changed, this, &EmailComposeScreen::routerChanged);
}

// Finds what depends on the place in the window, which is not known in the constructor: the route
// builder wraps the screen in another widget only afterwards.
void EmailComposeScreen::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    // The id of the page is a property of the screen or of one of its ancestors, and the nearest
    // one wins. It stays 0 outside a router page, and routerChanged() then does nothing.
    if (entryId_ == 0)
        for (QWidget* w = this; w; w = w->parentWidget())
            if (const QVariant id = w->property("qm_routing_entry"); id.isValid()) {
                entryId_ = id.toULongLong();
                break;
            }
    // The screen can turn up in another window. The filter moves along, so that only the current
    // window's closing saves the draft.
    if (QWidget* win = window(); win && win != messenger_.data()) {
        if (messenger_)
            messenger_->removeEventFilter(this);
        messenger_ = win;
        // Closing the window while writing keeps the message as a draft.
        win->installEventFilter(this);
    }
}

// Detects that the page has been left, whichever way it was popped. Being covered by another page
// or sitting in a branch that is not shown does not count: the draft is kept only when the entry
// id is in neither the root stack nor any branch.
void EmailComposeScreen::routerChanged()
{
    if (!router_ || entryId_ == 0 || kept_)
        return;
    const auto holds = [&](const std::vector<routing::PageEntry>& pages) {
        return std::any_of(pages.begin(), pages.end(), [&](const routing::PageEntry& e) { return e.id == entryId_; });
    };
    bool present = holds(router_->rootStack());
    for (int i = 0; !present && i < router_->branchCount(); ++i)
        present = holds(router_->branch(i).pages);
    if (!present)
        keepDraft();
}

bool EmailComposeScreen::popScreen()
{
    if (router_ && router_->canPop())
        return router_->pop();
    return false;
}

// A successful pop needs no saving here, because the router's change signal brings routerChanged()
// to keepDraft(). Only when nothing could be popped is the draft kept directly, with the screen
// still open.
void EmailComposeScreen::leave()
{
    if (!popScreen())
        keepDraft();
}

void EmailComposeScreen::buildForm()
{
    formShown_ = true;
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("composeForm"));
    auto* col = new QVBoxLayout(form_);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);

    // "De": the sender, tappable with two senders or more.
    auto* from = new QWidget(form_);
    auto* fl = new QHBoxLayout(from);
    fl->setContentsMargins(0, 12, 0, 12);
    fromText_ = mail::makeText(QString(), 16, mail::ink(), from);
    fromText_->setObjectName(QStringLiteral("fromText"));
    // With the Ignored policy a long address cannot widen the form; refreshSender() shortens the
    // text to the width the label really gets.
    fromText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fl->addWidget(fromText_, 1);
    auto* expand = new ui::IconView(ui::Icon::chevronRight, 18, mail::muted(), from);
    expand->setAccessibleName(QStringLiteral("Elegir remitente"));
    expand->setToolTip(QStringLiteral("Elegir remitente"));
    fromExpand_ = expand;
    fl->addWidget(expand);
    fromLine_ = formLine(from, QStringLiteral("De"), false, nullptr, form_);
    fromLine_->setObjectName(QStringLiteral("fromLine"));
    fromLine_->installEventFilter(this);
    col->addWidget(fromLine_);
    fromNotice_ = mail::makeText(QString(), 13, mail::amber(), form_);
    fromNotice_->setObjectName(QStringLiteral("fromNotice"));
    fromNotice_->setWordWrap(true);
    // 72 is the 16 px margin plus the 56 px label column of formLine(), so the notice starts under
    // the address and not under "De".
    fromNotice_->setContentsMargins(72, 4, 16, 4);
    fromNotice_->hide();
    col->addWidget(fromNotice_);

    for (Row r : {toRow, ccRow, bccRow})
        buildRow(r, col);

    subject_ = new QLineEdit(args_.subject.value_or(QString()), form_);
    subject_->setObjectName(QStringLiteral("compose-subject"));
    subject_->setPlaceholderText(QStringLiteral("Asunto"));
    subject_->setFrame(false);
    QFont sf = subject_->font();
    sf.setPixelSize(16);
    subject_->setFont(sf);
    subject_->setTextMargins(16, 12, 16, 12);
    col->addWidget(subject_);
    col->addWidget(mail::makeDivider(form_));

    body_ = new QPlainTextEdit(form_);
    body_->setObjectName(QStringLiteral("compose-body"));
    body_->setPlaceholderText(QStringLiteral("Redactar correo"));
    body_->setFrameShape(QFrame::NoFrame);
    // The field is always as tall as its text, so the outer area does the scrolling. A bar of its
    // own would give two nested scroll areas.
    body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setTabChangesFocus(true);
    QFont bf = body_->font();
    bf.setPixelSize(16);
    body_->setFont(bf);
    body_->setPlainText(args_.body.value_or(QString()));
    body_->document()->setDocumentMargin(14); // the text lines up with the subject
    // The body grows with its text: at least 1 line under a quote, else 10.
    const auto fitBody = [this] {
        // Example with a line spacing of 20: a line counts 28 px. An empty new message gets 10 *
        // 28 + 16 = 296 px, a text of 12 lines gets 13 * 28 + 16 = 380 px. The extra line leaves
        // room for the next one before the field has to grow.
        const int line = qRound(body_->fontMetrics().lineSpacing() * 1.4);
        const int minLines = args_.quoteHtml ? 1 : 10;
        int lines = 0;
        // A block is a paragraph and may wrap into several lines, so the laid-out lines are
        // counted. A block without a layout yet counts as one.
        for (QTextBlock b = body_->document()->begin(); b.isValid(); b = b.next())
            lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
        body_->setFixedHeight(qMax(minLines, lines + 1) * line + 16);
    };
    connect(body_->document(), &QTextDocument::contentsChanged, this, fitBody);
    fitBody();
    col->addWidget(body_);

    if (args_.serverDraft && !args_.serverDraft->attachments.isEmpty()) {
        serverFiles_ = new QWidget(form_);
        serverFiles_->setObjectName(QStringLiteral("serverFiles"));
        auto* wrap = new ui::WrapLayout(serverFiles_, 6);
        wrap->setContentsMargins(16, 8, 16, 8);
        for (const EmailAttachment& a : args_.serverDraft->attachments)
            wrap->addWidget(new mail::ServerFileChip(a.filename, serverFiles_));
        col->addWidget(serverFiles_);
    }
    fileList_ = new QWidget(form_);
    fileList_->setObjectName(QStringLiteral("fileList"));
    auto* files = new QVBoxLayout(fileList_);
    files->setContentsMargins(16, 8, 16, 8);
    files->setSpacing(6);
    col->addWidget(fileList_);

    if (args_.quoteHtml) {
        quoteArea_ = new QWidget(form_);
        quoteArea_->setObjectName(QStringLiteral("quoteArea"));
        auto* ql = new QVBoxLayout(quoteArea_);
        ql->setContentsMargins(16, 0, 16, 8);
        quoteToggle_ = new QToolButton(quoteArea_);
        quoteToggle_->setObjectName(QStringLiteral("quoteToggle"));
        quoteToggle_->setIcon(ui::makeIcon(ui::Icon::moreHoriz, mail::muted()));
        quoteToggle_->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; padding: 0 6px; }")
                                        .arg(mail::hairline().name()));
        connect(quoteToggle_, &QToolButton::clicked, this, &EmailComposeScreen::toggleQuote);
        ql->addWidget(quoteToggle_, 0, Qt::AlignLeft);
        quoteView_ = new MailBodyView(quoteArea_);
        quoteView_->setObjectName(QStringLiteral("quoteView"));
        ql->addWidget(quoteView_);
        quoteEditButton_ = new QPushButton(ui::makeIcon(ui::Icon::edit, mail::blue()), QStringLiteral("Editar texto citado"),
                                           quoteArea_);
        quoteEditButton_->setObjectName(QStringLiteral("quote-edit"));
        quoteEditButton_->setFlat(true);
        quoteEditButton_->setIconSize(QSize(18, 18));
        connect(quoteEditButton_, &QPushButton::clicked, this, &EmailComposeScreen::editQuote);
        ql->addWidget(quoteEditButton_, 0, Qt::AlignLeft);
        col->addWidget(quoteArea_);
    }
    col->addStretch(1);

    scroll_->setWidget(new mail::MailView(form_));
    // setWidget() deletes the widget it replaces, here the progress circle's holder, so the
    // pointer must not be used any more.
    loading_ = nullptr;
    for (Row r : {toRow, ccRow, bccRow})
        fillChips(r);
    refreshFiles();
    refreshQuote();

    // A new message starts in the To row, anything else in the body.
    QPointer<EmailComposeScreen> self(this);
    // The focus is set in the next turn of the event loop, when the new form has been placed in
    // the window. The screen may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (self->args_.mode == ComposeMode::compose)
            self->rowUi_[toRow].field->setFocus();
        else
            self->body_->setFocus();
    });
}

void EmailComposeScreen::buildRow(Row r, QVBoxLayout* col)
{
    RowUi& ui = rowUi_[r];
    ui.chips = new QWidget(form_);
    ui.chips->setObjectName(rowKey(r) + QStringLiteral("-chips"));
    auto* wrap = new ui::WrapLayout(ui.chips, 6);
    wrap->setContentsMargins(0, 6, 0, 6);
    ui.field = new QLineEdit(ui.chips);
    ui.field->setObjectName(rowKey(r));
    ui.field->setAccessibleName(rowLabel(r));
    ui.field->setFrame(false);
    ui.field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    QFont ff = ui.field->font();
    ff.setPixelSize(15);
    ui.field->setFont(ff);
    // The field takes what the row has left after the chips, and a line of
    // its own when its text needs more (up to 280 px, then it scrolls).
    wrap->setLastFillsRow(true);
    const auto fitField = [field = ui.field] {
        // The frame, padding and margins around the text, as the style sizes them.
        const QFontMetrics fm = field->fontMetrics();
        // QLineEdit's size hint is the width of 17 "x" plus what the style adds around the text.
        // With a hint of 150 and an "x" of 8 px, 14 px are added; a text of 100 px then asks for
        // 118. An empty field falls under the lower bound and gets 48.
        const int chrome = field->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        const int w = fm.horizontalAdvance(field->text()) + chrome + 4;
        field->setMinimumWidth(qBound(48, w, 280));
    };
    fitField();
    connect(ui.field, &QLineEdit::textEdited, this, [this, r, fitField](const QString& text) {
        onTyped(r, text);
        fitField();
    });
    // textEdited comes only from the user's typing. This second connection also fits the field
    // after setText(), as fillChips() calls it.
    connect(ui.field, &QLineEdit::textChanged, this, [fitField] { fitField(); });
    ui.field->installEventFilter(this);
    // Lets eventFilter() pass a click on the free space between the chips on to the text field.
    ui.chips->installEventFilter(this);
    wrap->addWidget(ui.field);
    QWidget* trailing = nullptr;
    if (r == toRow) {
        ccButton_ = new QToolButton(form_);
        ccButton_->setObjectName(QStringLiteral("addCc"));
        ccButton_->setAutoRaise(true);
        ccButton_->setText(QStringLiteral("Cc/Cco"));
        ccButton_->setToolTip(QStringLiteral("Agregar Cc/Cco"));
        ccButton_->setAccessibleName(QStringLiteral("Agregar Cc/Cco"));
        connect(ccButton_, &QToolButton::clicked, this, &EmailComposeScreen::showCcRows);
        trailing = ccButton_;
    }
    ui.line = formLine(ui.chips, rowLabel(r), true, trailing, form_);
    col->addWidget(ui.line);
    if (r == ccRow)
        ui.line->setVisible(showCc_);
    // A reply never shows Bcc, not even with a prefilled one: EmailReplyRequest has no such field,
    // and sendLater() leaves it empty too.
    if (r == bccRow)
        ui.line->setVisible(showCc_ && !isReply());
    if (r == toRow && ccButton_)
        ccButton_->setVisible(!showCc_);
}

// Redraws one row from rows_: the old chips go, new ones come in the order of the addresses, and
// the field follows last. The row's data must be changed before the call, for the field's text is
// overwritten with it as well.
void EmailComposeScreen::fillChips(Row r)
{
    RowUi& ui = rowUi_[r];
    if (!ui.chips)
        return;
    auto* wrap = static_cast<ui::WrapLayout*>(ui.chips->layout());
    // Everything but the text field goes; the chips come again in order.
    for (int i = wrap->count() - 1; i >= 0; --i) {
        QLayoutItem* item = wrap->itemAt(i);
        if (item->widget() == ui.field)
            continue;
        item = wrap->takeAt(i);
        if (QWidget* w = item->widget()) {
            w->hide();
            // The chip being removed may be the one whose click is running right now, so it is
            // deleted later. Until then it is hidden, or it would still be painted next to its
            // successor.
            w->deleteLater();
        }
        delete item;
    }
    // Only the layout item is deleted; the field keeps its parent, text and focus. The loop above
    // has removed the other items, so the field's item is the one at index 0.
    delete wrap->takeAt(0); // the field's item; the field comes back after the chips
    QHash<QString, QString> contactNames;
    for (const RecipientEntry& e : inboxContacts_)
        contactNames.insert(e.address, e.name);
    for (const QString& address : rows_[r].addresses()) {
        const QString key = rows_[r].label() + u':' + address;
        const QString lower = address.toLower();
        // The name comes from the inbox contacts first, then from the names known for this
        // message, and is the address itself when neither has it. Both are looked up by the
        // lower-case address.
        const QString name = contactNames.value(lower, names_.value(lower, address));
        auto* chip = new mail::RecipientChip(key, address, name, openChip_ == key, !sending_, ui.chips);
        chip->onTap = [this, r, address] { tapChip(r, address); };
        chip->onRemove = [this, r, address] { removeChip(r, address); };
        if (chip->removeButton())
            chip->removeButton()->setFocusPolicy(Qt::NoFocus);
        wrap->addWidget(chip);
    }
    wrap->addWidget(ui.field);
    // setText() does not emit textEdited, so this does not lead back into onTyped().
    ui.field->setText(rows_[r].typed());
    ui.chips->updateGeometry();
    orderTabs();
}

void EmailComposeScreen::tapChip(Row r, const QString& address)
{
    if (sending_)
        return;
    const QString key = rows_[r].label() + u':' + address;
    if (openChip_ == key)
        openChip_.reset();
    else
        openChip_ = key;
    // The chip that was open before may stand in another row, so the three rows are redrawn and
    // not just the tapped one.
    for (Row row : {toRow, ccRow, bccRow})
        fillChips(row);
}

void EmailComposeScreen::removeChip(Row r, const QString& address)
{
    // Chips made before the send began still have their remove button, because the start of a send
    // does not redraw them. The check keeps the recipients as they were when the message was
    // handed over.
    if (sending_)
        return;
    rows_[r].removeAddress(address);
    openChip_.reset();
    fillChips(r);
    if (rowUi_[r].field)
        rowUi_[r].field->setFocus();
    scheduleRebuild();
}

// Gives the text to the row, which may turn part of it into addresses. Only when that happened,
// seen from a changed rest or a changed count, is the row redrawn; otherwise the field is left
// alone, so the caret stays where the user is typing.
void EmailComposeScreen::onTyped(Row r, const QString& text)
{
    debounce_->start();
    const int before = int(rows_[r].addresses().size());
    rows_[r].setTyped(text, &names_);
    const bool split = rows_[r].typed() != text || rows_[r].addresses().size() != before;
    if (!split) {
        if (openChip_) {
            openChip_.reset();
            fillChips(r);
        }
    } else {
        fillChips(r);
        rowUi_[r].field->setFocus();
    }
    refreshSuggestions();
}

// Lets the row turn its remaining text into an address, as when the field loses the focus, on
// Enter and before sending. It redraws only on a change, so repeated calls on a finished row cost
// nothing.
void EmailComposeScreen::commitRow(Row r)
{
    const int before = int(rows_[r].addresses().size());
    const QString typed = rows_[r].typed();
    rows_[r].commit(&names_);
    if (rows_[r].addresses().size() != before || rows_[r].typed() != typed)
        fillChips(r);
}

// Adds a chosen address and throws away the text typed to find it. The name is remembered before
// the redraw, because fillChips() looks it up there. A name equal to the address says nothing new
// and is not stored.
void EmailComposeScreen::addRecipient(Row r, const QString& address, const QString& name)
{
    if (!name.isEmpty() && name != address)
        names_.insert(address.toLower(), name);
    rows_[r].add(address);
    rows_[r].setTyped(QString());
    fillChips(r);
    if (rowUi_[r].field)
        rowUi_[r].field->setFocus();
    refreshSuggestions();
}

std::optional<EmailComposeScreen::Row> EmailComposeScreen::focusedRow() const
{
    QWidget* f = QApplication::focusWidget();
    for (Row r : {toRow, ccRow, bccRow})
        if (rowUi_[r].field && f && (f == rowUi_[r].field || rowUi_[r].field->isAncestorOf(f)))
            return r;
    return std::nullopt;
}

// Collects the addresses of the three rows in lower case, so that someone already in "Cc" is not
// suggested again in "Para", however the address was written.
QSet<QString> EmailComposeScreen::takenAddresses() const
{
    QSet<QString> taken;
    for (const RecipientRow& row : rows_)
        for (const QString& a : row.addresses())
            taken.insert(a.toLower());
    return taken;
}

void EmailComposeScreen::refreshSuggestions()
{
    const auto r = focusedRow();
    QList<RecipientEntry> shown;
    QString typed;
    if (r && !sending_) {
        typed = rows_[*r].typed().trimmed();
        // The same test as in rebuild(), repeated because the text may have changed since. Server
        // matches for an older text are left out and only the inbox contacts are used.
        const bool serverServes = !contactQuery_.isEmpty() && typed.toLower().startsWith(contactQuery_.toLower());
        shown = composeSuggestions(typed, serverServes ? serverMatches_ : QList<RecipientEntry>{}, inboxContacts_,
                                   takenAddresses());
    }
    // Nothing new to show: the list is only moved. Filling it again would lose the entry
    // highlighted with the arrow keys. Visibility is compared too, so a list closed with Escape
    // comes back at the next refresh even with the same entries.
    if (shown == shownSuggestions_ && suggestionList_->isVisible() == !shown.isEmpty()) {
        placeSuggestions();
        return;
    }
    shownSuggestions_ = shown;
    suggestionList_->clear();
    for (const RecipientEntry& e : shown) {
        auto* item = new QListWidgetItem(suggestionList_);
        auto* line = new QWidget;
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(12, 4, 12, 4);
        l->setSpacing(12);
        l->addWidget(new mail::SenderAvatar(e.name, e.address, 32, false, line));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(highlightedHtml(e.name, typed), line);
        title->setTextFormat(Qt::RichText);
        QFont tf = title->font();
        tf.setPixelSize(15);
        title->setFont(tf);
        auto* subtitle = new QLabel(highlightedHtml(e.address, typed), line);
        subtitle->setTextFormat(Qt::RichText);
        QFont sf = subtitle->font();
        sf.setPixelSize(14);
        subtitle->setFont(sf);
        QPalette sp = subtitle->palette();
        sp.setColor(QPalette::WindowText, mail::muted());
        subtitle->setPalette(sp);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        l->addLayout(texts, 1);
        item->setSizeHint(QSize(0, 52));
        item->setData(Qt::UserRole, e.address);
        suggestionList_->setItemWidget(item, line);
    }
    suggestionList_->setVisible(!shown.isEmpty());
    placeSuggestions();
}

// Puts the list right under the row being typed in. It covers the full width, over the form, and
// has to be called again whenever the row or the window moves.
void EmailComposeScreen::placeSuggestions()
{
    if (!suggestionList_->isVisible())
        return;
    const auto r = focusedRow();
    QWidget* line = rowUi_[r.value_or(toRow)].line;
    if (!line || !form_)
        return;
    const QPoint topLeft = line->mapTo(this, QPoint(0, line->height()));
    // 52 is the item height set in refreshSuggestions(), 4 allows for the border. Three entries
    // ask for 160 px; with 100 px left below the row the list gets 100 and scrolls. It never gets
    // less than 60, unless its entries need less.
    const int h = int(shownSuggestions_.size()) * 52 + 4;
    suggestionList_->setGeometry(0, topLeft.y(), width(), qMin(h, qMax(60, height() - topLeft.y())));
    suggestionList_->raise();
}

void EmailComposeScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    placeSuggestions();
}

// Settles which mailbox sends and shows it. The outcome is written back to fromId_, so drafts and
// requests use exactly the mailbox on display.
void EmailComposeScreen::refreshSender()
{
    if (!fromText_)
        return;
    const QList<EmailAddress> offered = senders();
    const auto chosen = composeSender(offered, fromId_);
    // The mailbox a reply or forward came from, when the user may no longer
    // send from it: the choice is replaced, and the form says so.
    const bool replaced = args_.fromAddressId && chosen && chosen->id != *args_.fromAddressId &&
                          std::none_of(offered.begin(), offered.end(),
                                       [&](const EmailAddress& m) { return m.id == *args_.fromAddressId; });
    if (chosen && (!fromId_ || *fromId_ != chosen->id))
        fromId_ = chosen->id;
    const QString full = chosen ? chosen->address : QString();
    fromText_->setToolTip(ui::plainToolTip(full));
    // The label can still be very narrow before the first layout; at least 80 px are assumed, so
    // the address does not shrink to mere dots. The full address is in the tool tip.
    fromText_->setText(fromText_->fontMetrics().elidedText(full, Qt::ElideRight, qMax(80, fromText_->width())));
    const bool tappable = offered.size() >= 2 && !sending_ && !args_.serverDraft;
    fromExpand_->setVisible(offered.size() >= 2);
    fromLine_->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (replaced && chosen) {
        fromNotice_->setText(QStringLiteral("El buzón de origen ya no está entre los tuyos: se enviará desde ") +
                             chosen->address + QStringLiteral("."));
        fromNotice_->show();
    } else {
        fromNotice_->hide();
    }
}

void EmailComposeScreen::refreshFiles()
{
    if (!fileList_)
        return;
    auto* l = static_cast<QVBoxLayout*>(fileList_->layout());
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < files_.size(); ++i) {
        auto* card = new mail::AttachedFileCard(files_[i], !sending_, fileList_);
        // The card knows its file only by index. That holds because removeFile() rebuilds the
        // whole list, so the remaining cards get their new positions.
        card->onRemove = [this, i] { removeFile(i); };
        l->addWidget(card);
    }
    fileList_->setVisible(!files_.isEmpty());
    orderTabs();
}

// Sets the Tab order from scratch. It must run after each change of chips, files or quote, because
// Qt puts new widgets at the end of the order, wherever they appear on the form.
void EmailComposeScreen::orderTabs()
{
    if (!form_)
        return;
    QList<QWidget*> chain;
    for (Row r : {toRow, ccRow, bccRow}) {
        const RowUi& ui = rowUi_[r];
        if (!ui.chips || !ui.field)
            continue;
        // Chips on their way out are hidden, and Tab passes hidden widgets by.
        for (QWidget* chip : ui.chips->findChildren<mail::RecipientChip*>(Qt::FindDirectChildrenOnly))
            chain << chip;
        chain << ui.field;
    }
    chain << subject_ << body_ << quoteToggle_ << quoteEditButton_ << quoteEdit_;
    if (fileList_)
        for (QWidget* w : fileList_->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
    // Tab from "Para" goes on to the subject, where what is typed next
    // belongs; the "Cc/Cco" link is reached after the message.
    chain << ccButton_ << sendButton_ << attachButton_ << moreButton_ << backButton_;
    // Parts that were not built, such as the quote widgets of a new message, are null here and
    // must go before the widgets are linked in pairs.
    chain.removeAll(nullptr);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Three states: a reply starts with the quote folded behind the toggle, a forward shows it at once
// without a toggle, and once the quote is being edited the editor replaces both the rendered view
// and the toggle.
void EmailComposeScreen::refreshQuote()
{
    if (!quoteArea_)
        return;
    const bool reply = args_.mode == ComposeMode::reply;
    quoteToggle_->setVisible(reply && !quoteEdit_);
    quoteToggle_->setToolTip(showQuote_ ? QStringLiteral("Ocultar texto citado") : QStringLiteral("Mostrar texto citado"));
    quoteToggle_->setAccessibleName(quoteToggle_->toolTip());
    const bool rendered = !quoteEdit_ && (showQuote_ || args_.mode == ComposeMode::forward);
    quoteView_->setVisible(rendered);
    quoteEditButton_->setVisible(rendered);
    // The quote is cleaned and rendered the first time it is shown; folding and unfolding later
    // reuses it. Remote images are not allowed here, so they appear as their alternative text in
    // brackets or not at all.
    if (rendered && quoteView_->toPlainText().isEmpty())
        quoteView_->showHtml(safeEmailHtml(*args_.quoteHtml), mail::muted(), false);
    if (quoteEdit_)
        quoteEdit_->setVisible(true);
}

// Brings the controls in line with sending_. Sending also needs a built form and at least one
// mailbox. The button and the progress circle take turns in the same place.
void EmailComposeScreen::refreshEnabled()
{
    const bool canSend = !sending_ && !senders().isEmpty() && formShown_;
    sendButton_->setEnabled(canSend);
    sendButton_->setVisible(!sending_);
    sendProgress_->setVisible(sending_);
    attachButton_->setEnabled(!sending_);
    for (const RowUi& ui : rowUi_)
        if (ui.field)
            ui.field->setEnabled(!sending_);
    if (subject_)
        subject_->setEnabled(!sending_);
    if (body_)
        body_->setEnabled(!sending_);
}

// Ends a send that left the screen open. Beyond the flags it redraws chips, files and sender,
// because their remove buttons and the sender's cursor are decided from sending_ at the moment
// they are drawn.
void EmailComposeScreen::clearFlags(bool sending, bool done)
{
    sending_ = sending;
    done_ = done;
    refreshEnabled();
    for (Row r : {toRow, ccRow, bccRow})
        fillChips(r);
    refreshFiles();
    refreshSender();
}

void EmailComposeScreen::showCcRows()
{
    showCc_ = true;
    if (rowUi_[ccRow].line)
        rowUi_[ccRow].line->show();
    if (rowUi_[bccRow].line)
        rowUi_[bccRow].line->setVisible(!isReply());
    if (ccButton_)
        ccButton_->hide();
    if (rowUi_[ccRow].field)
        rowUi_[ccRow].field->setFocus();
}

void EmailComposeScreen::toggleQuote()
{
    showQuote_ = !showQuote_;
    refreshQuote();
}

// A one-way step: the quote becomes plain text in an editor, and from then on quoteOut() and
// serverState() use that text. A second call does nothing, so edits cannot be overwritten by the
// original quote.
void EmailComposeScreen::editQuote()
{
    if (!quoteArea_ || quoteEdit_)
        return;
    quoteEdit_ = new QPlainTextEdit(htmlToPlainText(args_.quoteHtml.value_or(QString())), quoteArea_);
    quoteEdit_->setObjectName(QStringLiteral("quote-field"));
    quoteEdit_->setFrameShape(QFrame::NoFrame);
    QFont qf = quoteEdit_->font();
    qf.setPixelSize(14);
    quoteEdit_->setFont(qf);
    quoteEdit_->setMinimumHeight(160);
    quoteEdit_->setTabChangesFocus(true);
    quoteArea_->layout()->addWidget(quoteEdit_);
    orderTabs();
    showQuote_ = true;
    refreshQuote();
    quoteEdit_->setFocus();
}

std::optional<QString> EmailComposeScreen::quoteOut() const
{
    std::optional<QString> edited;
    if (quoteEdit_)
        edited = quoteEdit_->toPlainText();
    return composeQuoteOut(args_.mode, args_.quoteHtml, edited);
}

QString EmailComposeScreen::htmlBody() const
{
    // Until the form is built the fields are null and the text is still the one the screen was
    // opened with. The same fallback in hasContent() and draftRecord() lets a message be kept even
    // if the form never appeared.
    const QString body = body_ ? body_->toPlainText() : args_.body.value_or(QString());
    return plainTextToEmailHtml(body) + quoteOut().value_or(QString());
}

bool EmailComposeScreen::hasContent() const
{
    const QString body = body_ ? body_->toPlainText() : args_.body.value_or(QString());
    const QString subject = subject_ ? subject_->text() : args_.subject.value_or(QString());
    return composeHasContent(body, int(files_.size()), isReply(), rows_[toRow].all(), subject);
}

QString EmailComposeScreen::serverState() const
{
    std::optional<QString> edited;
    if (quoteEdit_)
        edited = quoteEdit_->toPlainText();
    const QString body = body_ ? body_->toPlainText() : args_.body.value_or(QString());
    const QString subject = subject_ ? subject_->text() : args_.subject.value_or(QString());
    return composeServerState(rows_[toRow].all(), rows_[ccRow].all(), rows_[bccRow].all(), subject, body, edited,
                              int(files_.size()));
}

// The message as a local draft. For a send the caller gives the Bcc, which is empty for a reply;
// for a draft the row's own content is kept. The id is the same in both cases, so the two stand
// for one message.
EmailDraft EmailComposeScreen::draftRecord(bool sendingNow, const QString& bcc, const std::optional<QString>& from) const
{
    const QString comma = QStringLiteral(", ");
    EmailDraft d;
    d.id = draftId_;
    d.mode = args_.mode;
    d.threadId = args_.threadId;
    d.to = rows_[toRow].all().join(comma);
    d.cc = rows_[ccRow].all().join(comma);
    d.bcc = sendingNow ? bcc : rows_[bccRow].all().join(comma);
    d.subject = (subject_ ? subject_->text() : args_.subject.value_or(QString())).trimmed();
    d.body = body_ ? body_->toPlainText() : args_.body.value_or(QString());
    d.fromAddressId = from;
    d.quoteHtml = quoteOut();
    d.files = files_;
    d.updatedAt = QDateTime::currentDateTime();
    return d;
}

EmailDraftUpdate EmailComposeScreen::serverUpdate() const
{
    const QString comma = QStringLiteral(", ");
    EmailDraftUpdate u;
    u.to = rows_[toRow].all().join(comma);
    u.cc = rows_[ccRow].all().join(comma);
    u.bcc = rows_[bccRow].all().join(comma);
    u.subject = (subject_ ? subject_->text() : args_.subject.value_or(QString())).trimmed();
    u.bodyHtml = htmlBody();
    u.files = files_;
    return u;
}

// Reached from leaving, from the page vanishing and from the window closing. The first call sets
// kept_ and the later ones return, so one exit does not save twice. `quietly` saves without a bar,
// for a window that is about to go.
void EmailComposeScreen::keepDraft(bool quietly)
{
    if (kept_)
        return;
    kept_ = true;
    if (done_)
        return;
    QPointer<QWidget> messenger = messenger_;
    if (!args_.serverDraft) {
        if (!hasContent())
            return;
        const QString s = scope();
        if (s.isEmpty()) {
            log::debug(kTag, QStringLiteral("draft not kept: no session"));
            return;
        }
        EmailDrafts::put(s, draftRecord(false, QString(), fromId_));
        if (!quietly && messenger) {
            SnackBar::hideCurrent(messenger);
            SnackBar::show(messenger, QStringLiteral("Borrador guardado"), SnackKind::plain, 4000);
        }
        return;
    }
    // An untouched server draft causes no request, so merely opening and leaving it changes
    // nothing on the server.
    if (!serverSnapshot_ || serverState() == *serverSnapshot_)
        return;
    // An empty pointer takes the place of the window when keeping quietly; serverSaveStep() then
    // ends after the request without showing a bar.
    if (const auto actions = emailActionsOf(this))
        serverSaveStep(actions, quietly ? QPointer<QWidget>() : messenger, *args_.serverDraft, serverUpdate());
}

// Takes everything by value, since the screen is usually gone before the server answers: a
// reference into args_ would dangle. The window is held by a QPointer and checked again after the
// wait.
QCoro::Task<void> EmailComposeScreen::serverSaveStep(std::shared_ptr<const EmailActions> actions, QPointer<QWidget> messenger,
                                                     EmailServerDraft draft, EmailDraftUpdate update)
{
    std::exception_ptr failure;
    try {
        co_await actions->saveServerDraft(draft, update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!messenger)
        co_return;
    SnackBar::hideCurrent(messenger);
    if (failure)
        SnackBar::show(messenger, emailFailureText(failure, QStringLiteral("No se pudo guardar el borrador.")),
                       SnackKind::error);
    else
        SnackBar::show(messenger, QStringLiteral("Borrador guardado"), SnackKind::plain, 4000);
}

void EmailComposeScreen::discard()
{
    // Set before the pop below; otherwise routerChanged() would reach keepDraft() and store the
    // very message being thrown away.
    done_ = true;
    // Before the first show messenger_ is empty, so the window is asked for directly. The bar
    // belongs to the window because the screen leaves with the pop.
    QPointer<QWidget> messenger = messenger_ ? messenger_ : QPointer<QWidget>(window());
    if (args_.serverDraft)
        if (const auto actions = emailActionsOf(this))
            serverDiscardStep(actions, messenger, *args_.serverDraft);
    const QString s = scope();
    if (!s.isEmpty())
        EmailDrafts::remove(s, args_.draftId);
    if (messenger) {
        SnackBar::hideCurrent(messenger);
        SnackBar::show(messenger, QStringLiteral("Borrador descartado"), SnackKind::plain, 4000);
    }
    popScreen();
}

QCoro::Task<void> EmailComposeScreen::serverDiscardStep(std::shared_ptr<const EmailActions> actions,
                                                        QPointer<QWidget> messenger, EmailServerDraft draft)
{
    try {
        co_await actions->discardServerDraft(draft);
    } catch (...) {
        // Only a failure has something to say here: discard() has already announced the discarding
        // without waiting for the server.
        if (messenger) {
            SnackBar::hideCurrent(messenger);
            SnackBar::show(messenger,
                           emailFailureText(std::current_exception(), QStringLiteral("No se pudo descartar el borrador.")),
                           SnackKind::error);
        }
    }
}

void EmailComposeScreen::send()
{
    // The keyboard shortcuts call this without going through the button, so its disabled state
    // does not protect against a second send or one without a form.
    if (sending_ || !formShown_)
        return;
    // Text still standing in a recipient field is committed first, so that the check and the
    // message see the same recipients as the chips then show.
    for (Row r : {toRow, ccRow, bccRow})
        commitRow(r);
    const auto from = sender();
    ComposeCheckInput in;
    in.hasSender = from.has_value();
    in.to = rows_[toRow].all();
    in.body = body_->toPlainText();
    in.files = files_;
    in.mode = args_.mode;
    in.serverDraftHasAttachments = args_.serverDraft && !args_.serverDraft->attachments.isEmpty();
    if (const auto problem = composeCheck(in)) {
        // The message about a problem appears on the screen itself, which stays open, and nothing
        // has been changed yet except the committed rows.
        SnackBar::hideCurrent(this);
        SnackBar::show(this, *problem);
        return;
    }
    sending_ = true;
    refreshEnabled();
    refreshSuggestions();
    QWidget* messenger = messenger_ ? messenger_.data() : window();
    SnackBar::hideCurrent(messenger);
    if (args_.serverDraft)
        sendServerDraft();
    else
        sendLater(*from);
}

void EmailComposeScreen::sendServerDraft()
{
    const auto actions = emailActionsOf(this);
    if (!actions) {
        clearFlags(false, false);
        return;
    }
    QPointer<QWidget> messenger = messenger_ ? messenger_ : QPointer<QWidget>(window());
    serverSendStep(QPointer<EmailComposeScreen>(this), actions, messenger, *args_.serverDraft, serverUpdate(), true);
}

// Saves and sends a server draft in one request. The screen can disappear during the wait, so
// `self` is checked after it, and again after the pop, which may delete the screen.
QCoro::Task<void> EmailComposeScreen::serverSendStep(QPointer<EmailComposeScreen> self,
                                                     std::shared_ptr<const EmailActions> actions,
                                                     QPointer<QWidget> messenger, EmailServerDraft draft,
                                                     EmailDraftUpdate update, bool popWhenSent)
{
    std::exception_ptr failure;
    try {
        co_await actions->saveServerDraft(draft, update, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!self)
            co_return;
        // done_ is passed back unchanged, so a message discarded while the request was running is
        // not turned into one that wants keeping.
        self->clearFlags(false, self->done_);
        SnackBar::hideCurrent(self);
        SnackBar::show(self, emailFailureText(failure, QStringLiteral("No se pudo enviar. Revisa la conexión.")));
        co_return;
    }
    if (self)
        self->done_ = true;
    if (messenger) {
        SnackBar::hideCurrent(messenger);
        SnackBar::show(messenger, QStringLiteral("Mensaje enviado"), SnackKind::plain, 4000);
    }
    // Either the page is popped, or the screen stays and its controls are enabled again. done_
    // remains true in that case, so leaving later does not save a message that was already sent.
    if (self && !(popWhenSent && self->popScreen()) && self)
        self->clearFlags(false, true);
}

// Hands a new message or a reply to DelayedSend, which outlives the screen. Whatever the hooks
// need is copied beforehand or held by guarded pointers; none of them may touch `this`, because
// the page is popped before the send starts.
void EmailComposeScreen::sendLater(const EmailAddress& from)
{
    const auto actions = emailActionsOf(this);
    const QString comma = QStringLiteral(", ");
    const bool reply = isReply();
    const QStringList to = rows_[toRow].all();
    const QString cc = rows_[ccRow].all().join(comma);
    const QString bcc = reply ? QString() : rows_[bccRow].all().join(comma);
    const QString html = htmlBody();
    const QString subject = subject_->text().trimmed();
    const QList<EmailOutgoingFile> files = files_;
    const std::optional<QString> threadId = args_.threadId;
    // The record carries the whole message, so undoing can open it again in a new screen after
    // this one is gone.
    const EmailDraft record = draftRecord(true, bcc, from.id);
    const QString draftScope = scope();

    DelayedSendHooks hooks;
    QPointer<QWidget> messenger = messenger_ ? messenger_ : QPointer<QWidget>(window());
    hooks.hideBar = [messenger] {
        if (messenger)
            SnackBar::hideCurrent(messenger);
    };
    hooks.showBar = [messenger](QString text, int ms) {
        if (messenger)
            SnackBar::show(messenger, text, SnackKind::plain, ms);
    };
    hooks.showUndoBar = [messenger](QString text, int ms, std::function<void()> undo) {
        if (!messenger)
            return;
        if (SnackBar* bar = SnackBar::show(messenger, text, SnackKind::plain, ms))
            bar->setAction(QStringLiteral("Deshacer"), std::move(undo));
    };
    if (!actions) {
        hooks.request = [] { return noSession(); };
    } else if (reply) {
        EmailReplyRequest req;
        req.bodyHtml = html;
        req.cc = cc;
        req.files = files;
        req.fromAddressId = from.id;
        req.to = to.join(comma);
        const QString id = *threadId;
        // The lambda holds its own copies of the actions, the id and the request, so it can run
        // after the undo time, when the form no longer exists.
        hooks.request = [actions, id, req] { return actions->reply(id, req); };
    } else {
        EmailComposeRequest req;
        req.to = to.join(comma);
        req.cc = cc;
        req.bcc = bcc;
        req.subject = subject;
        req.bodyHtml = html;
        req.fromAddressId = from.id;
        req.files = files;
        hooks.request = [actions, req] { return composeMessage(actions, req); };
    }

    // The order matters: done_ first, then the pop. The pop leads to keepDraft(), which with done_
    // still false would store a draft and announce it as kept while the message is on its way.
    done_ = true;
    const bool popped = popScreen();
    QPointer<EmailComposeScreen> self(this);
    QPointer<routing::Router> router = router_;
    // Undo has two ways back. When the page was popped, a new compose page opens with the draft's
    // contents; when it could not be popped, this screen still holds the message and only has to
    // be enabled again.
    hooks.undone = [self, router, popped](const EmailDraft& d) {
        if (popped) {
            if (router)
                router->push(QStringLiteral("/email/compose"), QVariant::fromValue(d.args()));
        } else if (self) {
            self->clearFlags(false, false);
        }
    };
    // Matters for a screen that is still there when the send ends. After a failure done_ becomes
    // false, so leaving can keep the message as a draft; after a success it stays as it was.
    hooks.finished = [self](bool sent) {
        if (self)
            self->clearFlags(false, sent ? self->done_ : false);
    };
    auto send = std::make_shared<DelayedSend>(draftScope, record, std::move(hooks), composeScheduler());
    send->start();
}

void EmailComposeScreen::chooseSender()
{
    const QList<EmailAddress> offered = senders();
    // The cursor in refreshSender() only hints at this; the click arrives here in any case, so the
    // same conditions are tested again.
    if (offered.size() < 2 || sending_ || args_.serverDraft)
        return;
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(0, 8, 0, 16);
    l->setSpacing(0);
    l->addWidget(sheetTitle(QStringLiteral("Enviar desde"), content));
    const auto groups = senderGroups(offered);
    auto* sheet = new ui::BottomSheet(this, new mail::MailView(content), 0.75);
    QPointer<ui::BottomSheet> guard(sheet);
    for (const auto& [domain, boxes] : groups) {
        // Headings by domain appear only with two domains or more; a single one would merely
        // repeat what each address shows.
        if (groups.size() > 1) {
            auto* heading = mail::makeText(domain, 13, mail::muted(), content);
            QFont hf = heading->font();
            hf.setWeight(QFont::Medium);
            heading->setFont(hf);
            heading->setContentsMargins(16, 10, 16, 4);
            l->addWidget(heading);
        }
        for (const EmailAddress& m : boxes) {
            const QString shown = m.displayName && !m.displayName->isEmpty() ? *m.displayName : m.address;
            auto* row = sheetRow(shown, m.address, 32, fromId_ == m.id, content);
            row->setObjectName(QStringLiteral("sender-") + m.id);
            const QString id = m.id;
            connect(row, &QPushButton::clicked, this, [this, guard, id] {
                setSender(id);
                if (guard)
                    guard->finish(false);
            });
            l->addWidget(row);
        }
    }
}

void EmailComposeScreen::setSender(const QString& addressId)
{
    if (args_.serverDraft)
        return; // a server draft keeps its mailbox
    fromId_ = addressId;
    refreshSender();
}

void EmailComposeScreen::pickContact()
{
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(0, 8, 0, 16);
    l->setSpacing(0);
    l->addWidget(sheetTitle(QStringLiteral("Contactos"), content));
    auto* sheet = new ui::BottomSheet(this, new mail::MailView(content), 0.7);
    QPointer<ui::BottomSheet> guard(sheet);
    if (inboxContacts_.isEmpty()) {
        auto* none = mail::makeText(QStringLiteral("Aún no hay contactos en tu correo."), 14, mail::muted(), content);
        none->setContentsMargins(16, 8, 16, 8);
        l->addWidget(none);
        return;
    }
    auto* list = new QWidget;
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    // Offers the inbox contacts only, without a server search. A check marks those already in
    // "Para", and a choice goes to that row, whichever field had the focus before.
    for (const RecipientEntry& e : inboxContacts_) {
        auto* row = sheetRow(e.name, e.address, 36, rows_[toRow].addresses().contains(e.address), list);
        row->setObjectName(QStringLiteral("contact-") + e.address);
        const QString address = e.address;
        connect(row, &QPushButton::clicked, this, [this, guard, address] {
            if (guard)
                guard->finish(false);
            addRecipient(toRow, address);
        });
        ll->addWidget(row);
    }
    auto* area = new QScrollArea(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(list);
    l->addWidget(area, 1);
}

void EmailComposeScreen::attach()
{
    if (sending_)
        return;
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(0, 8, 0, 16);
    l->setSpacing(0);
    l->addWidget(sheetTitle(QStringLiteral("Adjuntar"), content));
    auto* sheet = new ui::BottomSheet(this, new mail::MailView(content));
    QPointer<ui::BottomSheet> guard(sheet);
    const auto option = [&](const QIcon& icon, const QString& text, bool photos) {
        auto* b = new QPushButton(icon, text, content);
        b->setObjectName(photos ? QStringLiteral("attachPhotos") : QStringLiteral("attachFiles"));
        b->setFlat(true);
        b->setIconSize(QSize(22, 22));
        b->setMinimumHeight(48);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px; color: %1; }").arg(mail::ink().name()));
        connect(b, &QPushButton::clicked, this, [this, guard, photos] {
            if (guard)
                guard->finish(false);
            // The dialog opens once the sheet has gone.
            QPointer<EmailComposeScreen> self(this);
            QTimer::singleShot(0, this, [self, photos] {
                if (self)
                    self->attachPicked(photos);
            });
        });
        l->addWidget(b);
    };
    option(mail::photoIcon(mail::muted()), QStringLiteral("Fotos"), true);
    option(mail::attachIcon(mail::muted()), QStringLiteral("Archivos"), false);
}

// Asks the current picker, which may have been replaced through pickFiles(). An exception from it
// becomes a message here, because it must not pass through Qt's event loop.
void EmailComposeScreen::attachPicked(bool photos)
{
    QList<EmailOutgoingFile> picked;
    try {
        picked = pickFiles()(photos);
    } catch (...) {
        SnackBar::hideCurrent(this);
        SnackBar::show(this, QStringLiteral("No se pudo adjuntar el archivo."));
        return;
    }
    addFiles(picked);
}

// Shared by the picker and by dropped files. It is all or nothing: when composeAddFiles() reports
// a problem, its text is shown and the list stays as it was.
void EmailComposeScreen::addFiles(const QList<EmailOutgoingFile>& picked)
{
    if (picked.isEmpty() || sending_)
        return;
    const FilePick next = composeAddFiles(files_, picked);
    if (next.problem) {
        SnackBar::hideCurrent(this);
        SnackBar::show(this, *next.problem);
        return;
    }
    files_ = next.files;
    refreshFiles();
}

void EmailComposeScreen::removeFile(int index)
{
    if (sending_ || index < 0 || index >= files_.size())
        return;
    files_.removeAt(index);
    refreshFiles();
}

void EmailComposeScreen::dragEnterEvent(QDragEnterEvent* event)
{
    if (!sending_ && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Takes local files only; web addresses and folders are skipped. The drop is accepted only if
// something is left, so the source does not see a success for nothing.
void EmailComposeScreen::dropEvent(QDropEvent* event)
{
    QList<EmailOutgoingFile> dropped;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile())
            dropped << EmailOutgoingFile{info.absoluteFilePath(), info.fileName(), info.size()};
    }
    if (dropped.isEmpty())
        return;
    event->acceptProposedAction();
    addFiles(dropped);
}

// Watches four kinds of widgets for the screen: the window for its closing, the sender line for
// clicks, the chip areas for clicks beside the chips, and the recipient fields for focus and keys.
// Returning true ends the event here, false lets the widget have it.
bool EmailComposeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == messenger_.data()) {
        if (event->type() == QEvent::Close)
            keepDraft(true);
        return false;
    }
    if (watched == fromLine_ && event->type() == QEvent::MouseButtonRelease) {
        chooseSender();
        return true;
    }
    for (Row r : {toRow, ccRow, bccRow}) {
        RowUi& ui = rowUi_[r];
        if (watched == ui.chips && event->type() == QEvent::MouseButtonPress && ui.field && ui.field->isEnabled()) {
            ui.field->setFocus();
            return false;
        }
        if (watched != ui.field)
            continue;
        // Leaving a field turns its text into a chip. The suggestions are refreshed in the next
        // turn of the event loop, when the focus has reached its new place and focusedRow() gives
        // the right answer.
        if (event->type() == QEvent::FocusOut) {
            commitRow(r);
            scheduleRebuild();
            QPointer<EmailComposeScreen> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->refreshSuggestions();
            });
        } else if (event->type() == QEvent::FocusIn) {
            refreshSuggestions();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int n = suggestionList_->count();
            if (suggestionList_->isVisible() && n > 0 && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
                const int cur = suggestionList_->currentRow();
                // The choice wraps around, and -1 means none yet. With three entries Down goes
                // from -1 to 0 and from 2 to 0; Up goes from -1 or 0 to 2.
                const int next = key->key() == Qt::Key_Down ? (cur + 1) % n : (cur <= 0 ? n - 1 : cur - 1);
                suggestionList_->setCurrentRow(next);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const int cur = suggestionList_->isVisible() ? suggestionList_->currentRow() : -1;
                // Enter takes the highlighted suggestion if there is one. Otherwise it commits the
                // typed text and moves on to the subject.
                if (cur >= 0 && cur < shownSuggestions_.size()) {
                    addRecipient(r, shownSuggestions_[cur].address, shownSuggestions_[cur].name);
                    return true;
                }
                commitRow(r);
                if (subject_)
                    subject_->setFocus();
                return true;
            }
            // The first Escape only closes the list. If it went on, it would reach keyPressEvent()
            // and leave the screen.
            if (key->key() == Qt::Key_Escape && suggestionList_->isVisible()) {
                suggestionList_->hide();
                return true;
            }
        }
    }
    return ConsumerWidget::eventFilter(watched, event);
}

void EmailComposeScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

// The page takes its message from the route's extra value, the way undo passes it back. Without
// such a value it opens as an empty new message.
routing::Route emailComposeRoute()
{
    routing::Route compose;
    compose.path = QStringLiteral("compose");
    compose.builder = [](const routing::RouterState& s) -> QWidget* {
        const EmailComposeArgs args = s.extra.canConvert<EmailComposeArgs>() ? s.extra.value<EmailComposeArgs>()
                                                                            : EmailComposeArgs{};
        return new mail::MailView(new EmailComposeScreen(args));
    };
    return compose;
}

} // namespace qm
