#include "features/settings/screens/whatsapp_account_screen.h"

#include "framework/text/email_address.h"

#include "shared/navigation/page_navigation.h"
#include "features/settings/state/board_labels_notifier.h"
#include "shared/theme/theme.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace qm {

namespace {

bool isAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.authority().isEmpty();
}

} // namespace

std::optional<QString> checkRequiredUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Base URL is required");
    if (!isAddress(trimmed))
        return QStringLiteral("Enter a valid URL");
    return std::nullopt;
}

std::optional<QString> checkOptionalUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && !isAddress(trimmed))
        return QStringLiteral("Enter a valid URL");
    return std::nullopt;
}

std::optional<QString> checkEmail(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Email is required");
    if (!qm::looksLikeEmailAddress(trimmed))
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

std::optional<QString> checkPassword(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Password is required");
    return std::nullopt;
}

WhatsappAccountScreen::WhatsappAccountScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("WhatsappAccountScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("WhatsApp Account"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    save_ = new MutationButton(QStringLiteral("Save"), [this] { return save(); }, frame_);
    frame_->addAction(save_);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* form = new QWidget(scroll);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, theme::spacing::l);
    fields->setSpacing(theme::spacing::xs);
    const char* labels[4] = {"API Base URL *", "Email *", "Password *", "Webhook Callback URL"};
    for (int i = 0; i < 4; ++i) {
        fields->addWidget(ui::plainText(QString::fromLatin1(labels[i]), t.font(theme::TextRole::labelLarge),
                                        t.colors.onSurface, form));
        fields_[i] = new QLineEdit(form);
        fields_[i]->setAccessibleName(QString::fromLatin1(labels[i]));
        fields->addWidget(fields_[i]);
        errors_[i] = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, form);
        errors_[i]->hide();
        fields->addWidget(errors_[i]);
        fields->addSpacing(theme::spacing::s);
        connect(fields_[i], &QLineEdit::returnPressed, save_, &QAbstractButton::click);
    }
    fields_[1]->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    fields_[2]->setEchoMode(QLineEdit::Password);
    fields->addStretch(1);
    scroll->setWidget(form);
    frame_->setContent(scroll);
    save_->setEnabled(false);

    ui::addRefreshShortcut(this, [this] { refresh(); });
}

QString WhatsappAccountScreen::fieldError(int i) const
{
    return errors_[i]->isHidden() ? QString() : errors_[i]->text();
}

void WhatsappAccountScreen::rebuild()
{
    const auto account = watch(whatsappAccountProvider);
    if (const auto* data = account.valueOrNull()) {
        // The fields are filled from the first record only: later ones (after
        // a save or a retry) leave what was typed.
        if (!filled_) {
            fields_[0]->setText(data->baseUrl.value_or(QString()));
            fields_[1]->setText(data->email.value_or(QString()));
            fields_[3]->setText(data->webhookCallbackUrl.value_or(QString()));
            filled_ = true;
        }
        if (!save_->busy())
            save_->setEnabled(true);
        frame_->showContent();
        return;
    }
    if (account.hasError()) {
        frame_->showError(account.errorMessage(), [this] { refresh(); });
        return;
    }
    frame_->showLoading();
}

void WhatsappAccountScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(whatsappAccountProvider);
}

bool WhatsappAccountScreen::validate()
{
    const std::optional<QString> problems[4] = {checkRequiredUrl(fields_[0]->text()), checkEmail(fields_[1]->text()),
                                                checkPassword(fields_[2]->text()), checkOptionalUrl(fields_[3]->text())};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        errors_[i]->setText(problems[i].value_or(QString()));
        errors_[i]->setVisible(problems[i].has_value());
        ok = ok && !problems[i];
    }
    return ok;
}

QCoro::Task<void> WhatsappAccountScreen::save()
{
    QPointer<WhatsappAccountScreen> self(this);
    if (!validate())
        co_return;
    state::Container* c = container();
    if (!c)
        co_return;
    auto& notifier = c->notifier(whatsappAccountProvider);
    try {
        co_await notifier.updateAccount(fields_[0]->text().trimmed(), fields_[1]->text().trimmed(), fields_[2]->text(),
                                        fields_[3]->text().trimmed());
        if (self)
            showSuccessSnack(self, QStringLiteral("Account updated"));
    } catch (...) {
        const QString text = state::describeException(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

} // namespace qm
