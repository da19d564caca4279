/*
 * Turns card values into the short texts, colours and tones a tile paints, each function working
 * from its arguments alone. Looks come in two steps: dueDateLook and agentBadgeLook choose a tone,
 * and dueToneColor, agentFill and agentInk turn that tone into colours for the theme or badge.
 * formatHoursAmount and showsHoursAmount belong together, the second telling whether the first has
 * anything worth showing. The only state kept between calls is the pair of search patterns in
 * audioUrlFromHtml.
 */
#include "features/boards/widgets/card_tile_texts.h"
#include "framework/numbers/saturating.h"

#include "core/models/spanish_dates.h"
#include "shared/theme/theme.h"
#include "shared/widgets/label_chip.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringMatcher>

#include <cmath>

namespace qm::boards {

namespace {

QColor whiteAt(qreal alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

// A number with one decimal unless it is whole.
QString wholeOrOneDecimal(double v)
{
    // 2.0 gives "2" and 2.5 gives "2.5"; the value must be finite, which formatHoursAmount sees to
    // before calling.
    if (v == std::floor(v))
        return QString::number(qint64(v));
    return QString::number(v, 'f', 1);
}

} // namespace

QColor secondaryTextColor(bool dark)
{
    return dark ? whiteAt(0.60) : QColor::fromRgb(tile_colors::greyText);
}

QColor onHoldTitleColor(bool dark)
{
    return dark ? whiteAt(0.54) : QColor::fromRgb(tile_colors::greyText);
}

QString shortAgo(const QDateTime& time, const QDateTime& now)
{
    // A future time gives a negative count, which the first test below catches. Divisions drop the
    // remainder: 119 seconds read "1m", 23 hours 59 minutes "23h", and 25 hours "1d".
    const qint64 seconds = time.secsTo(now);
    const qint64 minutes = seconds / 60;
    if (seconds < 60 || minutes < 1)
        return QStringLiteral("ahora");
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = seconds / 3600;
    if (hours > 23)
        return QString::number(seconds / 86400) + QLatin1Char('d');
    return QString::number(hours) + QLatin1Char('h');
}

QString formatHoursAmount(double hours)
{
    if (!std::isfinite(hours))
        hours = 0;  // a broken value shows as nothing rather than "nanh"
    // A day is a working day of 7 hours, so 10.5 hours read "1.5d" and exactly 7 read "1.0d".
    if (hours >= 7)
        return QString::number(hours / 7.0, 'f', 1) + QLatin1Char('d');
    if (hours < 1)
        return QString::number(roundToInt64(hours * 60.0)) + QLatin1Char('m');
    return wholeOrOneDecimal(hours) + QLatin1Char('h');
}

// 0.009 hours are 0.54 minutes and round to 1, so they show; 0.008 are 0.48 and do not. Negative
// amounts and NaN fail the comparison and stay hidden.
bool showsHoursAmount(double hours)
{
    // Below half a minute the amount reads "0m".
    return std::round(hours * 60.0) >= 1;
}

QColor parseLabelColor(const std::optional<QString>& text)
{
    return LabelChip::backgroundFor(text.value_or(QString()));
}

QColor textColorOnFill(const QColor& fill)
{
    if (theme::relativeLuminance(fill) > 0.5) {
        QColor c(Qt::black);
        c.setAlphaF(0.87f);
        return c;
    }
    return Qt::white;
}

DueDateLook dueDateLook(const QDateTime& due, const BoardDateContext& board, const QDateTime& now)
{
    // Without a loaded board its date is ignored and only the given now is passed on.
    const QDate todayDate = dueToday(board.hasBoard ? board.boardToday : std::nullopt, now);
    DueDateLook look;
    look.tone = dueStateFor(due, todayDate);
    // The day shown is the local one, which can differ from the day in the stored time zone.
    const QDate dueDate = due.toLocalTime().date();
    if (!board.hasBoard || !board.salesView) {
        look.text = QLocale().toString(dueDate, QStringLiteral("MMM d"));
    } else {
        look.text = QString::number(dueDate.day()) + QStringLiteral(" de ") + spanishMonthAbbreviation(dueDate.month());
        // The year appears only when it differs from that of the same today the tone was judged
        // by.
        if (dueDate.year() != todayDate.year())
            look.text += QLatin1Char(' ') + QString::number(dueDate.year());
    }
    return look;
}

QColor dueToneColor(DueTone tone, bool dark)
{
    // The red and orange of the product, taken just as dark (or light) as
    // reads on the tile of the theme.
    const theme::AppTheme& t = dark ? theme::appDarkTheme() : theme::appTheme();
    switch (tone) {
    case DueTone::overdue: return theme::readableText(theme::named::red, t);
    case DueTone::soon: return theme::readableText(tile_colors::orange, t);
    case DueTone::plain: break;
    }
    return secondaryTextColor(dark);
}

SlaLook slaLook(const QString& status, const std::optional<double>& daysInStage)
{
    SlaLook look;
    // Any other status reads "Por vencer", so the caller decides beforehand whether a badge is due
    // at all.
    if (status == QLatin1String("overdue")) {
        look.text = QStringLiteral("Vencido");
        look.color = QColor::fromRgb(theme::named::red);
        look.semiBold = true;
    } else {
        look.text = QStringLiteral("Por vencer");
        look.color = QColor::fromRgb(theme::named::offlineOrange);
    }
    // An absent count leaves the suffix out, while a count of 0 still adds " · 0d".
    if (daysInStage)
        look.text += QStringLiteral(" · ") + QString::number(roundToInt64(*daysInStage)) + QLatin1Char('d');
    return look;
}

std::optional<AgentBadgeLook> agentBadgeLook(const AgentState& state)
{
    AgentBadgeLook look;
    // The order is the priority: a call for a human hides a finished agent, which in turn hides
    // collecting.
    if (state.needsHuman) {
        look.text = QStringLiteral("Necesita humano");
        look.tone = AgentTone::red;
    } else if (state.finalized) {
        look.text = QStringLiteral("Agente finalizó");
        look.tone = AgentTone::green;
    } else if (state.status == QLatin1String("collecting")) {
        look.text = QStringLiteral("Recolectando %1/%2").arg(state.collectedCount).arg(state.requiredCount);
        look.tone = AgentTone::blue;
    } else {
        return std::nullopt;
    }
    // Must follow the branches, since the badge's own text stands in when no reason is given.
    look.tooltip = state.finalizeReason.value_or(look.text);
    return look;
}

QColor agentFill(AgentTone tone)
{
    switch (tone) {
    case AgentTone::red: return QColor(0xFFEBEE);    // red 50
    case AgentTone::green: return QColor(0xE8F5E9);  // green 50
    case AgentTone::blue: break;
    }
    return QColor(0xE1F5FE);  // light blue 50
}

QColor agentInk(AgentTone tone)
{
    switch (tone) {
    case AgentTone::red: return QColor(0xC62828);    // red 800
    case AgentTone::green: return QColor(0x2E7D32);  // green 800
    case AgentTone::blue: break;
    }
    return QColor(0x0D47A1);  // blue 900
}

QString subtaskText(const Card& card)
{
    return QStringLiteral("%1/%2 subtasks").arg(card->subtaskDone.value_or(0)).arg(card->subtaskTotal.value_or(0));
}

bool subtasksDone(const Card& card)
{
    // Missing counts are 0, so a card without subtasks compares 0 with 0 and counts as done.
    return card->subtaskDone.value_or(0) == card->subtaskTotal.value_or(0);
}

std::optional<QString> audioUrlFromHtml(const std::optional<QString>& html)
{
    // Most descriptions hold no audio element: a plain search spares them
    // the pattern (from tag to tag, a column reads every card's description).
    if (!html)
        return std::nullopt;
    static const QStringMatcher audioTag(QStringLiteral("<audio"), Qt::CaseInsensitive);
    if (audioTag.indexIn(*html) < 0)
        return std::nullopt;
    // [^>]* keeps the search inside the audio tag itself, so the src of a nested source element is
    // not taken. The address must be quoted, singly or doubly.
    static const QRegularExpression pattern(QStringLiteral("<audio[^>]*\\bsrc\\s*=\\s*['\"]([^'\"]+)['\"]"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(*html);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace qm::boards
