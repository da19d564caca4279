#include "app/session_gate.h"

#include "features/auth/app_icon_view.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/busy_spinner.h"
#include "features/auth/session_unavailable.h"
#include "shared/connectivity/connectivity_provider.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

namespace {

std::optional<SessionUnavailable> unavailable(const state::AsyncValue<std::optional<User>>& session)
{
    if (!session.hasError() || session.isLoading())
        return std::nullopt;
    try {
        std::rethrow_exception(session.error());
    } catch (const SessionUnavailable& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

QLabel* mutedLabel(QWidget* parent, qreal pointSize = 0)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
    label->setPalette(pal);
    if (pointSize > 0) {
        QFont f = label->font();
        f.setPointSizeF(pointSize);
        label->setFont(f);
    }
    return label;
}

} // namespace

SessionSplash::SessionSplash(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new AppIconView(64, this), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(new BusySpinner(18, 2, palette().color(QPalette::Highlight), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
}

SessionUnreachable::SessionUnreachable(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch(1);

    auto* icon = mutedLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    column->addWidget(icon);
    column->addSpacing(16);

    auto* title = new QLabel(QStringLiteral("No se pudo conectar"), this);
    title->setAlignment(Qt::AlignHCenter);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() + 5);
    tf.setWeight(QFont::Medium);
    title->setFont(tf);
    column->addWidget(title);
    column->addSpacing(6);

    message_ = mutedLabel(this);
    message_->setObjectName(QStringLiteral("unreachableMessage"));
    column->addWidget(message_);
    column->addSpacing(6);
    auto* kept = mutedLabel(this);
    kept->setText(QStringLiteral("Tu sesión sigue activa."));
    column->addWidget(kept);
    column->addSpacing(20);

    retryButton_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Reintentar"), this);
    retryButton_->setObjectName(QStringLiteral("retryButton"));
    retryButton_->setDefault(true);
    connect(retryButton_, &QPushButton::clicked, this, [this] {
        if (retry_)
            retry_();
    });
    column->addWidget(retryButton_, 0, Qt::AlignHCenter);

    detail_ = mutedLabel(this, 10);
    detail_->setObjectName(QStringLiteral("unreachableDetail"));
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addSpacing(14);
    column->addWidget(detail_);
    column->addStretch(1);
}

void SessionUnreachable::present(const QString& message, const std::optional<QString>& detail, std::function<void()> retry)
{
    message_->setText(message);
    detail_->setText(detail.value_or(QString()));
    detail_->setVisible(detail.has_value());
    retry_ = std::move(retry);
}

SessionGate::SessionGate(QWidget* child, QWidget* parent)
    : ConsumerWidget(parent), splash_(new SessionSplash(this)), unreachable_(new SessionUnreachable(this)), child_(child)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(splash_);
    stack_->addWidget(unreachable_);
    if (child_)
        stack_->addWidget(child_);
    stack_->setCurrentWidget(splash_);
}

void SessionGate::rebuild()
{
    const auto session = watch(authProvider);
    state::Container* c = container();
    using Online = state::AsyncValue<bool>;
    listen(connectivityProvider, [c](const std::optional<Online>& previous, const Online& next) {
        const auto online = [](const Online& v) { return v.hasValue() && v.value(); };
        if (!online(next) || (previous && online(*previous)))
            return;
        const auto now = c->read(authProvider);
        if (now.hasError() && !now.isLoading())
            c->invalidate(authProvider);
    });

    if (session.isLoading()) {
        face_ = Face::Splash;
        stack_->setCurrentWidget(splash_);
        return;
    }
    if (const auto failure = unavailable(session)) {
        face_ = Face::Unreachable;
        unreachable_->present(failure->message(), failure->detail(), [c] { c->invalidate(authProvider); });
        stack_->setCurrentWidget(unreachable_);
        return;
    }
    face_ = Face::Pages;
    if (child_)
        stack_->setCurrentWidget(child_);
}

} // namespace qm
