#include "features/whatsapp/screens/session_detail_screen.h"

#include "framework/text/email_address.h"

#include "core/api_providers.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/session_page_state.h"
#include "features/whatsapp/screens/session_qr_view.h"
#include "features/whatsapp/state/session_admin.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

QString failureText(std::exception_ptr failure)
{
    return state::describeException(failure);
}

// A section's card: a rounded surface with padding.
QWidget* card(QWidget* parent, QVBoxLayout*& layout)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("sessionCard"));
    const theme::AppTheme& t = theme::currentTheme();
    box->setStyleSheet(QStringLiteral("QFrame#sessionCard { background: %1; border-radius: 12px; }")
                           .arg(t.colors.surfaceContainerLow.name()));
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::l);
    layout->setSpacing(theme::spacing::s);
    return box;
}

// A button's spinner, centred over it while it is busy.
ui::ProgressCircle* buttonSpinner(QPushButton* button, int size)
{
    auto* spinner = new ui::ProgressCircle(size, 2, Qt::white, button);
    spinner->hide();
    return spinner;
}

void placeSpinner(ui::ProgressCircle* spinner, QPushButton* button)
{
    const QSize s = spinner->sizeHint();
    spinner->setGeometry((button->width() - s.width()) / 2, (button->height() - s.height()) / 2, s.width(), s.height());
}

bool pairingStatus(const QString& status)
{
    return status != QLatin1String("connected") && status != QLatin1String("disconnected");
}

QString roleSignature(const QList<BoardMembership>& members)
{
    QString out;
    for (const BoardMembership& m : members)
        out += m.id + QLatin1Char(':') + m.role + QLatin1Char(':') + m.user.name + QLatin1Char(':') + m.user.email + QLatin1Char('\n');
    return out;
}

} // namespace

// ---------------------------------------------------------------- pairing code

PairingCodeSection::PairingCodeSection(QString id, QWidget* parent) : QWidget(parent), id_(std::move(id))
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* layout = nullptr;
    outer->addWidget(card(this, layout));
    layout->addWidget(ui::plainText(QStringLiteral("Pair with phone number"), t.font(theme::TextRole::titleSmall), t.colors.onSurface, this));
    layout->addWidget(ui::plainText(QStringLiteral("Open WhatsApp → Settings → Linked devices → Link with phone number instead."),
                                    t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, this, true));
    phone_ = new QLineEdit(this);
    phone_->setPlaceholderText(QStringLiteral("573001234567"));
    phone_->setAccessibleName(QStringLiteral("Phone with country code"));
    phone_->setToolTip(QStringLiteral("Phone with country code"));
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(ui::plainText(QStringLiteral("Phone with country code"), t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, this));
    layout->addWidget(phone_);
    error_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, this, true);
    error_->hide();
    layout->addWidget(error_);
    code_ = new QLabel(this);
    code_->setTextFormat(Qt::PlainText);
    QFont mono(QStringLiteral("Courier"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(28);
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    code_->setFont(mono);
    code_->setAlignment(Qt::AlignCenter);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code_->hide();
    layout->addWidget(code_);
    copy_ = new QToolButton(this);
    copy_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    copy_->setText(QStringLiteral("Copy code"));
    copy_->setAutoRaise(true);
    copy_->hide();
    connect(copy_, &QToolButton::clicked, this, [this] {
        QApplication::clipboard()->setText(code_->text());
        SnackBar::show(this, QStringLiteral("Code copied"), SnackKind::plain, 2000);
    });
    layout->addWidget(copy_, 0, Qt::AlignHCenter);
    button_ = new ui::PushButton(QStringLiteral("Get code"), theme::ButtonKind::filled, this);
    spinner_ = buttonSpinner(button_, 18);
    connect(button_, &QPushButton::clicked, this, &PairingCodeSection::requestCode);
    connect(phone_, &QLineEdit::returnPressed, this, &PairingCodeSection::requestCode);
    layout->addWidget(button_);
}

void PairingCodeSection::requestCode()
{
    if (busy_)
        return;
    const QString digits = pairingDigits(phone_->text());
    if (digits.isEmpty()) {
        // Nothing is sent; a code received before stays.
        error_->setText(QStringLiteral("Enter your phone number with country code"));
        error_->show();
        return;
    }
    setBusy(true);
    error_->hide();
    showCode(std::nullopt);
    run(this, digits);
}

QCoro::Task<void> PairingCodeSection::run(QPointer<PairingCodeSection> self, QString digits)
{
    state::Container* c = state::ProviderScope::containerOf(self);
    if (!c) {
        if (self)
            self->setBusy(false);
        co_return;
    }
    const PairingResult result = co_await requestPairingCode(c->read(apiClientProvider), self->id_, digits);
    if (!self)
        co_return;
    self->showCode(result.code);
    if (!result.code) {
        self->error_->setText(result.error);
        self->error_->show();
    }
    self->setBusy(false);
}

void PairingCodeSection::setBusy(bool busy)
{
    busy_ = busy;
    phone_->setEnabled(!busy);
    button_->setEnabled(!busy);
    button_->setText(busy ? QString() : (code_->isVisible() || !code_->text().isEmpty() ? QStringLiteral("Get new code")
                                                                                        : QStringLiteral("Get code")));
    placeSpinner(spinner_, button_);
    spinner_->setVisible(busy);
}

void PairingCodeSection::showCode(const std::optional<QString>& code)
{
    code_->setText(code.value_or(QString()));
    code_->setVisible(code.has_value());
    copy_->setVisible(code.has_value());
    if (!busy_)
        button_->setText(code ? QStringLiteral("Get new code") : QStringLiteral("Get code"));
}

// ---------------------------------------------------------------- share link

ShareLinkSection::ShareLinkSection(QString id, QWidget* parent) : QWidget(parent), id_(std::move(id))
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(ui::plainText(QStringLiteral("Share Link"), t.font(theme::TextRole::titleMedium), t.colors.onSurface, this));
    QVBoxLayout* cardLayout = nullptr;
    card_ = card(this, cardLayout);
    auto* row = new QHBoxLayout;
    address_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurface, card_, true);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_->setMaximumHeight(2 * address_->fontMetrics().lineSpacing() + 2);
    row->addWidget(address_, 1);
    copy_ = new QToolButton(card_);
    copy_->setAutoRaise(true);
    copy_->setText(QStringLiteral("Copy link"));
    copy_->setToolTip(QStringLiteral("Copy link"));
    copy_->setAccessibleName(QStringLiteral("Copy link"));
    connect(copy_, &QToolButton::clicked, this, [this] {
        if (!url_)
            return;
        QApplication::clipboard()->setText(*url_);
        SnackBar::show(this, QStringLiteral("Link copied to clipboard"));
    });
    row->addWidget(copy_);
    cardLayout->addLayout(row);
    layout->addWidget(card_);
    button_ = new ui::PushButton(QStringLiteral("Generate Share Link"), theme::ButtonKind::filled, this);
    spinner_ = buttonSpinner(button_, 16);
    connect(button_, &QPushButton::clicked, this, &ShareLinkSection::generate);
    layout->addWidget(button_);
    update();
}

void ShareLinkSection::setShareToken(const std::optional<QString>& token)
{
    token_ = token;
    update();
}

void ShareLinkSection::update()
{
    card_->setVisible(url_ || token_);
    address_->setText(url_.value_or(QStringLiteral("Share link available")));
    copy_->setVisible(url_.has_value());
    button_->setEnabled(!busy_);
    button_->setText(busy_ ? QString()
                           : (url_ || token_ ? QStringLiteral("Regenerate Share Link") : QStringLiteral("Generate Share Link")));
    // The link icon, or only the spinner while busy.
    button_->setIcon(busy_ ? QIcon() : ui::makeIcon(ui::Icon::link, theme::currentTheme().colors.onPrimary));
    placeSpinner(spinner_, button_);
    spinner_->setVisible(busy_);
}

void ShareLinkSection::generate()
{
    if (busy_)
        return;
    busy_ = true;
    update();
    run(this);
}

QCoro::Task<void> ShareLinkSection::run(QPointer<ShareLinkSection> self)
{
    state::Container* c = state::ProviderScope::containerOf(self);
    if (!c) {
        if (self) {
            self->busy_ = false;
            self->update();
        }
        co_return;
    }
    const QString id = self->id_;
    std::optional<QString> url;
    std::exception_ptr failure;
    try {
        url = co_await c->read(sessionActionsProvider)->generateShareLink(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (url)
        c->invalidate(sessionDetailProvider(id));
    if (!self)
        co_return;
    if (url) {
        self->url_ = url;
        SnackBar::show(self, QStringLiteral("Share link generated"));
    } else {
        showErrorSnack(self, failureText(failure));
    }
    self->busy_ = false;
    self->update();
}

// ---------------------------------------------------------------- add member

AddMemberSheet::AddMemberSheet(QString id) : id_(std::move(id))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("addMemberSheet"));
    setAccessibleName(QStringLiteral("Add Member"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::l);
    layout->addWidget(ui::plainText(QStringLiteral("Add Member"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this));
    email_ = new QLineEdit(this);
    email_->setPlaceholderText(QStringLiteral("Email"));
    email_->setAccessibleName(QStringLiteral("Email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    error_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, this);
    error_->hide();
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setSpacing(theme::spacing::xs);
    fieldBox->addWidget(email_);
    fieldBox->addWidget(error_);
    layout->addLayout(fieldBox);
    auto* roles = new QHBoxLayout;
    viewer_ = new QRadioButton(QStringLiteral("Viewer"), this);
    admin_ = new QRadioButton(QStringLiteral("Admin"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(viewer_);
    group->addButton(admin_);
    viewer_->setChecked(true);
    roles->addWidget(viewer_);
    roles->addWidget(admin_);
    roles->addStretch(1);
    layout->addLayout(roles);
    button_ = new MutationButton(QStringLiteral("Add Member"), [this] { return submit(); }, this);
    layout->addWidget(button_);
    connect(email_, &QLineEdit::returnPressed, button_, &QPushButton::click);
}

AddMemberSheet* AddMemberSheet::open(QWidget* anchor, QString id)
{
    auto* sheet = new AddMemberSheet(std::move(id));
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 1.0);
    sheet->email_->setFocus();
    return sheet;
}

QString AddMemberSheet::emailProblem(const QString& typed)
{
    const QString email = typed.trimmed();
    if (email.isEmpty())
        return QStringLiteral("Email is required");
    if (!qm::looksLikeEmailAddress(email))
        return QStringLiteral("Enter a valid email address");
    return {};
}

QCoro::Task<void> AddMemberSheet::submit()
{
    const QString problem = emailProblem(email_->text());
    error_->setText(problem);
    error_->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        return []() -> QCoro::Task<void> { co_return; }();
    return add(this, id_, email_->text().trimmed(), admin_->isChecked() ? QStringLiteral("admin") : QStringLiteral("viewer"));
}

QCoro::Task<void> AddMemberSheet::add(QPointer<AddMemberSheet> self, QString id, QString email, QString role)
{
    state::Container* c = ui::containerOrReport(self.data());
    if (!c)
        co_return;
    try {
        co_await c->notifier(sessionMembersProvider(id)).addMember(email, role);
    } catch (...) {
        if (self)
            SnackBar::show(self, failureText(std::current_exception()));
        co_return;
    }
    if (self && self->frame_)
        self->frame_->finish(false);
}

// ---------------------------------------------------------------- member row

SessionMemberRow::SessionMemberRow(const BoardMembership& member, QWidget* parent) : QWidget(parent), member_(member)
{
    const theme::AppTheme& t = theme::currentTheme();
    setAccessibleName(member.user.name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, theme::spacing::xs, 0, theme::spacing::xs);
    layout->setSpacing(theme::spacing::l);
    layout->addWidget(new UserAvatar(member.user.name, member.user.email, std::nullopt, 40, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::plainText(member.user.name, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
    texts->addWidget(ui::plainText(member.user.email, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this));
    layout->addLayout(texts, 1);
    role_ = new QComboBox(this);
    role_->setAccessibleName(QStringLiteral("Role"));
    role_->addItem(QStringLiteral("Admin"), QStringLiteral("admin"));
    role_->addItem(QStringLiteral("Viewer"), QStringLiteral("viewer"));
    resetRole();
    connect(role_, &QComboBox::activated, this, [this](int index) { emit roleChosen(role_->itemData(index).toString()); });
    layout->addWidget(role_);
    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.error));
    remove_->setToolTip(QStringLiteral("Remove"));
    remove_->setAccessibleName(QStringLiteral("Remove ") + member.user.name);
    connect(remove_, &QToolButton::clicked, this, &SessionMemberRow::removeRequested);
    layout->addWidget(remove_);
}

void SessionMemberRow::resetRole()
{
    const int index = role_->findData(member_.role);
    role_->setCurrentIndex(index);
}

// ---------------------------------------------------------------- screen

SessionDetailScreen::SessionDetailScreen(QString id, QWidget* parent) : ConsumerWidget(parent), id_(std::move(id))
{
    setObjectName(QStringLiteral("SessionDetailScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Session Detail"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);

    auto* menuButton = new QToolButton(frame_);
    menuButton->setAutoRaise(true);
    menuButton->setIcon(ui::makeIcon(ui::Icon::moreHoriz, t.colors.onSurface));
    menuButton->setAccessibleName(QStringLiteral("Session menu"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(menuButton);
    connect(menu_->addAction(QStringLiteral("Restart Session")), &QAction::triggered, this, &SessionDetailScreen::restart);
    connect(menu_->addAction(QStringLiteral("Logout Session")), &QAction::triggered, this, &SessionDetailScreen::logout);
    connect(menu_->addAction(QStringLiteral("Delete Session")), &QAction::triggered, this, &SessionDetailScreen::askDelete);
    menuButton->setMenu(menu_);
    frame_->addAction(menuButton);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    body_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::l);
    bodyLayout_->setSpacing(theme::spacing::m);
    name_ = ui::plainText(QString(), t.font(theme::TextRole::titleLarge), t.colors.onSurface, body_);
    phone_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, body_);
    statusRow_ = new QWidget(body_);
    auto* statusLayout = new QHBoxLayout(statusRow_);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(theme::spacing::s);
    statusLayout->addStretch(1);
    bodyLayout_->addWidget(name_);
    bodyLayout_->addWidget(phone_);
    bodyLayout_->addWidget(statusRow_);
    pairingBox_ = new QWidget(body_);
    auto* pairingLayout = new QVBoxLayout(pairingBox_);
    pairingLayout->setContentsMargins(0, 0, 0, 0);
    pairingLayout->setSpacing(theme::spacing::m);
    pairingBox_->hide();
    bodyLayout_->addWidget(pairingBox_);
    share_ = new ShareLinkSection(id_, body_);
    bodyLayout_->addWidget(share_);
    bodyLayout_->addWidget(ui::plainText(QStringLiteral("Members"), t.font(theme::TextRole::titleMedium), t.colors.onSurface, body_));
    auto* members = new QWidget(body_);
    membersLayout_ = new QVBoxLayout(members);
    membersLayout_->setContentsMargins(0, 0, 0, 0);
    membersLayout_->setSpacing(0);
    membersRing_ = new ui::ProgressCircle(28, 3, {}, members);
    membersLayout_->addWidget(membersRing_, 0, Qt::AlignHCenter);
    membersMessage_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.error, members, true);
    membersMessage_->hide();
    membersLayout_->addWidget(membersMessage_);
    addMember_ = new ui::PushButton(QStringLiteral("Add Member"), theme::ButtonKind::text, members);
    addMember_->setIcon(ui::makeIcon(ui::Icon::personAdd, t.colors.primary));
    addMember_->hide();
    connect(addMember_, &QPushButton::clicked, this, [this] { AddMemberSheet::open(this, id_); });
    membersLayout_->addWidget(addMember_, 0, Qt::AlignLeft);
    bodyLayout_->addWidget(members);
    bodyLayout_->addStretch(1);
    scroll->setWidget(body_);
    frame_->setContent(scroll);

    // The status is fetched again on every tick, whatever it reads, for as
    // long as the page exists.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (state::Container* c = container())
            c->invalidate(sessionStatusProvider(id_));
    });
    ui::addRefreshShortcut(this, [this] { refresh(); });
}

QList<SessionMemberRow*> SessionDetailScreen::memberRows() const
{
    return body_->findChildren<SessionMemberRow*>();
}

void SessionDetailScreen::rebuild()
{
    if (!timer_->isActive()) {
        timer_->start(int(read(sessionPollIntervalProvider).count()));
    }
    const auto record = watch(sessionDetailProvider(id_));
    const auto status = watch(sessionStatusProvider(id_));
    const auto members = watch(sessionMembersProvider(id_));
    const WhatsappSession* line = showRecordState(frame_, record, QString(), [this] {
        if (state::Container* c = container())
            c->invalidate(sessionDetailProvider(id_));
    });
    if (!line)
        return;
    followStatus(status_, status, line->status);

    name_->setText(line->sessionId);
    name_->setToolTip(ui::plainToolTip(line->sessionId));
    phone_->setText(line->phoneNumber.value_or(QStringLiteral("No phone number")));
    if (!badge_ || badge_->text() != status_) {
        delete badge_;
        badge_ = new StatusBadge(status_, statusRow_);
        static_cast<QHBoxLayout*>(statusRow_->layout())->insertWidget(0, badge_);
    }
    if (line->isOfficial() != (official_ != nullptr)) {
        delete official_;
        official_ = nullptr;
        if (line->isOfficial()) {
            official_ = new OfficialBadge(statusRow_);
            static_cast<QHBoxLayout*>(statusRow_->layout())->insertWidget(1, official_);
        }
    }
    showPairing(pairingStatus(status_));
    if (qr_)
        qr_->showQr(watch(sessionQrProvider(id_)));
    share_->setShareToken(line->shareToken);
    showMembers(members);
}

void SessionDetailScreen::showPairing(bool shown)
{
    if (shown == (qrSection_ != nullptr))
        return;
    if (!shown) {
        // The pairing sections lose what was typed and received.
        delete qrSection_;
        delete pairing_;
        qrSection_ = nullptr;
        qr_ = nullptr;
        pairing_ = nullptr;
        pairingBox_->hide();
        return;
    }
    const theme::AppTheme& t = theme::currentTheme();
    QVBoxLayout* layout = nullptr;
    qrSection_ = card(pairingBox_, layout);
    qr_ = new SessionQrView(200, qrSection_);
    layout->addWidget(qr_, 0, Qt::AlignHCenter);
    layout->addWidget(ui::centredText(QStringLiteral("Scan with WhatsApp"), t.font(theme::TextRole::bodyMedium), t.colors.onSurface, qrSection_));
    auto* refreshQr = new ui::PushButton(QStringLiteral("Refresh QR"), theme::ButtonKind::text, qrSection_);
    refreshQr->setIcon(ui::makeIcon(ui::Icon::refresh, t.colors.primary));
    connect(refreshQr, &QPushButton::clicked, this, &SessionDetailScreen::refreshQr);
    layout->addWidget(refreshQr, 0, Qt::AlignHCenter);
    pairing_ = new PairingCodeSection(id_, pairingBox_);
    pairingBox_->layout()->addWidget(qrSection_);
    pairingBox_->layout()->addWidget(pairing_);
    pairingBox_->show();
}

void SessionDetailScreen::showMembers(const state::AsyncValue<QList<BoardMembership>>& members)
{
    const QList<BoardMembership>* list = members.valueOrNull();
    membersRing_->setVisible(!list && !members.hasError());
    membersMessage_->setVisible(members.hasError());
    if (members.hasError())
        membersMessage_->setText(QStringLiteral("Error: ") + members.errorMessage());
    addMember_->setVisible(list != nullptr);
    const QString signature = list ? roleSignature(*list) : QString();
    if (signature == membersShown_)
        return;
    membersShown_ = signature;
    for (SessionMemberRow* row : memberRows())
        delete row;
    if (!list)
        return;
    int at = 0;
    for (const BoardMembership& member : *list) {
        auto* row = new SessionMemberRow(member, membersLayout_->parentWidget());
        connect(row, &SessionMemberRow::roleChosen, this, [this, member](const QString& role) { chooseRole(member, role); });
        connect(row, &SessionMemberRow::removeRequested, this, [this, member] { askRemove(member); });
        membersLayout_->insertWidget(at++, row);
    }
}

void SessionDetailScreen::refresh()
{
    if (state::Container* c = container()) {
        c->invalidate(sessionDetailProvider(id_));
        c->invalidate(sessionMembersProvider(id_));
    }
}

void SessionDetailScreen::refreshQr()
{
    if (state::Container* c = container())
        c->invalidate(sessionQrProvider(id_));
}

void SessionDetailScreen::restart() { runAction(this, true); }
void SessionDetailScreen::logout() { runAction(this, false); }

QCoro::Task<void> SessionDetailScreen::runAction(QPointer<SessionDetailScreen> self, bool restart)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    const QString id = self->id_;
    const auto actions = c->read(sessionActionsProvider);
    try {
        if (restart)
            co_await actions->restart(id);
        else
            co_await actions->logout(id);
    } catch (...) {
        if (self)
            showErrorSnack(self, failureText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    c->invalidate(sessionDetailProvider(id));
    c->invalidate(sessionStatusProvider(id));
}

void SessionDetailScreen::askDelete() { runDelete(this); }

QCoro::Task<void> SessionDetailScreen::runDelete(QPointer<SessionDetailScreen> self)
{
    ConfirmOptions options;
    options.content = QStringLiteral("This cannot be undone.");
    const std::optional<bool> answer = co_await showConfirmDialog(self, QStringLiteral("Delete Session?"), options);
    state::Container* c = self ? self->container() : nullptr;
    if (!c || answer != true)
        co_return;
    try {
        co_await c->notifier(sessionsProvider).deleteSession(self->id_);
    } catch (...) {
        if (self)
            showErrorSnack(self, failureText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    SnackBar::show(self, QStringLiteral("Session deleted"));
    popFromPage(self);
}

void SessionDetailScreen::chooseRole(const BoardMembership& member, const QString& role)
{
    if (role == member.role)
        return;
    runRole(this, member, role);
}

QCoro::Task<void> SessionDetailScreen::runRole(QPointer<SessionDetailScreen> self, BoardMembership member, QString role)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    try {
        co_await c->notifier(sessionMembersProvider(self->id_)).updateMemberRole(member.id, role);
    } catch (...) {
        if (!self)
            co_return;
        showErrorSnack(self, failureText(std::current_exception()));
        // The row shows the role the server holds again.
        for (SessionMemberRow* row : self->memberRows())
            if (row->member().id == member.id)
                row->resetRole();
    }
}

void SessionDetailScreen::askRemove(const BoardMembership& member)
{
    runRemove(this, member);
}

QCoro::Task<void> SessionDetailScreen::runRemove(QPointer<SessionDetailScreen> self, BoardMembership member)
{
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("Remove");
    const std::optional<bool> answer =
        co_await showConfirmDialog(self, QStringLiteral("Remove ") + member.user.name + QStringLiteral("?"), options);
    state::Container* c = self ? self->container() : nullptr;
    if (!c || answer != true)
        co_return;
    try {
        co_await c->notifier(sessionMembersProvider(self->id_)).removeMember(member.id);
    } catch (...) {
        if (self)
            showErrorSnack(self, failureText(std::current_exception()));
    }
}

} // namespace qm
