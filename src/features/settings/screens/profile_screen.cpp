/*
 * Lets the signed-in user change a display name, pick a theme mode and log out. A stack holds a
 * loading view from the constructor on, and the form is built by the first rebuild that finds a
 * user. Each later rebuild copies the session and theme mode into the same widgets. Actions go the
 * other way, through the container's notifiers, and the buttons' checked state follows the watched
 * theme mode. The user id kept by rebuild is what save sends with the name, so rebuild has to run
 * first.
 */
#include "features/settings/screens/profile_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/auth/auth_notifier.h"
#include "features/settings/state/users_notifier.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_mode_provider.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// One theme button: its caption, which is also the key themeButton searches by, its icon, and the
// mode a click sets.
struct ThemeChoice {
    const char* text;
    ui::Icon icon;
    AppThemeMode mode;
};

// buildForm adds the buttons in this order and rebuild pairs button i with entry i, so the two
// must stay in step.
const ThemeChoice kThemes[] = {
    {"System", ui::Icon::brightnessAuto, AppThemeMode::system},
    {"Light", ui::Icon::lightMode, AppThemeMode::light},
    {"Dark", ui::Icon::darkMode, AppThemeMode::dark},
};

// The id of a user the server knows: the session's placeholder has none.
bool hasRealId(const User& user)
{
    // An empty id and the placeholder's id both fail; rebuild then locks the name field and shows
    // the notice.
    return !user.id.isEmpty() && user.id != placeholderSessionUser().id;
}

} // namespace

ProfileScreen::ProfileScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("ProfileScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
}

QWidget* ProfileScreen::currentBody() const
{
    return stack_->currentWidget();
}

QAbstractButton* ProfileScreen::themeButton(const QString& text) const
{
    // The list is empty until buildForm has run, so a search before that ends in nullptr, as does
    // an unknown caption. "Dark" finds the third button.
    for (QAbstractButton* b : themes_)
        if (b->text() == text)
            return b;
    return nullptr;
}

// Runs once, from the first rebuild with a user; form_ being set keeps it from running again.
// Texts that depend on the user start empty and are filled by rebuild.
void ProfileScreen::buildForm()
{
    const theme::AppTheme& t = theme::currentTheme();
    form_ = new QWidget(stack_);
    auto* page = new QVBoxLayout(form_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The app bar: back, "Profile", "Save".
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(theme::spacing::s, theme::spacing::s, theme::spacing::l, theme::spacing::s);
    auto* back = new QToolButton(form_);
    back->setIcon(ui::makeIcon(ui::Icon::arrowBack, t.colors.onSurface));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { popFromPage(this); });
    bar->addWidget(back);
    bar->addWidget(ui::plainText(QStringLiteral("Profile"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, form_), 1);
    // Built before the name field, because the field's returnPressed connection below needs the
    // button to exist.
    save_ = new MutationButton(QStringLiteral("Save"), [this] { return save(); }, form_);
    bar->addWidget(save_);
    page->addLayout(bar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::l);
    body->setSpacing(theme::spacing::m);
    avatarSlot_ = new QWidget(form_);
    auto* avatarRow = new QHBoxLayout(avatarSlot_);
    avatarRow->setContentsMargins(0, 0, 0, 0);
    body->addWidget(avatarSlot_, 0, Qt::AlignHCenter);
    email_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurface, form_);
    email_->setAlignment(Qt::AlignHCenter);
    body->addWidget(email_);
    role_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, form_);
    role_->setAlignment(Qt::AlignHCenter);
    body->addWidget(role_);

    body->addWidget(ui::plainText(QStringLiteral("Display Name"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, form_));
    name_ = new QLineEdit(form_);
    name_->setAccessibleName(QStringLiteral("Display Name"));
    // Enter goes through the button rather than calling save directly, so it does nothing while
    // the button is disabled.
    connect(name_, &QLineEdit::returnPressed, save_, &QAbstractButton::click);
    // textEdited fires for typing but not for setText, so only the user's own edits clear the
    // error.
    connect(name_, &QLineEdit::textEdited, this, [this] { nameError_->hide(); });
    body->addWidget(name_);
    nameError_ = ui::plainText(QStringLiteral("Name is required"), t.font(theme::TextRole::bodySmall), t.colors.error, form_);
    nameError_->hide();
    body->addWidget(nameError_);
    notice_ = ui::plainText(QStringLiteral("El nombre se podrá cambiar cuando se haya cargado tu cuenta."),
                            t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, form_, true);
    notice_->hide();
    body->addWidget(notice_);

    body->addSpacing(theme::spacing::s);
    body->addWidget(ui::plainText(QStringLiteral("Theme"), t.font(theme::TextRole::titleSmall), t.colors.onSurface, form_));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(form_);
    group->setExclusive(true);
    for (const ThemeChoice& choice : kThemes) {
        auto* button = new ui::PushButton(QString::fromLatin1(choice.text), theme::ButtonKind::outlined, form_);
        button->setIcon(ui::makeIcon(choice.icon, t.colors.onSurface));
        button->setCheckable(true);
        group->addButton(button);
        segments->addWidget(button, 1);
        themes_ << button;
        const AppThemeMode mode = choice.mode;
        // clicked comes from the user, not from the setChecked calls in rebuild, so showing the
        // current mode never writes it back to the provider.
        connect(button, &QAbstractButton::clicked, this, [this, mode] {
            if (state::Container* c = container())
                c->notifier(themeModeProvider).set(mode);
        });
    }
    body->addLayout(segments);
    body->addStretch(1);

    auto* logout = new ui::PushButton(QStringLiteral("Log Out"), theme::ButtonKind::outlined, form_);
    logout->setMinimumHeight(48);
    connect(logout, &QAbstractButton::clicked, this, [this] {
        if (state::Container* c = container())
            c->notifier(authProvider).logout();
    });
    logout_ = logout;
    body->addWidget(logout);
    page->addLayout(body, 1);
    stack_->addWidget(form_);
}

void ProfileScreen::rebuild()
{
    // Both providers are watched before the early return, so the loading path watches the same
    // ones as the form path.
    const auto session = watch(authProvider);
    const AppThemeMode mode = watch(themeModeProvider);
    // A session without a value and a session holding no user both end up as nullopt, and both
    // show the loading view.
    const std::optional<User> user = session.hasValue() ? session.value() : std::nullopt;
    if (!user) {
        stack_->setCurrentWidget(loading_);
        return;
    }
    if (!form_)
        buildForm();
    const theme::AppTheme& t = theme::currentTheme();
    // The red of leaving, as text that reads on this theme's page.
    ui::setStyleSheetIfChanged(logout_, QStringLiteral("QPushButton { color: %1; border-color: %1; }")
                                            .arg(theme::readableText(theme::named::red, t).name()));
    // Taking the item out of the layout frees the item but not its widget, so the old avatar is
    // deleted separately on the next line. On the first pass the layout is empty, takeAt gives
    // nullptr, and deleting that does nothing.
    delete avatarSlot_->layout()->takeAt(0);
    qDeleteAll(avatarSlot_->findChildren<UserAvatar*>(QString(), Qt::FindDirectChildrenOnly));
    avatarSlot_->layout()->addWidget(new UserAvatar(user->name.isEmpty() ? user->email : user->name, user->email,
                                                    std::nullopt, 64, avatarSlot_));
    email_->setText(user->email);
    role_->setVisible(user->role.has_value());
    role_->setText(QStringLiteral("Role: ") + user->role.value_or(QString()));
    // The field starts with the name once, when the page first has a user.
    if (!filled_) {
        // Later rebuilds, for instance after a theme change, skip this and leave a half-typed name
        // alone.
        name_->setText(user->name);
        filled_ = true;
    }
    userId_ = user->id;
    const bool editable = hasRealId(*user);
    name_->setEnabled(editable);
    // A rebuild can come while a save is running; the busy test keeps it from enabling the button
    // in the middle.
    save_->setEnabled(editable && !save_->busy());
    notice_->setVisible(!editable);
    for (int i = 0; i < themes_.size(); ++i)
        themes_[i]->setChecked(kThemes[i].mode == mode);
    Q_UNUSED(t);
    stack_->setCurrentWidget(form_);
}

// An empty name shows the error and ends. Otherwise the update is awaited and a snack reports
// success or the failure's text.
QCoro::Task<void> ProfileScreen::save()
{
    // The page may be destroyed while the update is awaited. The guard turns null then, and no
    // snack is shown.
    QPointer<ProfileScreen> self(this);
    // "  Ana " is sent as "Ana", while a name of spaces alone becomes empty and stops below.
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        nameError_->show();
        co_return;
    }
    state::Container* c = container();
    // The same test as hasRealId, made on the stored id: without a container or a real id it ends
    // with no message.
    if (!c || userId_.isEmpty() || userId_ == placeholderSessionUser().id)
        co_return;
    // The shared pointer is held in the coroutine, so the notifier stays alive across the await
    // even if the page goes.
    const std::shared_ptr<ProfileNotifier> profile = c->read(profileProvider);
    try {
        co_await profile->updateName(userId_, name);
        if (self)
            showSuccessSnack(self, QStringLiteral("Profile updated"));
    } catch (...) {
        const QString text = state::describeException(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

} // namespace qm
