/*
 * Builds the project list and the page of one project from watched providers, and sends user
 * actions back to their notifiers. Each page remembers what it last drew, so a rebuild can leave
 * matching widgets in place instead of making them again. On the detail page the project part
 * creates the box that the chat part fills, so the two run in that order. Linking and unlinking
 * are coroutines that can outlive the widget that started them, which is why they hold it through
 * a QPointer and test it after waiting.
 */
#include "features/vexa/screens/projects_screens.h"

#include "features/boards/api/failure_text.h"
#include "features/boards/screens/row_page.h"
#include "features/vexa/state/projects_provider.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/chat_list_rules.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qm::vexa {

namespace {

constexpr int kNearEndPx = 100;

// A missing name and an empty one both fall back to the chat's JID, so a row has a title even when
// the chat was never named.
QString chatTitle(const ProjectChat& c)
{
    return c.chatName && !c.chatName->isEmpty() ? *c.chatName : c.chatJid;
}

// Search the chosen line's chats and link one to the project.
class LinkChatSheet : public state::ConsumerWidget {
public:
    explicit LinkChatSheet(QString projectId, QWidget* parent = nullptr)
        : ConsumerWidget(parent), projectId_(std::move(projectId))
    {
        const theme::AppTheme& t = theme::currentTheme();
        setObjectName(QStringLiteral("linkChatSheet"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(ui::plainText(QStringLiteral("Link WhatsApp Chat"), t.font(theme::TextRole::titleLarge),
                                        t.colors.onSurface, this));
        sessionsNote_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this);
        layout->addWidget(sessionsNote_);
        sessionsLabel_ = ui::plainText(QStringLiteral("Session"), t.font(theme::TextRole::labelLarge),
                                       t.colors.onSurfaceVariant, this);
        layout->addWidget(sessionsLabel_);
        sessions_ = new QComboBox(this);
        sessions_->setObjectName(QStringLiteral("linkChatSession"));
        sessions_->setAccessibleName(QStringLiteral("Session"));
        // QComboBox emits activated only for a choice made by the user. Refilling the box in
        // rebuild therefore does not write to the provider, as it would with currentIndexChanged.
        connect(sessions_, &QComboBox::activated, this, [this](int index) {
            if (state::Container* c = container())
                c->notifier(selectedSessionIdProvider).set(sessions_->itemData(index).toString());
        });
        layout->addWidget(sessions_);
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("linkChatSearch"));
        search_->setPlaceholderText(QStringLiteral("Search contacts..."));
        search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
        // The typed text is kept only in the field; rebuild reads it from there, so scheduling one
        // is all a change needs.
        connect(search_, &QLineEdit::textChanged, this, [this] { scheduleRebuild(); });
        layout->addWidget(search_);
        results_ = new QListWidget(this);
        results_->setObjectName(QStringLiteral("linkChatResults"));
        results_->setFixedHeight(200);
        connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { link(item); });
        connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { link(item); });
        layout->addWidget(results_);
        note_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, this, true);
        note_->hide();
        layout->addWidget(note_);
        // Giving the sheet focus puts the cursor in the search field.
        setFocusProxy(search_);
    }

    QListWidget* results() const { return results_; }

protected:
    void rebuild() override
    {
        // Both providers are watched before any early return, so a change of the sessions or of
        // the chosen one redraws the sheet even while no search is shown.
        const auto sessions = watch(sessionsProvider);
        const std::optional<QString> selected = watch(selectedSessionIdProvider);
        const bool listed = sessions.hasValue() && !sessions.value().isEmpty();
        sessionsNote_->setVisible(!listed);
        // The error is tested before the value, and the dots remain for the case with neither,
        // which is the first load.
        sessionsNote_->setText(sessions.hasError()   ? QStringLiteral("Error loading sessions")
                               : sessions.hasValue() ? QStringLiteral("No sessions available")
                                                     : QStringLiteral("…"));
        sessionsLabel_->setVisible(listed);
        sessions_->setVisible(listed);
        if (listed) {
            sessions_->clear();
            for (const WhatsappSession& s : sessions.value())
                sessions_->addItem(s.sessionId, s.sessionId);
            // Adding the first item to an empty box selects it, so the index has to be set
            // afterwards. -1 shows no choice; findData also returns it when the selected id is not
            // among the listed sessions.
            sessions_->setCurrentIndex(selected ? sessions_->findData(*selected) : -1);
        }
        // With no line chosen there is nothing to search nor to link to.
        const bool lineChosen = selected && !selected->isEmpty();
        search_->setEnabled(lineChosen);
        // Results and the error note are cleared before the returns below, so rows of an earlier
        // query cannot remain after the text is emptied or while a new search loads.
        results_->clear();
        note_->hide();
        const QString query = search_->text();
        if (!lineChosen || query.isEmpty())
            return;
        // The query is part of the provider's key, so the rows belong to the text now in the field
        // and not to one typed earlier.
        const auto found = watch(chatSearchProvider(query));
        if (found.hasError()) {
            note_->setText(QStringLiteral("Error: ") + found.errorMessage());
            note_->show();
            return;
        }
        if (!found.hasValue())
            return;
        const theme::AppTheme& t = theme::currentTheme();
        for (const WhatsappChat& chat : found.value()) {
            auto* item = new QListWidgetItem(
                ui::makeIcon(chat.isGroup ? ui::Icon::groups : ui::Icon::person, t.colors.onSurfaceVariant),
                chat.displayName, results_);
            // The row shows only the display name; link() needs the JID and takes it from here.
            item->setData(Qt::UserRole, chat.jid);
        }
    }

private:
    // The session is read at the moment of the click rather than remembered from the last rebuild.
    // Without a container, a row or a chosen session nothing is sent.
    void link(QListWidgetItem* item)
    {
        state::Container* c = container();
        const std::optional<QString> session = c ? c->read(selectedSessionIdProvider) : std::nullopt;
        if (!item || !c || !session || session->isEmpty())
            return;
        run(QPointer<LinkChatSheet>(this), c->notifier(projectChatsProvider(projectId_))
                                               .linkChat(*session, item->data(Qt::UserRole).toString(), item->text()));
    }

    // Static, with the sheet held by a QPointer, because the sheet can be closed while the request
    // runs; a member coroutine would then resume on a deleted object. The exception is stored so
    // that success and failure both pass the same check for a living sheet.
    static QCoro::Task<void> run(QPointer<LinkChatSheet> self, QCoro::Task<void> linking)
    {
        std::exception_ptr failure;
        try {
            co_await std::move(linking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            // After a failure the sheet stays open with its search intact, so the user can try
            // again.
            showErrorSnack(self, boards::failureText(failure));
            co_return;
        }
        // Shown on the window instead of the sheet, because the sheet is finished right after it.
        showSuccessSnack(self->window(), QStringLiteral("Chat linked"));
        if (ui::BottomSheet* sheet = ui::BottomSheet::current(self))
            sheet->finish(false);
    }

    QString projectId_;
    QLabel* sessionsNote_;
    QLabel* sessionsLabel_;
    QComboBox* sessions_;
    QLineEdit* search_;
    QListWidget* results_;
    QLabel* note_;
};

// Delete on a focused chat row unlinks it (after the question).
class ChatRow : public QWidget {
public:
    ChatRow(std::function<void()> onDelete, QWidget* parent) : QWidget(parent), onDelete_(std::move(onDelete))
    {
        // A plain QWidget takes no focus by default, and without focus the key handler below would
        // not be reached. StrongFocus accepts it by Tab and by click.
        setFocusPolicy(Qt::StrongFocus);
    }
    std::function<void()> onOpen;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete && onDelete_) {
            onDelete_();
            return;
        }
        // Return is the main key and Enter the one on the keypad; Qt reports them as different
        // keys.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onOpen) {
            onOpen();
            return;
        }
        // Keys without a callback go to the base class, which ignores them so that Qt can offer
        // them to the parent widget.
        QWidget::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QWidget::mouseReleaseEvent(event);
        if (onOpen)
            onOpen();
    }

private:
    std::function<void()> onDelete_;
};

} // namespace

// The separator appears only between two parts: a project with just a city gives the city alone,
// and one with neither gives an empty string.
QString projectSubtitle(const VexaProject& project)
{
    QStringList parts;
    if (project.city)
        parts << *project.city;
    if (project.nit)
        parts << *project.nit;
    return parts.join(QStringLiteral(" | "));
}

// ---- the list ----

ProjectsScreen::ProjectsScreen(QWidget* parent) : ConsumerWidget(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = boards::fillWithFrame(this, QStringLiteral("Projects"), [this] { popFromPage(this); });
    auto* top = new QWidget(frame_);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(16, 8, 16, 8);
    search_ = new QLineEdit(top);
    search_->setObjectName(QStringLiteral("projectsSearch"));
    search_->setPlaceholderText(QStringLiteral("Search by name/NIT..."));
    search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    // textEdited fires for typing but not for setText, so filling the field from code starts no
    // search.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (state::Container* c = container())
            c->notifier(projectsProvider).search(text);
    });
    topLayout->addWidget(search_);
    frame_->setSubheader(top);
    frame_->setEmptyView(new EmptyState(ui::Icon::business, QStringLiteral("No projects found")));
    list_ = new QListWidget(frame_);
    list_->setObjectName(QStringLiteral("projectsList"));
    list_->setFrameShape(QFrame::NoFrame);
    // A row's own rule draws its selection too: a tint with the text that reads on it.
    list_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 8px 16px; border-bottom: 1px solid %1; }"
                                        "QListWidget::item:selected { background: %2; color: %3; }")
                             .arg(t.colors.outlineVariant.name(QColor::HexArgb), t.colors.secondaryContainer.name(),
                                  t.colors.onSecondaryContainer.name()));
    // The id is percent-encoded so that it stays one path segment: "a/b" becomes "a%2Fb" instead
    // of adding a level to the route.
    const auto open = [this](QListWidgetItem* item) {
        if (item)
            pushFromPage(this, QStringLiteral("/vexa/projects/") + QString::fromUtf8(QUrl::toPercentEncoding(
                                                                        item->data(Qt::UserRole).toString())));
    };
    connect(list_, &QListWidget::itemActivated, this, open);
    connect(list_, &QListWidget::itemClicked, this, open);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { nearEnd(); });
    frame_->setContent(list_);
    frame_->showLoading();
    boards::onRefreshKey(this, boards::refetchFrom(this, [](state::Container& c) { c.invalidate(projectsProvider); }));
}

void ProjectsScreen::rebuild()
{
    const auto projects = watch(projectsProvider);
    const std::function<void()> retry = boards::refetchFrom(this, [](state::Container& c) { c.invalidate(projectsProvider); });
    // False means that there is no list to draw now. The rows and shown_ are then left as they
    // are, still matching each other for the next comparison.
    if (!boards::showLoadState(frame_, projects, retry))
        return;
    const QList<VexaProject>& all = projects.value();
    if (all.isEmpty()) {
        // shown_ describes list_ row by row, so both are emptied together; otherwise the next
        // rebuild would count rows as kept that no longer exist.
        shown_.clear();
        list_->clear();
        frame_->showEmpty();
        return;
    }
    const theme::AppTheme& t = theme::currentTheme();
    // A page appended keeps the rows before it (and the reading place).
    qsizetype keep = 0;
    // Counts the leading rows that can stay, up to the first whose id, name or number of linked
    // chats differs. With 25 rows shown and 50 received, keep ends at 25 and only rows 25 to 49
    // are added; if row 3 has a new name, keep is 3 and the rows from there on are made again.
    while (keep < shown_.size() && keep < all.size() && shown_[keep].id == all[keep].id
           && shown_[keep].name == all[keep].name && shown_[keep].linkedChats.size() == all[keep].linkedChats.size())
        ++keep;
    // takeItem hands the item over to the caller, hence the delete. Removing from the end leaves
    // the positions of the kept rows unchanged.
    while (list_->count() > keep)
        delete list_->takeItem(list_->count() - 1);
    for (qsizetype i = keep; i < all.size(); ++i) {
        const VexaProject& p = all[i];
        auto* item = new QListWidgetItem(p.name + QLatin1Char('\n') + projectSubtitle(p), list_);
        item->setData(Qt::UserRole, p.id);
        if (!p.linkedChats.isEmpty())
            item->setIcon(ui::makeIcon(ui::Icon::phone, t.colors.primary));
    }
    shown_ = all;
    frame_->showContent();
    // New rows need not move the scroll bar's value, so valueChanged alone could miss that the
    // view is still near the end.
    nearEnd();
}

// Asks for another page once the bar is within kNearEndPx of its maximum: with a maximum of 900,
// from the value 800 on. A maximum of 0 means there is nothing to scroll, and no page is asked for
// then. This can run for many scroll steps in a row, so the notifier has to cope with repeated
// calls.
void ProjectsScreen::nearEnd()
{
    const QScrollBar* bar = list_->verticalScrollBar();
    if (shown_.isEmpty() || bar->maximum() == 0 || bar->value() < bar->maximum() - kNearEndPx)
        return;
    if (state::Container* c = container())
        c->notifier(projectsProvider).loadMore();
}

QStringList ProjectsScreen::shownRows() const
{
    QStringList rows;
    for (const VexaProject& p : shown_)
        rows << p.name + QStringLiteral(" | ") + projectSubtitle(p);
    return rows;
}

// ---- one project ----

ProjectDetailScreen::ProjectDetailScreen(QString projectId, QWidget* parent)
    : ConsumerWidget(parent), projectId_(std::move(projectId))
{
    frame_ = boards::fillWithFrame(this, QStringLiteral("Project Detail"), [this] { popFromPage(this); });
    column_ = boards::setScrollingForm(frame_);
    // The widget that carries the column's layout; the labels and icons added later are created as
    // its children.
    body_ = column_->parentWidget();
    frame_->showLoading();
    // Copied so that the refresh callback carries the id itself and does not reach into the screen
    // for it.
    const QString id = projectId_;
    boards::onRefreshKey(this, boards::refetchFrom(this, [id](state::Container& c) {
                             c.invalidate(projectDetailProvider(id));
                             c.invalidate(projectChatsProvider(id));
                         }));
}

void ProjectDetailScreen::rebuild()
{
    const auto project = watch(projectDetailProvider(projectId_));
    const QString id = projectId_;
    // Retry fetches only the project, since this state is about the project alone; a failure of
    // the chats is drawn inside their own box. The refresh key set in the constructor fetches
    // both.
    if (!boards::showLoadState(frame_, project, boards::refetchFrom(this, [id](state::Container& c) {
                                   c.invalidate(projectDetailProvider(id));
                               })))
        return;
    // showProject has to come first: it creates chatsLayout_ and sets canManage_, and showChats
    // uses both. The chats are first watched here too, so they are not requested until the project
    // has loaded.
    showProject(project.value());
    showChats();
    frame_->showContent();
}

void ProjectDetailScreen::showProject(const VexaProject& project)
{
    // Joins what the header part shows into one string to compare with the last one drawn. The
    // \x1f control character keeps the fields apart: city "A" without a tax number and tax number
    // "A" without a city would otherwise give the same key.
    const QString key = project.name + QLatin1Char('\x1f') + project.city.value_or(QString()) + QLatin1Char('\x1f')
                        + project.nit.value_or(QString()) + (project.canManageChats ? QStringLiteral("+") : QString());
    canManage_ = project.canManageChats;
    if (key == shownProjectKey_)
        return;
    shownProjectKey_ = key;
    // The box made below starts empty. If the old chats key were kept, unchanged chats would
    // compare equal, showChats would return early and the new box would stay blank.
    shownChatsKey_.clear();
    // The old chats box goes with these rows, so chatsBox_ and chatsLayout_ must be set again
    // below before anything uses them.
    boards::clearRows(column_);
    const theme::AppTheme& t = theme::currentTheme();
    QFont headline = t.font(theme::TextRole::titleLarge);
    column_->addWidget(ui::plainText(project.name, headline, t.colors.onSurface, body_, true));
    // Adds one line of icon and text. The stretch of 1 gives the text all the remaining width, so
    // a long value has room beside the fixed icon.
    const auto fact = [&](ui::Icon icon, const QString& text) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new ui::IconView(icon, 18, t.colors.onSurfaceVariant, body_));
        row->addWidget(ui::plainText(text, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, body_, true), 1);
        column_->addLayout(row);
    };
    if (project.city)
        fact(ui::Icon::house, *project.city);
    if (project.nit)
        fact(ui::Icon::verified, QStringLiteral("NIT: ") + *project.nit);
    column_->addWidget(ui::plainText(QStringLiteral("Linked Chats"), t.font(theme::TextRole::titleMedium),
                                     t.colors.onSurface, body_));
    chatsBox_ = new QWidget(body_);
    chatsLayout_ = new QVBoxLayout(chatsBox_);
    chatsLayout_->setContentsMargins(0, 0, 0, 0);
    chatsLayout_->setSpacing(0);
    column_->addWidget(chatsBox_);
    // Takes up the spare height, so that a short project stays at the top of the page instead of
    // being spread over it.
    column_->addStretch(1);
}

void ProjectDetailScreen::showChats()
{
    const auto chats = watch(projectChatsProvider(projectId_));
    const theme::AppTheme& t = theme::currentTheme();
    // Sums up the state to draw: an error text, "loading", or one line per chat, such as
    // "7|Ana|s1" for chat 7 titled Ana in session s1. The plus sign added for managers makes the
    // link button appear or go when only that permission changes.
    QString key;
    if (chats.hasError())
        key = QStringLiteral("error:") + chats.errorMessage();
    else if (!chats.hasValue())
        key = QStringLiteral("loading");
    else
        for (const ProjectChat& c : chats.value())
            key += c.id + QLatin1Char('|') + chatTitle(c) + QLatin1Char('|') + c.sessionId + QLatin1Char('\n');
    key += canManage_ ? QStringLiteral("+") : QString();
    if (key == shownChatsKey_)
        return;
    shownChatsKey_ = key;
    boards::clearRows(chatsLayout_);
    chatRows_.clear();
    if (chats.hasError()) {
        chatsLayout_->addWidget(ui::plainText(QStringLiteral("Error: ") + chats.errorMessage(),
                                              t.font(theme::TextRole::bodyMedium), t.colors.error, chatsBox_, true));
        // Here and while loading the method ends before the link button, which is offered only
        // below a list that has arrived.
        return;
    }
    if (!chats.hasValue()) {
        chatsLayout_->addWidget(new ui::ProgressCircle(20, 2, {}, chatsBox_), 0, Qt::AlignLeft);
        return;
    }
    const QPointer<ProjectDetailScreen> self(this);
    for (const ProjectChat& chat : chats.value()) {
        // The chat is captured by value because the provider's list can be replaced while the row
        // is still on screen. The QPointer keeps the callback from using a page that is gone.
        auto* row = new ChatRow([self, chat] {
            if (self)
                self->unlink(chat);
        }, chatsBox_);
        row->setObjectName(QStringLiteral("projectChatRow"));
        row->setAccessibleName(chatTitle(chat));
        row->setCursor(Qt::PointingHandCursor);
        const QString jid = chat.chatJid;
        row->onOpen = [self, jid] {
            if (self)
                pushFromPage(self, QStringLiteral("/chats/") + QString::fromUtf8(QUrl::toPercentEncoding(jid)));
        };
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(12);
        h->addWidget(new ui::IconView(ui::Icon::phone, 20, t.colors.onSurfaceVariant, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(chatTitle(chat), t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row));
        texts->addWidget(ui::plainText(chat.sessionId, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        auto* remove = new QToolButton(row);
        remove->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.error));
        remove->setToolTip(QStringLiteral("Unlink"));
        remove->setAccessibleName(QStringLiteral("Unlink"));
        remove->setAutoRaise(true);
        // The button takes the left click itself, so the release does not reach the row, which
        // would open the chat as well.
        connect(remove, &QToolButton::clicked, this, [self, chat] {
            if (self)
                self->unlink(chat);
        });
        h->addWidget(remove);
        chatsLayout_->addWidget(row);
        // Recorded along with each row, so shownChats can answer without searching the widgets.
        chatRows_ << chatTitle(chat) + QStringLiteral(" | ") + chat.sessionId;
    }
    if (canManage_) {
        auto* link = new ui::PushButton(QStringLiteral("Link Chat"), theme::ButtonKind::text, chatsBox_);
        link->setObjectName(QStringLiteral("linkChatButton"));
        link->setIcon(ui::makeIcon(ui::Icon::add, t.colors.primary));
        connect(link, &QPushButton::clicked, this, [this] { showLinkSheet(); });
        chatsLayout_->addWidget(link, 0, Qt::AlignLeft);
    }
}

QStringList ProjectDetailScreen::shownChats() const
{
    return chatRows_;
}

QWidget* ProjectDetailScreen::showLinkSheet()
{
    auto* content = new LinkChatSheet(projectId_);
    new ui::BottomSheet(this, content, 1.0);
    // The content is returned rather than the sheet around it, which gives the caller the search
    // field and results directly.
    return content;
}

// The chat is taken by value because the coroutine needs it after the dialog and the request, when
// the row that supplied it may already be deleted.
QCoro::Task<void> ProjectDetailScreen::unlink(ProjectChat chat)
{
    const QPointer<ProjectDetailScreen> self(this);
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("Unlink");
    const QString title = QStringLiteral("Unlink Chat?");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    // The container is fetched only after the dialog is answered, since the page can close while
    // the question is open.
    state::Container* c = self ? self->container() : nullptr;
    // Comparing the optional with true stops at "no" and also at an empty answer, so only an
    // explicit yes goes on.
    if (yes != true || !c)
        co_return;
    // This does not wait for the server; if the request fails, the error message follows it.
    showSuccessSnack(self, QStringLiteral("Chat unlinked"));
    std::exception_ptr failure;
    try {
        co_await c->notifier(projectChatsProvider(self->projectId_)).unlinkChat(chat.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // A refusal says so; the list read again shows the row back.
    if (failure && self)
        showErrorSnack(self, boards::failureText(failure));
}

std::vector<routing::Route> projectRoutes()
{
    routing::Route list;
    list.path = QStringLiteral("/vexa/projects");
    list.builder = [](const routing::RouterState&) -> QWidget* { return new ProjectsScreen(); };
    routing::Route detail;
    // A child path is relative to its parent, so this one matches "/vexa/projects/<id>". The name
    // after the colon must equal the one given to pathParam below.
    detail.path = QStringLiteral(":id");
    detail.builder = [](const routing::RouterState& state) -> QWidget* {
        return new ProjectDetailScreen(state.pathParam(QStringLiteral("id")));
    };
    // The child has to be attached before the list route is itself moved into the result.
    list.routes.push_back(std::move(detail));
    return {std::move(list)};
}

} // namespace qm::vexa
