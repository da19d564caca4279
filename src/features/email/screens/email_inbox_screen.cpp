/*
 * Shows one mail folder as a scrolling thread list under a search header, and swaps in the drafts,
 * a search page, an empty state or an error when needed. query_ says what is asked for; list_
 * holds what came back plus local changes laid over it, and showRows() carries both to the model.
 * Star, archive and read changes are drawn first and sent afterwards by coroutines that put rows
 * back on failure. Those coroutines may outlive the widget, so they test a QPointer before
 * touching it again. Code that changes query_ must also drop the loaded pages with resetList(), or
 * old rows would show under the new query.
 */
#include "features/email/screens/email_inbox_screen.h"

#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/email/api/email_actions.h"
#include "features/email/screens/email_drafts_list.h"
#include "features/email/screens/email_screen_support.h"
#include "features/email/screens/mail_drawer.h"
#include "features/email/screens/mail_search.h"
#include "features/email/state/email_local_drafts.h"
#include "features/email/state/mail_navigation.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/thread_list.h"
#include "framework/routing/router.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {



} // namespace

// Builds the fixed parts once; the drafts list, messages, chips and search pages are made later,
// when they are needed. Event filters go onto the avatar holder and the search field before view_
// exists, which eventFilter() has to allow for.
EmailInboxScreen::EmailInboxScreen(QWidget* parent) : state::ConsumerWidget(parent)
{
    // Lets the screen itself take the keyboard, so F5 reaches keyPressEvent() even when no child
    // has the focus.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    header_ = header;
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(12, 8, 12, 4);
    // The closed search pill: the drawer's button, "Buscar en el correo",
    // and the user's avatar (the accounts sheet).
    pill_ = new QWidget(header);
    pill_->setObjectName(QStringLiteral("searchPill"));
    pill_->setFixedHeight(48);
    auto* pl = new QHBoxLayout(pill_);
    pl->setContentsMargins(6, 0, 8, 0);
    folders_ = mail::makeBarButton(QIcon(), QStringLiteral("Menú"), pill_);
    connect(folders_, &QToolButton::clicked, this, &EmailInboxScreen::showFolders);
    pl->addWidget(folders_);
    auto* openSearchButton = new QPushButton(QStringLiteral("Buscar en el correo"), pill_);
    openSearchButton->setObjectName(QStringLiteral("openSearch"));
    openSearchButton->setFlat(true);
    openSearchButton->setCursor(Qt::IBeamCursor);
    openSearchButton->setToolTip(QStringLiteral("Buscar en el correo (Ctrl+F)"));
    connect(openSearchButton, &QPushButton::clicked, this, &EmailInboxScreen::openSearch);
    pl->addWidget(openSearchButton, 1);
    accountsHolder_ = new QWidget(pill_);
    accountsHolder_->setObjectName(QStringLiteral("accounts"));
    accountsHolder_->setCursor(Qt::PointingHandCursor);
    accountsHolder_->setFixedSize(36, 36);
    // A plain QWidget has no clicked signal, so eventFilter() catches the mouse release here and
    // opens the accounts sheet.
    accountsHolder_->installEventFilter(this);
    // Starts empty; rebuild() puts the avatar in once it has looked at the user.
    new QHBoxLayout(accountsHolder_);
    accountsHolder_->layout()->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(accountsHolder_);
    hl->addWidget(pill_, 1);

    // The open search: back, the field, clear.
    searchBar_ = new QWidget(header);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setFixedHeight(60);
    auto* sb = new QHBoxLayout(searchBar_);
    sb->setContentsMargins(0, 0, 0, 0);
    auto* backButton = mail::makeBarButton(QIcon(), QStringLiteral("Volver"), searchBar_);
    connect(backButton, &QToolButton::clicked, this, &EmailInboxScreen::closeSearch);
    sb->addWidget(backButton);
    searchField_ = new QLineEdit(searchBar_);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(QStringLiteral("Buscar en el correo"));
    searchField_->setFrame(false);
    QFont sf = searchField_->font();
    sf.setPixelSize(18);
    searchField_->setFont(sf);
    // eventFilter() gets Escape and Down before the line edit can use them.
    searchField_->installEventFilter(this);
    connect(searchField_, &QLineEdit::returnPressed, this, [this] { runSearch(searchField_->text()); });
    // textChanged fires for text set by code as well as typed text, so closeSearch() and
    // runSearch() block the field's signals while they set it.
    connect(searchField_, &QLineEdit::textChanged, this, [this] { showSearchView(); });
    sb->addWidget(searchField_, 1);
    clearSearch_ = mail::makeBarButton(QIcon(), QStringLiteral("Borrar"), searchBar_);
    connect(clearSearch_, &QToolButton::clicked, this, [this] {
        searchField_->clear();
        // Running an empty text also drops the query that was run before, so its results do not
        // stay behind an empty field.
        runSearch(QString());
        // Must come last, because runSearch() ends by giving the focus to the list.
        searchField_->setFocus();
    });
    sb->addWidget(clearSearch_);
    searchBar_->hide();
    hl->addWidget(searchBar_, 1);

    title_ = new QLabel(this);
    // The title is made from the loaded page and the query, so anything in it that looks like a
    // tag is shown as written instead of being rendered.
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("heading"));
    QFont tf = title_->font();
    tf.setPointSize(14);
    title_->setFont(tf);
    title_->setContentsMargins(16, 4, 16, 4);
    auto* refreshButton = new QToolButton(header);
    refreshButton->setToolTip(QStringLiteral("Actualizar (F5)"));
    refreshButton->setAutoRaise(true);
    connect(refreshButton, &QToolButton::clicked, this, &EmailInboxScreen::refresh);
    hl->addWidget(refreshButton);
    compose_ = new QPushButton(QStringLiteral("Redactar"), header);
    connect(compose_, &QPushButton::clicked, this, [this] {
        if (state::Container* c = container())
            if (routing::Router* r = c->read(routerProvider))
                r->push(QStringLiteral("/email/compose"));
    });
    hl->addWidget(compose_);
    layout->addWidget(header);
    // Holds the chips' place between the header and the title; refreshChips() replaces the widget
    // in it.
    chipsSlot_ = new QVBoxLayout;
    chipsSlot_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(chipsSlot_);
    layout->addWidget(title_);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    // Ctrl+F works only while the focus is in this screen or one of its children; the rest of the
    // window keeps its own.
    findKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(findKey, &QShortcut::activated, this, [this] {
        openSearch();
        // openSearch() returns at once when the search is already open, so the focus and the
        // selection of the text are done here for both cases.
        searchField_->setFocus();
        searchField_->selectAll();
    });

    // The selection bar replaces the header while rows are selected.
    selectionBar_ = new QWidget(this);
    selectionBar_->setObjectName(QStringLiteral("selectionBar"));
    selectionBar_->setFixedHeight(60);
    auto* sl = new QHBoxLayout(selectionBar_);
    sl->setContentsMargins(12, 4, 12, 4);
    auto* cancel = new QToolButton(selectionBar_);
    cancel->setToolTip(QStringLiteral("Cancelar selección"));
    cancel->setAutoRaise(true);
    connect(cancel, &QToolButton::clicked, this, &EmailInboxScreen::clearSelection);
    sl->addWidget(cancel);
    selectionCount_ = new QLabel(selectionBar_);
    selectionCount_->setTextFormat(Qt::PlainText);
    QFont cf = selectionCount_->font();
    cf.setPixelSize(20);
    selectionCount_->setFont(cf);
    sl->addWidget(selectionCount_, 1);
    bulkArchive_ = new QToolButton(selectionBar_);
    bulkArchive_->setAutoRaise(true);
    connect(bulkArchive_, &QToolButton::clicked, this, [this] { bulk(QStringLiteral("archive")); });
    sl->addWidget(bulkArchive_);
    bulkRead_ = new QToolButton(selectionBar_);
    bulkRead_->setAutoRaise(true);
    // The word is read at click time from the property that showSelection() set together with the
    // tooltip, so the button does what its tooltip says.
    connect(bulkRead_, &QToolButton::clicked, this, [this] { bulk(bulkRead_->property("word").toString()); });
    sl->addWidget(bulkRead_);
    bulkMore_ = new QToolButton(selectionBar_);
    bulkMore_->setAutoRaise(true);
    bulkMore_->setToolTip(QStringLiteral("Más opciones"));
    connect(bulkMore_, &QToolButton::clicked, this, [this] {
        // Only selected rows that are still visible count, which is the same set that bulk() acts
        // on.
        const auto rows = visibleRows();
        QList<EmailThreadSummary> chosen;
        for (const auto& r : rows)
            if (selection_.contains(r.id))
                chosen << r;
        // std::all_of is true for an empty list, hence the test for emptiness. With one starred
        // and one plain row this is false, and the menu offers to star both.
        const bool allStarred = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const auto& r) { return r.starred; });
        const bool anyUnread = std::any_of(chosen.begin(), chosen.end(), [](const auto& r) { return r.unread; });
        const bool allArchived = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const auto& r) { return r.archived(); });
        QMenu menu(this);
        if (selection_.size() != rows.size())
            menu.addAction(QStringLiteral("Seleccionar todo"), this, &EmailInboxScreen::selectAll);
        menu.addAction(allStarred ? QStringLiteral("Quitar estrella") : QStringLiteral("Destacar"), this,
                       [this, allStarred] { bulk(allStarred ? QStringLiteral("unstar") : QStringLiteral("star")); });
        menu.addAction(anyUnread ? QStringLiteral("Marcar como no leído") : QStringLiteral("Marcar como leído"), this,
                       [this, anyUnread] { bulk(anyUnread ? QStringLiteral("unread") : QStringLiteral("read")); });
        // The word is "archive" here too: bulkStep() sends the opposite of each row's archived
        // state, so archived rows go back to the inbox.
        if (allArchived)
            menu.addAction(QStringLiteral("Mover a Recibidos"), this, [this] { bulk(QStringLiteral("archive")); });
        menu.exec(bulkMore_->mapToGlobal(QPoint(0, bulkMore_->height())));
    });
    sl->addWidget(bulkMore_);
    selectionBar_->hide();
    layout->addWidget(selectionBar_);

    // The chrome's colours, taken again when the app turns light or dark
    // (the rows paint theirs on each paint).
    mail::styleWithBrightness(this, [this, openSearchButton, backButton, refreshButton, cancel] {
        // The radius of 24 is half the pill's fixed height of 48, which makes its ends round.
        // Change one and the other must follow.
        pill_->setStyleSheet(QStringLiteral("#searchPill { background: %1; border-radius: 24px; }").arg(mail::searchFill().name()));
        folders_->setIcon(ui::makeIcon(ui::Icon::menu, mail::muted()));
        openSearchButton->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; color: %1; font-size: 16px; }")
                                            .arg(mail::muted().name()));
        backButton->setIcon(ui::makeIcon(ui::Icon::arrowBack, mail::muted()));
        clearSearch_->setIcon(ui::makeIcon(ui::Icon::close, mail::muted()));
        QPalette tp = title_->palette();
        tp.setColor(QPalette::WindowText, mail::muted());
        title_->setPalette(tp);
        refreshButton->setIcon(ui::makeIcon(ui::Icon::refresh, mail::muted()));
        compose_->setIcon(ui::makeIcon(ui::Icon::add, mail::composeInk()));
        compose_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px; "
                                               "padding: 8px 16px; font-weight: 600; }")
                                    .arg(mail::composeFill().name(), mail::composeInk().name()));
        cancel->setIcon(ui::makeIcon(ui::Icon::arrowBack, mail::muted()));
        bulkArchive_->setIcon(ui::makeIcon(ui::Icon::inbox, mail::muted()));
        bulkRead_->setIcon(ui::makeIcon(ui::Icon::mailOutline, mail::muted()));
        bulkMore_->setIcon(ui::makeIcon(ui::Icon::moreHoriz, mail::muted()));
    });

    body_ = new QStackedWidget(this);
    view_ = new QListView(body_);
    view_->setObjectName(QStringLiteral("threadList"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setUniformItemSizes(false);
    // The distance test that loads more rows and the scroll position kept by showRows() both count
    // in pixels, so the bar must not step by items.
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setResizeMode(QListView::Adjust);
    // setModel() and setItemDelegate() do not take ownership; the parent given here is what frees
    // the model and the delegate with the view.
    model_ = new ThreadListModel(view_);
    view_->setModel(model_);
    view_->setItemDelegate(new ThreadRowDelegate(view_));
    // Mouse events arrive at the viewport and key events at the view itself, so eventFilter() has
    // to be installed on both.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        // Over empty space indexAt() gives an invalid index, whose row is -1; the test below
        // relies on rowAt() answering null for it.
        const EmailThreadSummary* row = model_->rowAt(view_->indexAt(at).row());
        if (!row)
            return;
        // The pointer leads into the model, and the menu runs an event loop in which showRows()
        // may replace the rows, so the actions work on a copy.
        const EmailThreadSummary copy = *row;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Abrir"), this, [this, copy] { open(copy); });
        menu.addAction(copy.starred ? QStringLiteral("Quitar estrella") : QStringLiteral("Destacar"), this,
                       [this, copy] { toggleStar(copy); });
        menu.addAction(copy.archived() ? QStringLiteral("Mover a Recibidos") : QStringLiteral("Archivar"), this,
                       [this, copy] { archive(copy); });
        menu.exec(view_->viewport()->mapToGlobal(at));
    });
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        QScrollBar* bar = view_->verticalScrollBar();
        // Loads ahead of the end: with a maximum of 5000, a value of 4201 leaves 799 pixels and
        // asks for the next page. This runs on each scroll step; loadMore() turns away the
        // repeats.
        if (bar->maximum() - bar->value() < 800)
            loadMore();
    });
    body_->addWidget(view_);
    layout->addWidget(body_, 1);
}

// Worked out again on each call from list_, query_, filters_ and the present time in UTC, so two
// calls may differ once one of these has changed. Take the result once when several steps need the
// same rows.
QList<EmailThreadSummary> EmailInboxScreen::visibleRows() const
{
    return inboxFiltered(inboxVisibleRows(list_, query_), filters_, QDateTime::currentDateTimeUtc());
}

// Filters are not part of query_, so no new list is requested here: the rows already loaded are
// sifted again.
void EmailInboxScreen::setFilters(const InboxFilters& filters)
{
    filters_ = filters;
    showRows();
}

// Shows chips only over the results of a search that was run, with no row selected. With "factura"
// run and "factura 2" typed in the field, the two texts differ and the test fails.
void EmailInboxScreen::refreshChips()
{
    const bool shown = searchMode_ && !query_.search.isEmpty() && searchField_->text().trimmed() == query_.search &&
                       selection_.isEmpty();
    MailSearchChipsInput in;
    // Senders and recipients on offer come from the first page alone; until it is there, the lists
    // stay empty.
    if (list_.firstPage) {
        in.addresses = list_.firstPage->addresses;
        in.senders = inboxSenderOptions(*list_.firstPage);
        in.recipients = inboxRecipientOptions(*list_.firstPage);
    }
    in.mailbox = query_.addressId;
    in.filters = filters_;
    // showRows() comes here often, for instance after each star, so an equal input keeps the
    // widget that is already there.
    if (shown && chips_ && chipsInput_ == in)
        return; // unchanged
    if (chips_) {
        chipsSlot_->removeWidget(chips_);
        chips_->hide();
        // A chip's own choice can lead here through go() or setFilters(), so the widget has to
        // survive until its handler has returned. It is hidden first because it would otherwise
        // stay on screen until then.
        chips_->deleteLater();
        chips_ = nullptr;
    }
    if (!shown)
        return;
    // Kept for the comparison on the next call, and copied before the move below takes the
    // contents of in.
    chipsInput_ = in;
    QPointer<EmailInboxScreen> self(this);
    MailSearchChipsChoices choices;
    // No id means all mailboxes. go() reads a missing id as "leave the mailbox alone", so that
    // case has to ask for clearAddress. The label is passed along because go() overwrites it.
    choices.mailbox = [self](std::optional<QString> id) {
        if (!self)
            return;
        if (id)
            self->go(std::nullopt, id, false, self->query_.labelId);
        else
            self->go(std::nullopt, std::nullopt, true, self->query_.labelId);
    };
    choices.filters = [self](InboxFilters f) {
        if (self)
            self->setFilters(f);
    };
    chips_ = new MailSearchChips(std::move(in), std::move(choices), this);
    chipsSlot_->addWidget(chips_);
}

QString EmailInboxScreen::heading() const
{
    return title_->text();
}

// Picks the page for body_: the drafts if that folder is open, else a message (failure, loading or
// no addresses), else the rows. A search page, if there is one, goes on top at the end.
void EmailInboxScreen::rebuild()
{
    // The user's avatar opens the accounts sheet.
    const auto auth = watch(authProvider);
    const std::optional<User> user = auth.hasValue() ? auth.value() : std::nullopt;
    // Falls back from the name to the email, and to an empty string when there is no user.
    const QString userName = !user ? QString() : (user->name.isEmpty() ? user->email : user->name);
    const QString avatarKey = userName + u'|' + (user ? user->email : QString());
    // The avatar is made again only when the name or the email changes. Without a user the key is
    // "|", which still differs from the unset property, so the first run builds one as well.
    if (accountsHolder_->property("key").toString() != avatarKey || accountsHolder_->layout()->count() == 0) {
        // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
        // both are freed.
        while (QLayoutItem* item = accountsHolder_->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto* avatar = new mail::SenderAvatar(userName, user && !user->email.isEmpty() ? user->email : userName, 32, false,
                                              accountsHolder_);
        // Clicks fall through to the holder underneath, the widget that eventFilter() watches.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        accountsHolder_->layout()->addWidget(avatar);
        accountsHolder_->setProperty("key", avatarKey);
        accountsHolder_->setToolTip(user && !user->email.isEmpty() ? user->email : QStringLiteral("Cuenta"));
    }
    const auto addresses = watch(emailAddressesProvider);
    // True only when the addresses are known and there are none; while there is no value, the
    // compose button is not held back on this account.
    noMailbox_ = addresses.hasValue() && addresses.value().isEmpty();
    refreshComposeButton();
    if (query_.folder == EmailFolder::drafts) {
        // The drafts folder is its own list: the server's and this device's.
        title_->setText(emailFolderLabel(EmailFolder::drafts));
        // Made when the folder opens and kept while it stays open. A non-null drafts_ is also how
        // showRows() and refresh() know that the drafts are on screen.
        if (!drafts_) {
            drafts_ = new EmailDraftsList(body_);
            body_->addWidget(drafts_);
        }
        body_->setCurrentWidget(drafts_);
        return;
    }
    if (drafts_) {
        body_->removeWidget(drafts_);
        drafts_->deleteLater();
        // Has to be null before showRows() runs below, which returns at once while it is set.
        drafts_ = nullptr;
    }
    const auto first = watch(emailInboxProvider(query_));
    // Message and empty pages are made anew on each run. The loop takes the members' addresses so
    // that it can null them too; showRows() would otherwise show a page that is about to be
    // deleted.
    for (QWidget** w : {&message_, &empty_}) {
        if (*w) {
            body_->removeWidget(*w);
            (*w)->deleteLater();
            *w = nullptr;
        }
    }
    if (first.hasValue()) {
        inboxTakeFirstPage(list_, first.value());
    } else if (first.hasError()) {
        // Without a first page showRows() empties the model, so no old rows remain behind the
        // error.
        list_.firstPage.reset();
        QPointer<EmailInboxScreen> self(this);
        message_ = new ErrorRetry(emailFailureText(first.error(), first.errorMessage()), [self] {
            if (self && self->container())
                self->container()->invalidate(emailInboxProvider(self->query_));
        });
    } else if (!list_.firstPage) {
        // Reached only when nothing has been loaded. If a page is held while a new answer is
        // awaited, its rows stay on screen instead of the circle.
        auto* holder = new QWidget;
        auto* l = new QVBoxLayout(holder);
        l->addStretch(1);
        l->addWidget(new ui::ProgressCircle(32, 3, mail::blue(), holder), 0, Qt::AlignHCenter);
        l->addStretch(1);
        message_ = holder;
    }
    // No earlier message is overwritten here: the failure and loading branches both leave list_
    // without a first page.
    if (list_.firstPage && list_.firstPage->addresses.isEmpty())
        message_ = new mail::EmptyFolder(ui::Icon::lock, QStringLiteral("No tienes direcciones asignadas."));
    if (message_) {
        // The stack becomes the parent, and so the owner, of the widgets made above without one.
        body_->addWidget(message_);
        body_->setCurrentWidget(message_);
    }
    // Comes after message_ is settled: with a message set, showRows() still fills the model and
    // the title but leaves the stack's current page alone.
    showRows();
    if (searchPage_)
        body_->setCurrentWidget(searchPage_);
}

// Brings title, chips, tags and rows in line with list_, then chooses between the list and the
// empty page. The current row and the scroll position are saved before the rows are replaced and
// put back after, so changing one row does not make the list jump.
void EmailInboxScreen::showRows()
{
    if (drafts_)
        return;
    refreshChips();
    if (!list_.firstPage) {
        title_->setText(emailFolderLabel(query_.folder));
        model_->setRows({}, false);
        return;
    }
    title_->setText(inboxTitle(*list_.firstPage, query_));
    QString name = QStringLiteral("yo");
    QString address;
    if (state::Container* c = container()) {
        const auto auth = c->read(authProvider);
        if (auth.hasValue() && auth.value()) {
            name = auth.value()->name.isEmpty() ? auth.value()->email : auth.value()->name;
            address = auth.value()->email;
        }
    }
    model_->setContext(name, address.isEmpty() ? name : address, query_.folder == EmailFolder::sent,
                       list_.firstPage->labelsById());
    // Remembered by id, since the row's index shifts when rows above it are hidden or added. If
    // the row is gone afterwards, nothing matches in the loop below and no index is set.
    const QString current = model_->rowAt(view_->currentIndex().row()) ? model_->rowAt(view_->currentIndex().row())->id : QString();
    const int scroll = view_->verticalScrollBar()->value();
    const auto rows = visibleRows();
    QHash<QString, QString> tags;
    for (const EmailThreadSummary& row : rows)
        if (const auto tag = inboxMailboxTag(*list_.firstPage, query_, row))
            tags.insert(row.id, *tag);
    model_->setMailboxTags(std::move(tags));
    model_->setRows(rows, inboxHasMore(list_, query_));
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == current)
            view_->setCurrentIndex(model_->index(i));
    view_->verticalScrollBar()->setValue(scroll);
    if (message_)
        return; // a failure or "no mailbox" shows instead of the list
    // An existing empty page is kept while the list stays empty. Its text names the folder or the
    // search, which is current because rebuild() drops the page whenever it runs.
    if (rows.isEmpty() && !empty_) {
        empty_ = query_.search.isEmpty()
                     ? new mail::EmptyFolder(ui::Icon::inbox,
                                             QStringLiteral("No hay nada en ") + emailFolderLabel(query_.folder) + u'.')
                     : new mail::EmptyFolder(ui::Icon::search, QStringLiteral("No hay resultados para «") +
                                                                   query_.search + QStringLiteral("»."));
        body_->addWidget(empty_);
    } else if (!rows.isEmpty() && empty_) {
        body_->removeWidget(empty_);
        empty_->deleteLater();
        empty_ = nullptr;
    }
    body_->setCurrentWidget(empty_ ? empty_ : static_cast<QWidget*>(view_));
    // Rows may change under an open search page, for example when a star fails while the user
    // types; the page has to stay on top.
    if (searchPage_)
        body_->setCurrentWidget(searchPage_);
}

// A missing folder or addressId leaves that part of the query as it is, so clearAddress is the way
// to reach all mailboxes; an id given along with it wins, being set after. The label is
// overwritten on each call. The search text and the filters are not touched.
void EmailInboxScreen::go(std::optional<EmailFolder> folder, std::optional<QString> addressId, bool clearAddress,
                          std::optional<QString> labelId)
{
    query_.labelId = labelId;
    if (folder)
        query_.folder = *folder;
    if (clearAddress)
        query_.addressId.reset();
    if (addressId)
        query_.addressId = addressId;
    // Hidden rows and overrides go as well, so nothing of the old view carries over. This has to
    // precede rebuildNow(), which would keep showing the old page while the new one loads.
    resetList(true);
    clearSelection();
    rebuildNow();
}

// Unlike resetList(), this keeps list_.firstPage, so the rows stay on screen until the new answer
// arrives. Local changes and the further pages are dropped.
void EmailInboxScreen::refresh()
{
    if (drafts_) {
        drafts_->refresh();
        return;
    }
    list_.hidden.clear();
    list_.overrides.clear();
    list_.extraRows.clear();
    list_.extraQuery.reset();
    list_.extraHasMore.reset();
    if (state::Container* c = container())
        c->invalidate(emailInboxProvider(query_));
}

void EmailInboxScreen::loadMore()
{
    // One request at a time: the scroll bar calls this many times near the end, and without the
    // flag each call would ask for the same page.
    if (loadingMore_ || !list_.firstPage || !inboxHasMore(list_, query_))
        return;
    // Not visibleRows(): filters may take away the last rows, and paging from an earlier one would
    // ask for rows already loaded.
    const auto rows = inboxLoadedRows(list_, query_);
    if (rows.isEmpty() || !rows.last().lastMessageAt)
        return;
    loadingMore_ = true;
    // One millisecond after the last row's time: threads sharing that exact
    // time come again (and are dropped as duplicates) instead of being skipped.
    pageStep(QPointer<EmailInboxScreen>(this), query_, rows.last().lastMessageAt->addMSecs(1));
}

// The arguments are taken by value, because references could dangle once the coroutine is
// suspended and its caller has returned.
QCoro::Task<void> EmailInboxScreen::pageStep(QPointer<EmailInboxScreen> self, EmailListQuery query, QDateTime before)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    std::optional<EmailInbox> page;
    try {
        page = co_await actions->page(query, before);
    } catch (...) {
        // Silent: the next scroll near the end tries again.
    }
    if (!self)
        co_return;
    // Cleared after a failed request too, and for a page that is about to be dropped, so that the
    // next scroll can ask again.
    self->loadingMore_ = false;
    // The folder or the search may have changed during the wait. The page then belongs to another
    // list and must not be added to this one.
    if (page && self->query_ == query) {
        inboxAddPage(self->list_, query, *page);
        self->showRows();
    }
}

void EmailInboxScreen::open(const EmailThreadSummary& row)
{
    // Shows the row as read at once. copyWith() takes starred and then unread, and nullopt leaves
    // a value as it is.
    list_.overrides.insert(row.id, row.copyWith(std::nullopt, false));
    showRows();
    state::Container* c = container();
    if (!c)
        return;
    // Stores the order of the rows as shown, before the push, so that it is in place when the
    // thread opens.
    c->notifier(emailThreadOrderProvider).set(model_->ids());
    // The id becomes one segment of the path, so it is encoded: "a/b" turns into "a%2Fb" instead
    // of splitting into two segments.
    if (routing::Router* r = c->read(routerProvider))
        r->push(QStringLiteral("/email/threads/") + QString::fromLatin1(QUrl::toPercentEncoding(row.id)));
}

void EmailInboxScreen::toggleStar(const EmailThreadSummary& row)
{
    // Starts from the override if there is one, so a second click reverses the first even when row
    // was copied before it.
    const EmailThreadSummary shown = list_.overrides.value(row.id, row);
    list_.overrides.insert(row.id, shown.copyWith(!shown.starred, std::nullopt));
    // Opens a change that starStep() closes with inboxChangeEnded() after the request, whether it
    // succeeded or failed.
    inboxChangeStarted(list_, row.id);
    showRows();
    starStep(QPointer<EmailInboxScreen>(this), shown, !shown.starred);
}

// row is the state from before the click, and value the star to send. On failure row goes back in
// as the override, which restores the old star.
QCoro::Task<void> EmailInboxScreen::starStep(QPointer<EmailInboxScreen> self, EmailThreadSummary row, bool value)
{
    const auto actions = emailActionsOf(self.data());
    std::exception_ptr failure;
    if (actions) {
        try {
            co_await actions->setStarred(row.id, value);
        } catch (...) {
            // Held instead of handled here, so that ending the change below runs for success and
            // failure alike.
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    inboxChangeEnded(self->list_, row.id);
    // On success there is nothing to redraw, as the override already shows the new star.
    if (!failure)
        co_return;
    // Every failure puts the row back as it was and says so.
    self->list_.overrides.insert(row.id, row);
    self->showRows();
    self->snack(emailFailureText(failure, QStringLiteral("No se pudo cambiar la estrella.")));
}

// Works both ways: an archived row is sent back to the inbox. The row is hidden in either case,
// before the server has answered.
void EmailInboxScreen::archive(const EmailThreadSummary& row)
{
    list_.hidden.insert(row.id);
    showRows();
    archiveStep(QPointer<EmailInboxScreen>(this), row, !row.archived(), false);
}

// Serves both the change and its undo. archive is the state to send; undo says how to correct
// list_.hidden afterwards. A failed change shows the row again, while a failed undo keeps it
// hidden, because the change it meant to reverse still stands.
QCoro::Task<void> EmailInboxScreen::archiveStep(QPointer<EmailInboxScreen> self, EmailThreadSummary row, bool archive,
                                                bool undo)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    try {
        co_await actions->setArchived(row.id, archive, false);
    } catch (...) {
        // Every failure (a refusal, a 500, a lost connection) shows the row
        // again, as it is, and says why.
        if (!self)
            co_return;
        // The row is normally still hidden at this point; the insert also covers a refresh that
        // emptied the set during the wait.
        if (undo)
            self->list_.hidden.insert(row.id);
        else
            self->list_.hidden.remove(row.id);
        self->showRows();
        self->snack(emailFailureText(std::current_exception(),
                                archive ? QStringLiteral("No se pudo archivar.") : QStringLiteral("No se pudo mover a Recibidos.")));
        co_return;
    }
    if (!self)
        co_return;
    if (undo) {
        // The row comes back only now, when the server has accepted the undo.
        self->list_.hidden.remove(row.id);
        self->showRows();
        co_return;
    }
    QPointer<EmailInboxScreen> guard = self;
    // The undo sends the opposite value: after archive = true it calls this coroutine with false.
    // That call has undo set and ends above, so it offers no undo of its own.
    self->snack(archive ? QStringLiteral("Conversación archivada") : QStringLiteral("Conversación movida a Recibidos"),
                [guard, row, archive] {
                    if (guard)
                        archiveStep(guard, row, !archive, true);
                });
}

void EmailInboxScreen::snack(const QString& text, std::function<void()> undo)
{
    // The bar on screen goes first, and its undo with it, so the button always belongs to the
    // latest message.
    SnackBar::hideCurrent(this);
    SnackBar* bar = SnackBar::show(this, text);
    if (bar && undo)
        bar->setAction(QStringLiteral("Deshacer"), std::move(undo));
}

void EmailInboxScreen::showFolders()
{
    QPointer<EmailInboxScreen> self(this);
    MailDrawerChoices choices;
    // A change of folder keeps the chosen mailbox, except for the drafts, whose list is not given
    // a mailbox at all.
    choices.folder = [self](EmailFolder f) {
        if (self)
            self->go(f, std::nullopt, f == EmailFolder::drafts);
    };
    choices.mailbox = [self](QString id) {
        if (!self)
            return;
        // With the drafts open, picking a mailbox leads to its inbox; from other folders the
        // folder stays and only the mailbox changes.
        std::optional<EmailFolder> folder;
        if (self->query_.folder == EmailFolder::drafts)
            folder = EmailFolder::inbox;
        self->go(folder, id);
    };
    choices.allInboxes = [self] {
        if (self)
            self->go(EmailFolder::inbox, std::nullopt, true);
    };
    // A label is shown over all mail of all mailboxes, so the folder and the mailbox chosen before
    // are both given up.
    choices.label = [self](QString id) {
        if (self)
            self->go(EmailFolder::all, std::nullopt, true, id);
    };
    choices.settings = [self] {
        if (self)
            self->goToSettings();
    };
    drawer_ = MailDrawer::open(this, query_, std::move(choices));
}

// Forgets the loaded pages, which makes rebuild() show the progress circle until there is a value.
// closeSearch() passes false to keep the local changes, so a row archived from the results stays
// hidden in the folder behind them.
void EmailInboxScreen::resetList(bool clearChanges)
{
    if (clearChanges) {
        list_.hidden.clear();
        list_.overrides.clear();
    }
    list_.extraRows.clear();
    list_.extraQuery.reset();
    list_.extraHasMore.reset();
    list_.firstPage.reset();
}

// Empty without a container or a signed-in user; runSearch() then remembers nothing.
QString EmailInboxScreen::deviceScope() const
{
    state::Container* c = container();
    if (!c)
        return {};
    const auto auth = c->read(authProvider);
    return auth.hasValue() && auth.value() ? emailDeviceScope(*c) : QString();
}

void EmailInboxScreen::openSearch()
{
    // A second Ctrl+F must not reset the filters of a search that is already open.
    if (searchMode_)
        return;
    searchMode_ = true;
    filters_ = {};
    pill_->hide();
    searchBar_->show();
    showSearchView();
    searchField_->setFocus();
}

void EmailInboxScreen::closeSearch()
{
    // Without the block, clearing would call showSearchView() while searchMode_ is still true and
    // build a page only to drop it again.
    searchField_->blockSignals(true);
    searchField_->clear();
    searchField_->blockSignals(false);
    searchField_->clearFocus();
    searchMode_ = false;
    filters_ = {};
    searchBar_->hide();
    pill_->show();
    // Read before the text is cleared. Only a search that was run has changed query_, so leaving
    // after mere typing keeps the loaded rows and needs no reload.
    const bool hadSearch = !query_.search.isEmpty();
    query_.search.clear();
    showSearchView();
    if (hadSearch) {
        resetList(false);
        rebuildNow();
    }
    setFocus();
}

// Makes text the query, trimmed, so "  hola " runs as "hola". Blank text ends the search without
// being remembered but leaves the search bar open.
void EmailInboxScreen::runSearch(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        const QString scope = deviceScope();
        if (!scope.isEmpty())
            RecentSearches::add(scope, t);
    }
    if (!searchMode_) {
        searchMode_ = true;
        pill_->hide();
        searchBar_->show();
    }
    query_.search = t;
    // A picked suggestion can differ from what was typed. The field must match the query before
    // showSearchView() compares them, or the suggestions would open again over the results.
    searchField_->blockSignals(true);
    searchField_->setText(t);
    searchField_->blockSignals(false);
    clearSearch_->setVisible(!t.isEmpty());
    resetList(true);
    // Takes the suggestions away before the rebuild, since rebuild() puts searchPage_ on top for
    // as long as it exists.
    showSearchView();
    rebuildNow();
    view_->setFocus();
}

// An open search with nothing run yet gives no compose button. With "hola" run, "hola " in the
// field still counts as the same text after trimming.
void EmailInboxScreen::refreshComposeButton()
{
    // While searching, only over the results of the text in the field.
    const bool searchAllows =
        !searchMode_ || (!query_.search.isEmpty() && searchField_->text().trimmed() == query_.search);
    compose_->setVisible(!noMailbox_ && selection_.isEmpty() && searchAllows);
}

// Compares the field with the query that was run. With "hola" run, typing "hol" gives suggestions,
// "hola" gives the rows, and an emptied field keeps the rows too. Recent searches appear only when
// both texts are empty.
void EmailInboxScreen::showSearchView()
{
    clearSearch_->setVisible(!searchField_->text().isEmpty());
    refreshComposeButton();
    if (searchPage_) {
        body_->removeWidget(searchPage_);
        searchPage_->hide();
        // Picking an entry on this page calls runSearch(), which lands here, so the page cannot be
        // deleted before its own signal has returned.
        searchPage_->deleteLater();
        searchPage_ = nullptr;
    }
    if (!searchMode_) {
        showRows();
        return;
    }
    const QString typed = searchField_->text().trimmed();
    QPointer<EmailInboxScreen> self(this);
    const auto run = [self](QString text) {
        if (self)
            self->runSearch(text);
    };
    if (!typed.isEmpty() && typed != query_.search) {
        // Filled in lower case, so a lookup in this set has to use lower case as well. Before the
        // first page arrives, both this set and the threads are empty.
        QSet<QString> own;
        QList<EmailThreadSummary> threads;
        if (list_.firstPage) {
            threads = list_.firstPage->threads;
            for (const EmailAddress& a : list_.firstPage->addresses)
                own.insert(a.address.toLower());
        }
        searchPage_ = new MailSearchSuggestions(typed, threads, own, run, [self](EmailThreadSummary t) {
            if (!self || !self->container())
                return;
            if (routing::Router* r = self->container()->read(routerProvider))
                r->push(QStringLiteral("/email/threads/") + QString::fromLatin1(QUrl::toPercentEncoding(t.id)));
        });
    } else if (query_.search.isEmpty()) {
        searchPage_ = new MailRecentSearches(RecentSearches::load(deviceScope()), run);
    }
    if (searchPage_) {
        body_->addWidget(searchPage_);
        body_->setCurrentWidget(searchPage_);
    } else {
        showRows();
    }
}

void EmailInboxScreen::goToSettings()
{
    if (state::Container* c = container())
        if (routing::Router* r = c->read(routerProvider))
            r->go(QStringLiteral("/more"));
}

// A mailbox picked here always leads to its inbox, whereas the drawer keeps the current folder
// outside the drafts.
void EmailInboxScreen::showAccounts()
{
    state::Container* c = container();
    if (!c)
        return;
    QPointer<EmailInboxScreen> self(this);
    AccountsSheetChoices choices;
    choices.allInboxes = [self] {
        if (self)
            self->go(EmailFolder::inbox, std::nullopt, true);
    };
    choices.mailbox = [self](QString id) {
        if (self)
            self->go(EmailFolder::inbox, id);
    };
    choices.settings = [self] {
        if (self)
            self->goToSettings();
    };
    openAccountsSheet(this, *c, query_.addressId, std::move(choices));
}

// Returning true ends the event here; whatever is not handled goes on to the base class. The test
// for view_ comes first because view_->viewport() is called further down.
bool EmailInboxScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!view_)
        return ConsumerWidget::eventFilter(watched, event); // still being built
    if (watched == accountsHolder_ && event->type() == QEvent::MouseButtonRelease) {
        showAccounts();
        return true;
    }
    if (watched == searchField_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeSearch();
            return true;
        }
        // qobject_cast gives null for a null searchPage_ too, so with no page open the focus goes
        // to the thread list.
        if (key->key() == Qt::Key_Down) {
            // Down from the field goes to the suggestions or the list.
            if (auto* list = qobject_cast<QListWidget*>(searchPage_)) {
                list->setFocus();
                list->setCurrentRow(0);
            } else if (auto* recent = qobject_cast<MailRecentSearches*>(searchPage_); recent && recent->list()) {
                recent->list()->setFocus();
                recent->list()->setCurrentRow(0);
            } else {
                view_->setFocus();
            }
            return true;
        }
    }
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QModelIndex index = view_->indexAt(me->pos());
            if (const EmailThreadSummary* row = model_->rowAt(index.row())) {
                // open() and toggleStar() call showRows(), which replaces the model's rows while
                // the argument is still in use, so they get a copy.
                const EmailThreadSummary copy = *row;
                const QRect rect = view_->visualRect(index);
                // The order of these tests matters. A selection already begun comes before the
                // star, so with one row chosen a plain click on another row's star selects that
                // row instead of starring it.
                if (me->modifiers() & Qt::ShiftModifier)
                    selectRange(copy.id);
                else if (me->modifiers() & Qt::ControlModifier || ThreadRowDelegate::avatarRect(rect).contains(me->pos()) ||
                         !selection_.isEmpty())
                    toggleSelected(copy.id);
                else if (ThreadRowDelegate::starRect(rect).contains(me->pos()))
                    toggleStar(copy);
                else
                    open(copy);
                return true;
            }
        }
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const EmailThreadSummary* row = model_->rowAt(view_->currentIndex().row());
        if (row && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            open(*row);
            return true;
        }
        // Tested before the current row: with three rows chosen, Delete acts on those three, even
        // if the current row is not among them.
        if (ke->key() == Qt::Key_Delete && !selection_.isEmpty()) {
            bulk(QStringLiteral("archive"));
            return true;
        }
        if (row && ke->key() == Qt::Key_Delete) {
            archive(*row);
            return true;
        }
        if (row && ke->key() == Qt::Key_Space) {
            toggleSelected(row->id);
            return true;
        }
        if (ke->key() == Qt::Key_Escape && !selection_.isEmpty()) {
            clearSelection();
            return true;
        }
    }
    return ConsumerWidget::eventFilter(watched, event);
}

// remove() answers false when the id was not selected, which is the case for inserting it. The
// anchor moves either way and is where the next Shift+click starts.
void EmailInboxScreen::toggleSelected(const QString& id)
{
    if (!selection_.remove(id))
        selection_.insert(id);
    anchor_ = id;
    showSelection();
}

// Adds the rows from the anchor to the clicked one, both included, in the order shown, and never
// takes a row out. With the anchor at row 5, Shift+click on row 2 selects rows 2 to 5. Without an
// anchor, or with one no longer shown, only the clicked row is added. The anchor stays where it
// was.
void EmailInboxScreen::selectRange(const QString& toId)
{
    const QStringList ids = model_->ids();
    const qsizetype to = ids.indexOf(toId);
    qsizetype from = anchor_.isEmpty() ? -1 : ids.indexOf(anchor_);
    if (from < 0)
        from = to;
    if (to < 0)
        return;
    for (qsizetype i = qMin(from, to); i <= qMax(from, to); ++i)
        selection_.insert(ids[i]);
    showSelection();
}

// Covers the rows loaded so far that pass the filters, not pages still to be fetched.
void EmailInboxScreen::selectAll()
{
    for (const auto& r : visibleRows())
        selection_.insert(r.id);
    showSelection();
}

void EmailInboxScreen::clearSelection()
{
    selection_.clear();
    anchor_.clear();
    showSelection();
}

// Has to follow each change of selection_: it hands the set to the model and swaps the header for
// the selection bar.
void EmailInboxScreen::showSelection()
{
    model_->setChosen(selection_);
    const bool on = !selection_.isEmpty();
    header_->setVisible(!on);
    selectionBar_->setVisible(on);
    if (!on)
        return;
    selectionCount_->setText(QString::number(selection_.size()));
    QList<EmailThreadSummary> chosen;
    for (const auto& r : visibleRows())
        if (selection_.contains(r.id))
            chosen << r;
    const bool allArchived = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const auto& r) { return r.archived(); });
    // One unread row is enough: with one unread among three, the button marks all three as read.
    const bool anyUnread = std::any_of(chosen.begin(), chosen.end(), [](const auto& r) { return r.unread; });
    bulkArchive_->setToolTip(allArchived ? QStringLiteral("Mover a Recibidos") : QStringLiteral("Archivar"));
    bulkRead_->setToolTip(anyUnread ? QStringLiteral("Marcar como leído") : QStringLiteral("Marcar como no leído"));
    bulkRead_->setProperty("word", anyUnread ? QStringLiteral("read") : QStringLiteral("unread"));
}

// Draws the result at once and leaves the sending to bulkStep(). rows keep the state from before
// the change, which bulkStep() needs to choose the direction of an archive and to restore rows
// that failed.
void EmailInboxScreen::bulk(const QString& word)
{
    QList<EmailThreadSummary> rows;
    for (const auto& r : visibleRows())
        if (selection_.contains(r.id))
            rows << r;
    // Comes after the rows are collected, since clearing empties the set they are picked by.
    clearSelection();
    if (rows.isEmpty())
        return;
    for (const auto& r : rows) {
        if (word == QLatin1String("archive"))
            list_.hidden.insert(r.id);
        else if (word == QLatin1String("unread") || word == QLatin1String("read"))
            list_.overrides.insert(r.id, r.copyWith(std::nullopt, word == QLatin1String("unread")));
        else if (word == QLatin1String("star") || word == QLatin1String("unstar"))
            list_.overrides.insert(r.id, r.copyWith(word == QLatin1String("star"), std::nullopt));
        // bulkStep() ends the change for each of these rows, including those it never gets to
        // send.
        inboxChangeStarted(list_, r.id);
    }
    showRows();
    bulkStep(QPointer<EmailInboxScreen>(this), rows, word);
}

// Sends one row after another and stops at the first failure. done counts the successes and is
// therefore also the index of the row that failed: with five rows and a failure on the third, done
// is 2, rows 2 to 4 are restored, and rows 0 and 1 keep their change.
QCoro::Task<void> EmailInboxScreen::bulkStep(QPointer<EmailInboxScreen> self, QList<EmailThreadSummary> rows, QString word)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions) {
        if (self)
            for (const auto& r : rows)
                inboxChangeEnded(self->list_, r.id);
        co_return;
    }
    int done = 0;
    std::exception_ptr failure;
    // Does not touch the widget, so the remaining requests go on even if the screen is closed
    // meanwhile; self is tested after the loop.
    for (const auto& r : rows) {
        try {
            if (word == QLatin1String("archive"))
                co_await actions->setArchived(r.id, !r.archived(), false);
            else if (word == QLatin1String("unread"))
                co_await actions->markUnread(r.id);
            else if (word == QLatin1String("read"))
                co_await actions->markRead(r.id);
            else
                co_await actions->setStarred(r.id, word == QLatin1String("star"));
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        ++done;
    }
    if (!self)
        co_return;
    for (const auto& r : rows)
        inboxChangeEnded(self->list_, r.id);
    // The rows still carry their old state, so this tells whether "archive" meant moving them back
    // to the inbox.
    const bool allArchived = std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.archived(); });
    if (failure) {
        // The failed row and the rows never sent show as they are again;
        // the message says how many were done.
        for (qsizetype i = done; i < rows.size(); ++i) {
            // Both steps are taken whatever the word was; removing an id that is not hidden does
            // nothing.
            self->list_.hidden.remove(rows[i].id);
            self->list_.overrides.insert(rows[i].id, rows[i]);
        }
        self->showRows();
        QString fallback = QStringLiteral("No se pudo cambiar la estrella.");
        if (word == QLatin1String("archive"))
            fallback = allArchived ? QStringLiteral("No se pudo mover a Recibidos.") : QStringLiteral("No se pudo archivar.");
        else if (word == QLatin1String("unread"))
            fallback = QStringLiteral("No se pudo marcar como no leído.");
        else if (word == QLatin1String("read"))
            fallback = QStringLiteral("No se pudo marcar como leído.");
        self->snack(inboxBulkFailureText(emailFailureText(failure, fallback), done,
                                         int(rows.size())));
        co_return;
    }
    const QString text = inboxBulkText(word, int(rows.size()), allArchived);
    // Only this word hides rows, and only it gets an undo. The closure keeps the rows with their
    // old state for bulkUndoStep() to send back.
    if (word == QLatin1String("archive")) {
        QPointer<EmailInboxScreen> guard = self;
        self->snack(text, [guard, rows] {
            if (guard)
                bulkUndoStep(guard, rows);
        });
    } else {
        self->snack(text);
    }
}

// Sends each row the archived state it had before the change, so a row that came from the inbox is
// set to false again. The rows reappear once the last request has been accepted.
QCoro::Task<void> EmailInboxScreen::bulkUndoStep(QPointer<EmailInboxScreen> self, QList<EmailThreadSummary> rows)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    try {
        for (const auto& r : rows)
            co_await actions->setArchived(r.id, r.archived(), false);
    } catch (...) {
        if (self)
            self->snack(emailFailureText(std::current_exception(), QStringLiteral("No se pudo deshacer.")));
        co_return;
    }
    if (!self)
        co_return;
    for (const auto& r : rows)
        self->list_.hidden.remove(r.id);
    self->showRows();
}

// Key events travel up from a child that does not use them, so F5 also works with the focus on a
// child that ignores it.
void EmailInboxScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

} // namespace qm
