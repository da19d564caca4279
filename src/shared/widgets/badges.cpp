/*
 * Builds small badges out of a row of icons and labels, with a pill or a dot painted behind where
 * the badge has one. Each constructor turns its value into text and colours once, mostly through
 * static functions that also work without a widget. There are no setters, so a changed value needs
 * a new badge. The text() methods read the labels back, so they report what is really shown.
 */
#include "shared/widgets/badges.h"
#include "framework/numbers/saturating.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace qm {

namespace {

QHBoxLayout* row(QWidget* owner, int spacing, const QMargins& margins = {})
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    // Fixed both ways, so a surrounding layout keeps the badge at its size hint instead of
    // stretching it.
    owner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return layout;
}

// A whole number without decimals, anything else with one.
QString oneDecimal(double v)
{
    // Only an exactly whole value loses its decimal: 2 gives "2", 2.5 gives "2.5" and 1.02 gives
    // "1.0".
    if (v == std::round(v))
        return QString::number(qint64(v));
    return QString::number(v, 'f', 1);
}

} // namespace

OfficialBadge::OfficialBadge(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = row(this, 3, QMargins(6, 0, 6, 0));
    setFixedHeight(20);
    layout->addWidget(new ui::IconView(ui::Icon::verified, 12, Qt::white, this));
    text_ = ui::plainText(QStringLiteral("Oficial"), theme::AppTheme::font(11, 500), Qt::white, this);
    layout->addWidget(text_);
}

QString OfficialBadge::text() const
{
    return text_->text();
}

QColor OfficialBadge::background()
{
    // WhatsApp's green, darkened until the white text reads on it.
    return theme::readableOn(QColor::fromRgba(theme::named::whatsappGreen), QColor(Qt::white));
}

void OfficialBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background());
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

StatusBadge::StatusBadge(const QString& status, QWidget* parent)
    : QWidget(parent)
    , dot_(dotColor(status))
{
    // The left margin is the room for the dot: 8 for its diameter and 6 for the gap to the text.
    // paintEvent() draws into it with its own 8, so the two have to change together.
    auto* layout = row(this, 6, QMargins(8 + 6, 0, 0, 0));
    const theme::AppTheme& t = theme::currentTheme();
    text_ = ui::plainText(status, t.font(theme::TextRole::bodySmall), t.colors.onSurface, this);
    layout->addWidget(text_);
}

QColor StatusBadge::dotColor(const QString& status)
{
    const QString s = status.toLower();
    if (s == u"connected")
        return QColor::fromRgba(theme::named::green);
    if (s == u"connecting" || s == u"qr")
        return QColor::fromRgba(theme::named::amber);
    // An empty or unknown status also ends here, while the label still shows it as given.
    return QColor::fromRgba(theme::named::grey);
}

QString StatusBadge::text() const
{
    return text_->text();
}

void StatusBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dot_);
    // Centred vertically: in a badge 20 high the dot starts at (20 - 8) / 2 = 6.
    p.drawEllipse(QRectF(0, (height() - 8) / 2.0, 8, 8));
}

// The status is settled in the initialiser list because color(), used for the icon and both
// labels, reads it. For a plain date word_ stays null, which text() checks.
DueDateBadge::DueDateBadge(const QDateTime& due, const std::optional<QDate>& today, QWidget* parent)
    : QWidget(parent)
    , status_(statusFor(due, today.value_or(dueToday(std::nullopt))))
{
    auto* layout = row(this, 4);
    const QColor c = color();
    layout->addWidget(new ui::IconView(ui::Icon::calendar, 14, c, this));
    date_ = ui::plainText(dateText(due), theme::AppTheme::font(12, 400), c, this);
    layout->addWidget(date_);
    if (status_ != Status::plain) {
        word_ = ui::plainText(statusText(status_), theme::AppTheme::font(12, 600), c, this);
        layout->addWidget(word_);
    }
}

DueDateBadge::Status DueDateBadge::statusFor(const QDateTime& due, const QDate& today)
{
    return dueStateFor(due, today);
}

QString DueDateBadge::dateText(const QDateTime& due)
{
    // The date is taken after the change to local time, so 23:30 UTC shows as the next day on a
    // device two hours ahead. The locale is fixed, so month names stay English whatever the system
    // language is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(due.toLocalTime().date(), QStringLiteral("MMMM d, yyyy"));
}

QString DueDateBadge::statusText(Status status)
{
    switch (status) {
    case Status::overdue: return QStringLiteral("Overdue");
    case Status::soon: return QStringLiteral("Due soon");
    case Status::plain: break;
    }
    return {};
}

QColor DueDateBadge::colorFor(Status status)
{
    // Without a default case, a compiler that checks switches over enums can point out a state
    // added later.
    switch (status) {
    case Status::overdue: return QColor::fromRgba(theme::named::red);
    case Status::soon: return QColor::fromRgba(theme::named::amber800);
    case Status::plain: break;
    }
    return theme::currentTheme().colors.onSurface;
}

QString DueDateBadge::text() const
{
    return word_ ? date_->text() + u' ' + word_->text() : date_->text();
}

EstimationBadge::EstimationBadge(double hours, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = row(this, 4);
    const theme::AppTheme& t = theme::currentTheme();
    layout->addWidget(new ui::IconView(ui::Icon::timer, 14, t.colors.onSurface, this));
    text_ = ui::plainText(format(hours), t.font(theme::TextRole::bodySmall), t.colors.onSurface, this);
    layout->addWidget(text_);
}

// The unit is picked from the unrounded hours: below 1 minutes, from 7 on days, hours between. So
// 0.75 gives "45m", 6.5 gives "6.5h" and 10 gives "1.4d" (10 / 7 = 1.43).
QString EstimationBadge::format(double h)
{
    if (!std::isfinite(h))
        h = 0;  // a broken value shows as nothing estimated rather than "nanh"
    if (h < 1)
        return QString::number(roundToInt64(h * 60)) + u'm';  // halves away from zero
    if (h >= 7)
        return oneDecimal(h / 7) + u'd';
    return oneDecimal(h) + u'h';
}

QString EstimationBadge::text() const
{
    return text_->text();
}

} // namespace qm
