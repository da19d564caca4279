#include "features/whatsapp/screens/shared_session_screen.h"

#include "core/models/json_reader.h"
#include "features/whatsapp/screens/session_page_state.h"
#include "features/whatsapp/screens/session_qr_view.h"
#include "features/whatsapp/state/session_admin.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// The record's text at `key`, or none when it is missing, null or empty.
std::optional<QString> textAt(const boost::json::object& record, const char* key)
{
    const auto* value = record.if_contains(key);
    if (!value || value->is_null())
        return std::nullopt;
    const QString text = jsonTextForm(*value);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

SharedSessionScreen::SharedSessionScreen(QString token, QWidget* parent) : ConsumerWidget(parent), token_(std::move(token))
{
    setObjectName(QStringLiteral("SharedSessionScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Shared Session"), nullptr, this);
    layout->addWidget(frame_);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(theme::spacing::xl, theme::spacing::xl, theme::spacing::xl, theme::spacing::xl);
    column->setSpacing(theme::spacing::l);
    column->addStretch(1);
    name_ = ui::centredText(QString(), t.font(theme::TextRole::titleLarge), t.colors.onSurface, body);
    column->addWidget(name_);
    badgeRow_ = new QWidget(body);
    auto* badgeLayout = new QHBoxLayout(badgeRow_);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addStretch(1);
    badgeLayout->addStretch(1);
    column->addWidget(badgeRow_);
    qr_ = new SessionQrView(250, body);
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    iconBox_ = new QWidget(body);
    auto* iconLayout = new QHBoxLayout(iconBox_);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(iconBox_);
    message_ = ui::centredText(QString(), t.font(theme::TextRole::bodyLarge), t.colors.onSurface, body);
    column->addWidget(message_);
    column->addStretch(1);
    scroll->setWidget(body);
    frame_->setContent(scroll);

    // Status and QR are fetched again on every tick, also once the line is
    // connected, for as long as the page exists.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (state::Container* c = container()) {
            c->invalidate(sharedSessionStatusProvider(token_));
            c->invalidate(sharedSessionQrProvider(token_));
        }
    });
}

void SharedSessionScreen::rebuild()
{
    if (!timer_->isActive())
        timer_->start(int(read(sessionPollIntervalProvider).count()));
    const auto record = watch(sharedSessionProvider(token_));
    const auto status = watch(sharedSessionStatusProvider(token_));
    const auto qr = watch(sharedSessionQrProvider(token_));
    const boost::json::object* shared =
        showRecordState(frame_, record, QStringLiteral("Link expired or invalid: "), [this] {
            if (state::Container* c = container())
                c->invalidate(sharedSessionProvider(token_));
        });
    if (!shared)
        return;
    followStatus(status_, status, textAt(*shared, "status").value_or(QStringLiteral("unknown")));
    name_->setText(textAt(*shared, "session_id").value_or(QStringLiteral("Session")));
    if (!badge_ || badge_->text() != status_) {
        delete badge_;
        badge_ = new StatusBadge(status_, badgeRow_);
        static_cast<QHBoxLayout*>(badgeRow_->layout())->insertWidget(1, badge_);
    }

    const bool pairing = status_ == QLatin1String("connecting") || status_ == QLatin1String("qr");
    const bool connected = status_ == QLatin1String("connected");
    qr_->setVisible(pairing);
    if (pairing)
        qr_->showQr(qr);
    delete icon_;
    icon_ = nullptr;
    if (!pairing) {
        icon_ = connected ? new ui::IconView(ui::Icon::checkCircle, 64, QColor::fromRgba(theme::named::green), iconBox_)
                          : new ui::IconView(ui::Icon::errorOutline, 64, QColor::fromRgba(theme::named::offlineOrange), iconBox_);
        static_cast<QHBoxLayout*>(iconBox_->layout())->addWidget(icon_, 0, Qt::AlignHCenter);
    }
    iconBox_->setVisible(!pairing);
    message_->setText(pairing ? QStringLiteral("Scan with WhatsApp to connect")
                              : connected ? QStringLiteral("Session connected successfully")
                                          : QStringLiteral("Session status: ") + status_);
}

} // namespace qm
