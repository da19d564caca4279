/*
 * Shows a board's members as rows with role, QA flag and remove controls, and adds members by
 * e-mail through a form in a sheet. Everything goes through membersProvider for the board: rebuild
 * watches it and hands the list to showMembers, while the row controls and the form call its
 * notifier. Adding waits for the answer and keeps the form open on failure; the row actions hand
 * their pending request to reportLateFailure with a callback that invalidates the provider. A
 * removal also hides the row locally through removed_, which rebuild empties once the provider is
 * no longer reloading. Because coroutines here can outlive their widget, they check a QPointer
 * after each wait before touching it again.
 */
#include "features/boards/screens/board_members_screen.h"

#include "framework/text/email_address.h"

#include "shared/widgets/failure_snack.h"
#include "shared/navigation/page_navigation.h"
#include "features/boards/api/failure_text.h"
#include "features/boards/screens/late_failure.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/members_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// Pairs of display text and stored value. The value is what goes to the notifier and what is
// compared with member.role, so changing it affects requests, while changing the text affects only
// the screen. The order matters too: the add form preselects by index.
const std::pair<const char*, const char*> kRoles[] = {{"Viewer", "viewer"}, {"Editor", "editor"}, {"Admin", "admin"}};

// The callback holds its own copy of the board id and gets the container as an argument, so it
// needs nothing from the screen when it runs.
std::function<void(state::Container&)> refetchMembers(const QString& boardId)
{
    return [boardId](state::Container& c) { c.invalidate(membersProvider(boardId)); };
}

// The QPointer is taken by value so that it lives in the coroutine's own frame; if the sheet is
// gone, the task simply finishes without doing anything.
QCoro::Task<void> addFrom(QPointer<AddMemberSheet> sheet)
{
    if (sheet)
        co_await sheet->add();
}

} // namespace

// Surrounding spaces don't count: three spaces give "Email is required", not the invalid-address
// text. add() trims in the same way before sending, so the checked address is the one sent.
std::optional<QString> memberEmailProblem(const QString& text)
{
    const QString email = text.trimmed();
    if (email.isEmpty())
        return QStringLiteral("Email is required");
    if (!qm::looksLikeEmailAddress(email))
        return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

// ---- the add sheet ----

AddMemberSheet::AddMemberSheet(QString boardId, QWidget* parent) : QWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("addMemberSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);
    layout->addWidget(ui::plainText(QStringLiteral("Add Member"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this));
    layout->addWidget(ui::plainText(QStringLiteral("Email *"), t.font(theme::TextRole::labelLarge), t.colors.onSurfaceVariant, this));
    email_ = new QLineEdit(this);
    email_->setObjectName(QStringLiteral("memberEmail"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    layout->addWidget(email_);
    error_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, this);
    error_->hide();
    layout->addWidget(error_);
    layout->addWidget(ui::plainText(QStringLiteral("Role"), t.font(theme::TextRole::labelLarge), t.colors.onSurfaceVariant, this));
    role_ = new QComboBox(this);
    for (const auto& [text, value] : kRoles)
        role_->addItem(QString::fromLatin1(text), QString::fromLatin1(value));
    // Index 1 of kRoles, so a new member is an Editor unless the user picks another role.
    role_->setCurrentIndex(1);
    layout->addWidget(role_);
    qa_ = new QCheckBox(QStringLiteral("QA member"), this);
    layout->addWidget(qa_);
    const QPointer<AddMemberSheet> self(this);
    add_ = new MutationButton(QStringLiteral("Add Member"), [self] { return addFrom(self); }, this);
    add_->setObjectName(QStringLiteral("addMemberButton"));
    // The field starts empty and textChanged has not fired yet, so the initial state has to be set
    // by hand.
    add_->setEnabled(false);
    layout->addWidget(add_);
    // Any non-blank text enables the button, even an incomplete address; the format is checked
    // only in add(). Typing never brings up the error, it only hides one already shown as soon as
    // the text becomes valid. The busy() test keeps an edit during a running request from enabling
    // the button again.
    connect(email_, &QLineEdit::textChanged, this, [this](const QString& text) {
        add_->setEnabled(!text.trimmed().isEmpty() && !add_->busy());
        if (error_->isVisible() && !memberEmailProblem(text))
            error_->hide();
    });
    // Enter goes through the button instead of calling add() directly, so it does nothing while
    // the button is disabled.
    connect(email_, &QLineEdit::returnPressed, add_, &QPushButton::click);
    setFocusProxy(email_);
}

// Validates, sends the request and waits for it. Only success emits done(); a bad address or a
// failed request leaves the sheet open.
QCoro::Task<void> AddMemberSheet::add()
{
    if (const auto problem = memberEmailProblem(email_->text())) {
        error_->setText(*problem);
        error_->show();
        co_return;
    }
    state::Container* c = ui::containerOrReport(this);
    if (!c)
        co_return;
    // The sheet can be closed while the request runs. Input is read into locals before the wait,
    // and afterwards members are reached only through self once it has been checked.
    const QPointer<AddMemberSheet> self(this);
    const QString email = email_->text().trimmed();
    const QString role = role_->currentData().toString();
    const bool qa = qa_->isChecked();
    // The exception is kept and handled after the try block, so one lifetime check covers both
    // success and failure.
    std::exception_ptr failure;
    try {
        co_await c->notifier(membersProvider(boardId_)).addMember(email, role, qa);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showErrorSnack(self, failureText(failure));  // the sheet stays with its fields
        co_return;
    }
    // Shown on the window, not on the sheet, because done() makes the sheet finish right after.
    showSuccessSnack(self->window(), QStringLiteral("Member added"));
    emit self->done();
}

// ---- the screen ----

BoardMembersScreen::BoardMembersScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Board Members"), [this] { popFromPage(this); });
    auto* add = new QToolButton(frame_);
    add->setObjectName(QStringLiteral("addMember"));
    add->setIcon(ui::makeIcon(ui::Icon::personAdd, t.colors.onSurface));
    add->setToolTip(QStringLiteral("Add Member"));
    add->setAccessibleName(QStringLiteral("Add Member"));
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, [this] { showAddMember(); });
    frame_->addAction(add);
    addButton_ = add;
    frame_->setEmptyView(new EmptyState(ui::Icon::people, QStringLiteral("No members"),
                                        QStringLiteral("Add members to collaborate on this board.")));
    rows_ = setScrollingRows(frame_, list_);
    frame_->showLoading();
    const QString id = boardId_;
    // Kept as a member because the refresh key and every showLoadState call in rebuild share it.
    refetch_ = refetchFrom(this, refetchMembers(id));
    onRefreshKey(this, refetch_);
}

void BoardMembersScreen::rebuild()
{
    // Watching, unlike the plain read in remove(), is what makes a change in the provider run
    // rebuild again.
    const auto members = watch(membersProvider(boardId_));
    if (!showLoadState(frame_, members, refetch_))
        return;
    // During a reload the value may still be the old list, which contains the removed members;
    // clearing removed_ then would make their rows flash back.
    if (!members.isReloading())
        removed_.clear();  // the server's list is the truth again
    showMembers(members.value());
}

// Builds the rows anew from the list minus removed_. With members a, b, c and b in removed_,
// shown_ becomes a, c. Called by rebuild and directly by remove(), so it must not rely on fresh
// data from the server.
void BoardMembersScreen::showMembers(const QList<BoardMembership>& members)
{
    shown_.clear();
    for (const BoardMembership& m : members)
        if (!removed_.contains(m.id))
            shown_.append(m);
    if (shown_.isEmpty()) {
        frame_->showEmpty();
        return;
    }
    clearRows(rows_);
    const theme::AppTheme& t = theme::currentTheme();
    const QPointer<BoardMembersScreen> self(this);
    for (const BoardMembership& member : std::as_const(shown_)) {
        auto* row = new QWidget(list_);
        row->setObjectName(QStringLiteral("memberRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 8);
        h->addWidget(new UserAvatar(member.user.name, member.user.email, std::nullopt, 40, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(member.user.name, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row));
        texts->addWidget(ui::plainText(member.user.email, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);

        auto* qa = new ui::PushButton(QStringLiteral("QA"), theme::ButtonKind::outlined, row);
        qa->setCheckable(true);
        qa->setChecked(member.qaMember);
        qa->setObjectName(QStringLiteral("qaChip"));
        // Each handler captures a copy of the member, so it acts on the values its row was built
        // with and doesn't depend on shown_, which is refilled on every call.
        connect(qa, &QPushButton::clicked, this, [self, member] {
            if (self)
                self->toggleQa(member);
        });
        h->addWidget(qa);

        auto* role = new QToolButton(row);
        role->setObjectName(QStringLiteral("roleChip"));
        // The chip shows the stored value, such as "editor", while the menu lists the display text
        // "Editor".
        role->setText(member.role);
        role->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(role);
        for (const auto& [text, value] : kRoles) {
            QAction* a = menu->addAction(QString::fromLatin1(text));
            a->setCheckable(true);
            a->setChecked(member.role == QLatin1String(value));
            const QString chosen = QString::fromLatin1(value);
            connect(a, &QAction::triggered, this, [self, member, chosen] {
                if (self)
                    self->changeRole(member, chosen);
            });
        }
        role->setMenu(menu);
        h->addWidget(role);

        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeMember"));
        remove->setIcon(ui::makeIcon(ui::Icon::close, t.colors.error));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAccessibleName(QStringLiteral("Remove ") + member.user.name);
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [self, member] {
            if (self)
                self->remove(member);
        });
        h->addWidget(remove);
        rows_->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top.
    rows_->addStretch(1);
    frame_->showContent();
}

// Read from shown_ and not from the widgets, so a member hidden by removed_ is missing here as
// well.
QStringList BoardMembersScreen::shownRows() const
{
    QStringList rows;
    for (const BoardMembership& m : shown_)
        rows << m.user.email + QLatin1Char(' ') + m.role + (m.qaMember ? QStringLiteral(" qa") : QString());
    return rows;
}

AddMemberSheet* BoardMembersScreen::showAddMember()
{
    auto* content = new AddMemberSheet(boardId_);
    auto* sheet = new ui::BottomSheet(this, content, 0.9);
    // The sheet is the receiver, so the connection ends with it and the captured pointer is not
    // used after its deletion.
    connect(content, &AddMemberSheet::done, sheet, [sheet] { sheet->finish(false); });
    content->emailField()->setFocus();
    return content;
}

void BoardMembersScreen::changeRole(const BoardMembership& member, const QString& role)
{
    state::Container* c = container();
    if (!c)
        return;
    showSuccessSnack(this, QStringLiteral("Role updated to ") + role);
    // The call sets role and QA flag together, so the flag is passed along unchanged; toggleQa
    // does the reverse with the role.
    reportLateFailure(this, c->notifier(membersProvider(boardId_)).updateMemberRole(member.id, role, member.qaMember),
                      refetchMembers(boardId_));
}

void BoardMembersScreen::toggleQa(const BoardMembership& member)
{
    state::Container* c = container();
    if (!c)
        return;
    // Derived from the member captured by the row, not from the button's checked state: a row
    // built with the flag off sends true.
    const bool qa = !member.qaMember;
    showSuccessSnack(this, qa ? QStringLiteral("Marked as QA member") : QStringLiteral("Removed QA flag"));
    reportLateFailure(this, c->notifier(membersProvider(boardId_)).updateMemberRole(member.id, member.role, qa),
                      refetchMembers(boardId_));
}

// Takes the member by value because the coroutine is suspended while the dialog is open, and the
// row that started it may be rebuilt meanwhile.
QCoro::Task<void> BoardMembersScreen::remove(BoardMembership member)
{
    const QPointer<BoardMembersScreen> self(this);
    const QString boardId = boardId_;
    // Locals, not temporaries of the awaited expression (which GCC 12
    // mishandles in coroutines).
    ConfirmOptions options;
    options.content = QStringLiteral("This member will lose access to the board.");
    options.confirmLabel = QStringLiteral("Remove");
    const QString title = QStringLiteral("Remove ") + member.user.name + QStringLiteral("?");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    // The screen may have gone while the question was open, so both it and its container are
    // looked up again after the wait.
    state::Container* c = self ? self->container() : nullptr;
    // An empty answer also differs from true, so only an explicit yes removes the member.
    if (yes != true || !c)
        co_return;  // the row stays
    // The row goes at once; a refusal brings it back with the next list.
    self->removed_.insert(member.id);
    // Redraws from the list already held, before the request is made; removed_ must contain the id
    // by now or the row would stay. Without a value the screen shows its empty view.
    const auto members = c->read(membersProvider(boardId));
    self->showMembers(members.hasValue() ? members.value() : QList<BoardMembership>{});
    showSuccessSnack(self, QStringLiteral("Member removed"));
    QCoro::Task<void> request = c->notifier(membersProvider(boardId)).removeMember(member.id);
    auto refetch = refetchMembers(boardId);
    co_await reportLateFailure(self.data(), std::move(request), std::move(refetch));
}

} // namespace qm::boards
