/*
 * Builds the panels, cards and lists of the engineering report from data already loaded. Simple
 * blocks are made of labels in layouts, while the stat card, the weekly chart and the card tiles
 * paint their own text or shapes. The painted widgets compute geometry in one function that both
 * measuring and painting call, so the height a widget asks for matches what it draws. Figures and
 * dates get their wording from the engineering text functions. Widgets belong to their Qt parents,
 * and the section builders return a widget holding its header and tiles.
 */
#include "features/reports/widgets/engineering_widgets.h"

#include "features/email/widgets/mail_components.h"
#include "features/reports/state/engineering_texts.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::reports {

namespace {

// Fetched on each call and not kept, so the paint code takes its fonts and colours from the theme
// that is current when it paints.
const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// QLabel guesses the format of its text by default. Plain text is forced so that a name or title
// containing something like "<b>" is shown as typed and not read as markup.
QLabel* text(const QString& s, theme::TextRole role, const QColor& color, QWidget* parent, bool wrap = false)
{
    auto* l = ui::plainText(s, t().font(role), color, parent, wrap);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* dim(const QString& s, QWidget* parent, bool wrap = false)
{
    return text(s, theme::TextRole::bodySmall, t().colors.onSurfaceVariant, parent, wrap);
}

// One line cut with an ellipsis to its width.
QLabel* oneLine(const QString& s, const QFont& font, const QColor& color, QWidget* parent)
{
    // pixelSize() is -1 for a font sized in points, so 14 stands in for the constructor; setFont
    // then applies the full font.
    auto* l = new mail::ElidedLabel(s, font.pixelSize() > 0 ? font.pixelSize() : 14, color, parent);
    l->setFont(font);
    return l;
}

// An invalid outline colour selects the ordinary border, 1 pixel wide in outlineVariant. A valid
// one is drawn at 1.5 pixels so that a focused or delayed card stands out.
void paintPanel(QWidget* w, const QColor& outline)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the half-pixel inset keeps a 1-pixel border inside the
    // widget and on whole pixels.
    const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(outline.isValid() ? outline : t().colors.outlineVariant, outline.isValid() ? 1.5 : 1.0));
    p.setBrush(t().colors.surfaceContainerLow);
    p.drawRoundedRect(r, 12, 12);
}

} // namespace

// ---- EngPanel ----

EngPanel::EngPanel(QWidget* parent, int spacing) : QFrame(parent)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(spacing);
}

void EngPanel::paintEvent(QPaintEvent*)
{
    paintPanel(this, outline_);
}

// ---- EngMetric ----

EngMetric::EngMetric(const QString& label, const QString& value, bool highlight, const std::optional<QString>& caption,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    QFont valueFont = t().font(theme::TextRole::titleMedium);
    valueFont.setWeight(QFont::Bold);
    value_ = ui::plainText(value, valueFont, highlight ? t().colors.error : t().colors.onSurface, this);
    value_->setTextFormat(Qt::PlainText);
    col->addWidget(value_);
    // Absence of the optional decides this, not emptiness: an empty caption still takes up a
    // label. captionText relies on caption_ being null when no caption was given.
    if (caption) {
        caption_ = text(*caption, theme::TextRole::labelSmall, t().colors.onSurfaceVariant, this);
        col->addWidget(caption_);
    }
    label_ = text(label, theme::TextRole::labelSmall, t().colors.onSurfaceVariant, this);
    col->addWidget(label_);
}

QString EngMetric::labelText() const
{
    return label_->text();
}

QString EngMetric::valueText() const
{
    return value_->text();
}

QString EngMetric::captionText() const
{
    return caption_ ? caption_->text() : QString();
}

QColor EngMetric::valueColor() const
{
    return value_->palette().color(QPalette::WindowText);
}

// ---- team blocks ----

QList<TeamBlock> teamBlocks(const EngineeringReport& r)
{
    // The blocks keep this fixed order, and each is left out when its part of the report is
    // absent. Compliance also needs at least one card, while a backlog of 0 still gets a block
    // reading "0".
    QList<TeamBlock> out;
    if (r.teamCumplimiento && r.teamCumplimiento->cumplimientoCards > 0) {
        const TeamCumplimiento& c = *r.teamCumplimiento;
        // The first arg fills %1, the lowest marker, and the two-string arg then fills %2 and %3
        // together. 12 cards with 30.4 actual and 40.5 estimated hours read "12 tarjetas · 30h de
        // 41h".
        out.append({QStringLiteral("Cumplimiento"), onePlacePct(c.cumplimientoPct),
                    QStringLiteral("%1 tarjetas · %2h de %3h")
                        .arg(c.cumplimientoCards)
                        .arg(noDecimals(c.cumplimientoAct), noDecimals(c.cumplimientoEst))});
    }
    if (r.hotCodesBacklog)
        out.append({QStringLiteral("Hot codes"), QString::number(*r.hotCodesBacklog), QStringLiteral("abiertos al corte")});
    if (r.jiraFlow)
        out.append({QStringLiteral("Flujo de casos"), onePlacePct(r.jiraFlow->ratio),
                    QStringLiteral("%1 cerrados de %2 creados").arg(r.jiraFlow->closed).arg(r.jiraFlow->opened)});
    if (r.demoReturns)
        out.append({QStringLiteral("Demo / Despliegue"), onePlacePct(r.demoReturns->ratio),
                    QStringLiteral("%1 devueltos de %2").arg(r.demoReturns->returned).arg(r.demoReturns->reached)});
    return out;
}

// The blocks are worked out once, into blocks_, and a panel is made for each. A report with none
// of the parts gives a view without panels.
TeamBlocksView::TeamBlocksView(const EngineeringReport& report, QWidget* parent)
    : QWidget(parent), blocks_(teamBlocks(report))
{
    auto* wrap = new ui::WrapLayout(this, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    QFont valueFont = t().font(theme::TextRole::titleLarge);
    valueFont.setWeight(QFont::Bold);
    for (const TeamBlock& b : blocks_) {
        auto* panel = new EngPanel(this, 2);
        panel->setObjectName(QStringLiteral("teamBlock"));
        panel->setMinimumWidth(150);
        panel->setMaximumWidth(260);
        panel->column()->addWidget(text(b.label, theme::TextRole::labelSmall, t().colors.onSurfaceVariant, panel));
        auto* value = ui::plainText(b.value, valueFont, t().colors.onSurface, panel);
        value->setTextFormat(Qt::PlainText);
        panel->column()->addWidget(value);
        // At most two lines of caption.
        auto* caption = dim(b.caption, panel, true);
        caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2 + 2);
        panel->column()->addWidget(caption);
        wrap->addWidget(panel);
    }
}

// ---- StatCard ----

namespace {

// Pixel measures shared by the code that places the avatar, lays out the cells, computes the
// height and paints. kPad is also the inner margin of the card tiles.
constexpr int kPad = 12;
constexpr int kAvatar = 36;
constexpr int kMinCell = 84;
constexpr int kCellGap = 14;
constexpr int kRowGap = 8;

// Measuring and painting both take the figure font from here. If they used different fonts, cell_
// would no longer be sure to fit the widest figure.
QFont statValueFont()
{
    QFont f = t().font(theme::TextRole::titleMedium);
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

// The order is the reading order on the card, and an index into this list is what valueColor and
// cells use. Only the delayed count can be highlighted, and only above zero.
QList<StatMetric> statMetrics(const EngineeringStat& s)
{
    return {
        {QStringLiteral("En curso"), QString::number(s.inProgress)},
        {QStringLiteral("En QA"), QString::number(s.inQa)},
        {QStringLiteral("Completados"), QString::number(s.completed)},
        {QStringLiteral("Atrasados"), QString::number(s.delayed), s.delayed > 0},
        {QStringLiteral("Est (h)"), oneDecimal(s.estimatedHours)},
        {QStringLiteral("Real (h)"), oneDecimal(s.actualHours)},
        {QStringLiteral("% Cumplimiento"), roundedPct(s.cumplimientoPct)},
    };
}

StatCard::StatCard(const EngineeringStat& stat, std::function<void()> onTap, QWidget* parent)
    : ui::TapFrame(std::move(onTap), parent), stat_(stat), metrics_(statMetrics(stat)), cell_(kMinCell)
{
    setObjectName(QStringLiteral("statCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Every cell as wide as the widest figure or label, so none is cut.
    const QFontMetrics valueMetrics(statValueFont());
    const QFontMetrics labelMetrics(t().font(theme::TextRole::labelSmall));
    for (const StatMetric& m : metrics_)
        cell_ = std::max({cell_, valueMetrics.horizontalAdvance(m.value) + 2, labelMetrics.horizontalAdvance(m.label) + 2});
    // The avatar is a child widget placed by hand, not part of paintEvent. The name beside it
    // starts at kPad + kAvatar + 10, so these numbers must move together.
    auto* avatar = new UserAvatar(stat.name, stat.email.isEmpty() ? stat.name : stat.email, std::nullopt, kAvatar, this);
    avatar->setGeometry(kPad, kPad, kAvatar, kAvatar);
    setAccessibleName(titleText());
}

QString StatCard::titleText() const
{
    return stat_.name.isEmpty() ? stat_.email : stat_.name;
}

// Empty when the name is missing, because titleText already shows the email then and it would
// appear twice.
QString StatCard::subtitleText() const
{
    return !stat_.name.isEmpty() && !stat_.email.isEmpty() ? stat_.email : QString();
}

// value() returns a default StatMetric for an index outside the list, where at() would assert.
QColor StatCard::valueColor(int index) const
{
    return metrics_.value(index).highlight ? t().colors.error : t().colors.onSurface;
}

// Gives the top left corner of each metric, filling rows from left to right. The last cell in a
// row has no gap after it, so one gap is added before dividing: at width 480 with a cell_ of 84,
// inner is 456 and (456 + 14) / (84 + 14) gives 4 per row, so seven metrics take rows of 4 and 3.
// A card too narrow for one cell still gets one per row.
QList<QPoint> StatCard::cells(int width) const
{
    const int inner = std::max(cell_, width - 2 * kPad);
    const int perRow = std::max(1, (inner + kCellGap) / (cell_ + kCellGap));
    const int cellHeight = QFontMetrics(statValueFont()).height() + 1
                           + QFontMetrics(t().font(theme::TextRole::labelSmall)).height();
    const int top = kPad + kAvatar + 10;
    QList<QPoint> out;
    for (int i = 0; i < metrics_.size(); ++i)
        out.append(QPoint(kPad + (i % perRow) * (cell_ + kCellGap), top + (i / perRow) * (cellHeight + kRowGap)));
    return out;
}

int StatCard::heightForWidth(int width) const
{
    const QList<QPoint> at = cells(width);
    // Must stay the same sum as in cells and as the offsets in paintEvent: figure, one pixel,
    // label. The last cell lies in the lowest row, so its bottom edge plus the padding is the
    // height of the card.
    const int cellHeight = QFontMetrics(statValueFont()).height() + 1
                           + QFontMetrics(t().font(theme::TextRole::labelSmall)).height();
    return (at.isEmpty() ? kPad + kAvatar : at.last().y() + cellHeight) + kPad;
}

QSize StatCard::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void StatCard::paintEvent(QPaintEvent*)
{
    // paintPanel opens and closes its own painter. It has to return before the next one is
    // created, as a widget takes one active painter at a time; it also has to come first, since
    // its fill would cover the text.
    paintPanel(this, hasFocus() ? t().colors.primary : QColor());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int x = kPad + kAvatar + 10;
    const int textWidth = std::max(0, width() - x - kPad);
    const QFont nameFont = t().font(theme::TextRole::titleSmall);
    const QFont mailFont = t().font(theme::TextRole::bodySmall);
    const QFontMetrics nameMetrics(nameFont), mailMetrics(mailFont);
    const QString sub = subtitleText();
    const int namesHeight = nameMetrics.height() + (sub.isEmpty() ? 0 : mailMetrics.height());
    // Centres the one or two lines of names against the avatar. Line heights of 20 and 14 start at
    // 12 + (36 - 34) / 2 = 13; a single line of 20 starts at 20.
    int y = kPad + (kAvatar - namesHeight) / 2;
    p.setFont(nameFont);
    p.setPen(t().colors.onSurface);
    p.drawText(QRect(x, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(titleText(), Qt::ElideRight, textWidth));
    y += nameMetrics.height();
    if (!sub.isEmpty()) {
        p.setFont(mailFont);
        p.setPen(t().colors.onSurfaceVariant);
        p.drawText(QRect(x, y, textWidth, mailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mailMetrics.elidedText(sub, Qt::ElideRight, textWidth));
    }

    const QFont valueFont = statValueFont();
    const QFont labelFont = t().font(theme::TextRole::labelSmall);
    const QFontMetrics valueMetrics(valueFont), labelMetrics(labelFont);
    const QList<QPoint> at = cells(width());
    for (int i = 0; i < metrics_.size(); ++i) {
        const StatMetric& m = metrics_.at(i);
        p.setFont(valueFont);
        p.setPen(valueColor(i));
        p.drawText(QRect(at[i].x(), at[i].y(), cell_, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m.value);
        p.setFont(labelFont);
        p.setPen(t().colors.onSurfaceVariant);
        p.drawText(QRect(at[i].x(), at[i].y() + valueMetrics.height() + 1, cell_, labelMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m.label);
    }
}

// ---- throughput ----

ThroughputChart::ThroughputChart(QList<qint64> counts, qint64 largest, QWidget* parent)
    : QWidget(parent), counts_(std::move(counts)), largest_(largest)
{
    setObjectName(QStringLiteral("throughputChart"));
    setFixedHeight(110);
    setMinimumWidth(60);
}

// Computes the bars apart from painting, in widget coordinates. Each count gets an equal slot and
// its bar takes the middle 60 percent. Counts 2, 0, 4 with largest 4 in 300 by 110 give slots of
// 100: the first bar is at x 20, 60 wide, 2 / 4 * 104 = 52 high with its top at 57; the third is
// at x 220, 104 high with its top at 5. A count above largest would reach past that top margin.
QList<QRectF> ThroughputChart::bars(const QList<qint64>& counts, qint64 largest, qreal w, qreal h)
{
    QList<QRectF> out;
    // Also keeps the division by largest from meeting zero. The empty result makes paintEvent draw
    // nothing, not even the base line.
    if (counts.isEmpty() || largest <= 0)
        return out;
    const qreal slot = w / qreal(counts.size());
    const qreal barWidth = slot * 0.6;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const qint64 c = counts.at(i);
        if (c <= 0) {
            // An empty rectangle holds the place, so that the bar at index i still belongs to
            // count i; the painter skips it.
            out.append(QRectF());
            continue;
        }
        const qreal left = qreal(i) * slot + (slot - barWidth) / 2;
        const qreal height = qreal(c) / qreal(largest) * (h - 6);
        out.append(QRectF(left, (h - 1) - height, barWidth, height));
    }
    return out;
}

void ThroughputChart::paintEvent(QPaintEvent*)
{
    const QList<QRectF> rects = bars(counts_, largest_, width(), height());
    if (rects.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    p.setPen(QPen(t().colors.outlineVariant, 1));
    p.drawLine(QPointF(0, h - 1), QPointF(width(), h - 1));
    p.setPen(Qt::NoPen);
    p.setBrush(t().colors.primary);
    for (const QRectF& r : rects)
        if (!r.isEmpty())
            p.drawRoundedRect(r, 2, 2);
}

ThroughputCard::ThroughputCard(const QList<ThroughputPoint>& points, QWidget* parent) : EngPanel(parent, 6)
{
    setObjectName(QStringLiteral("throughputCard"));
    auto* head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("Throughput semanal"), theme::TextRole::titleSmall, t().colors.onSurface, this));
    head->addStretch(1);
    head->addWidget(dim(totalsText(points), this));
    column()->addLayout(head);

    QList<qint64> counts;
    // Starting from 0 means that an empty list, or one with nothing completed, reaches the chart
    // as 0 and leaves it blank.
    qint64 largest = 0;
    for (const ThroughputPoint& pt : points) {
        counts.append(pt.count);
        largest = std::max(largest, pt.count);
    }
    chart_ = new ThroughputChart(counts, largest, this);
    column()->addWidget(chart_);
    auto* foot = new QHBoxLayout;
    // The two labels come from the first and last entries as given. The points are not sorted
    // here, so they must arrive in time order; a single point puts the same week at both ends.
    first_ = dim(points.isEmpty() ? QString() : weekText(points.first().weekStart), this);
    last_ = dim(points.isEmpty() ? QString() : weekText(points.last().weekStart), this);
    foot->addWidget(first_);
    foot->addStretch(1);
    foot->addWidget(last_);
    column()->addLayout(foot);
}

// Counts of 3, 5 and 0 read "8 completados · máx 5"; no points at all read as two zeros.
QString ThroughputCard::totalsText(const QList<ThroughputPoint>& points)
{
    qint64 total = 0, largest = 0;
    for (const ThroughputPoint& pt : points) {
        total += pt.count;
        largest = std::max(largest, pt.count);
    }
    return QStringLiteral("%1 completados · máx %2").arg(total).arg(largest);
}

QString ThroughputCard::weekText(const std::optional<QDateTime>& weekStart)
{
    // dayMonth takes the date in the zone the value is held in, so this conversion settles which
    // day is shown.
    return weekStart ? dayMonth(weekStart->toLocalTime()) : QString();
}

QString ThroughputCard::firstWeekText() const
{
    return first_->text();
}

QString ThroughputCard::lastWeekText() const
{
    return last_->text();
}

// ---- card tiles ----

QString EngCardTile::hoursText(const EngineeringCard& c)
{
    // An estimate of 8 with 9.25 actual hours reads "8.0h est · 9.3h real", the tie going up.
    // Without an estimate the first half is "— est".
    const QString est = c.estimation ? oneDecimal(*c.estimation) + QStringLiteral("h est") : QStringLiteral("— est");
    return est + QStringLiteral(" · ") + oneDecimal(c.actualHours) + QStringLiteral("h real");
}

QString EngCardTile::completedText(const EngineeringCard& c)
{
    return c.completedAt ? QStringLiteral("Completado ") + dayMonth(*c.completedAt) : QString();
}

EngCardTile::EngCardTile(const EngineeringCard& card, bool delayed, QWidget* parent)
    : QWidget(parent), delayed_(delayed), parent_(card.parentTitle.value_or(QString())), title_(card.title),
      assignees_(card.assignees.join(QStringLiteral(", ")))
{
    setObjectName(QStringLiteral("engCardTile"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The hours are added unconditionally, so pieces_ holds at least one entry, and layout counts
    // on that when it adds the height of the last row. The second field of a piece marks it as
    // strong: bold and in the error colour.
    pieces_.append({hoursText(card)});
    // A tile outside the delayed list does not show its overage even when the card has one. An
    // overage of 1.5 reads "+1.5h".
    if (delayed && card.overage) {
        overage_ = QStringLiteral("+") + oneDecimal(*card.overage) + QLatin1Char('h');
        pieces_.append({overage_, true});
    }
    if (card.completedAt)
        pieces_.append({completedText(card)});
}

QString EngCardTile::overageText() const
{
    return overage_;
}

// The invalid colour tells paintPanel to draw its ordinary border.
QColor EngCardTile::outline() const
{
    return delayed_ ? t().colors.error : QColor();
}

// Lists the texts in the order layout draws them, skipping an empty parent or assignee line as it
// does.
QStringList EngCardTile::texts() const
{
    QStringList out;
    if (!parent_.isEmpty())
        out << parent_;
    out << title_;
    for (const Piece& piece : pieces_)
        out << piece.text;
    if (!assignees_.isEmpty())
        out << assignees_;
    return out;
}

// Measures and paints with the same steps: a null painter only adds up the height, a real one also
// draws. Each change of x or y must therefore stay outside the tests on p, or the measured height
// would stop matching the painted tile.
int EngCardTile::layout(int width, QPainter* p) const
{
    const int inner = std::max(1, width - 2 * kPad);
    const QFont small = t().font(theme::TextRole::bodySmall);
    QFont strong = small;
    strong.setWeight(QFont::Bold);
    const QFont parentFont = t().font(theme::TextRole::labelSmall);
    const QFont titleFont = t().font(theme::TextRole::titleSmall);
    const QFontMetrics sm(small), stm(strong), pm(parentFont), tm(titleFont);
    const QColor dimColor = t().colors.onSurfaceVariant;
    int y = kPad;
    if (!parent_.isEmpty()) {
        if (p) {
            p->setFont(parentFont);
            p->setPen(dimColor);
            p->drawText(QRect(kPad, y, inner, pm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        pm.elidedText(parent_, Qt::ElideRight, inner));
        }
        y += pm.height() + 4;
    }
    // The 10000 leaves the height open so that the title can wrap over as many lines as it needs.
    // An empty title still advances by one line below.
    const QRect titleRect = tm.boundingRect(QRect(kPad, y, inner, 10000), Qt::TextWordWrap, title_);
    if (p) {
        p->setFont(titleFont);
        p->setPen(t().colors.onSurface);
        p->drawText(QRect(kPad, y, inner, titleRect.height()), Qt::TextWordWrap, title_);
    }
    y += std::max(titleRect.height(), tm.height()) + 4;
    // The small texts flow left to right and wrap between pieces.
    int x = 0;
    const int line = std::max(sm.height(), stm.height());
    for (const Piece& piece : pieces_) {
        const QFontMetrics& fm = piece.strong ? stm : sm;
        // A pixel more than the advance: fractional widths are not cut.
        const int w = std::min(inner, fm.horizontalAdvance(piece.text) + 1);
        // With 200 pixels inside, a first piece of 120 leaves x at 128, and a next one of 90 would
        // end at 218, so it moves to a new row. Testing x > 0 avoids an empty row before the first
        // piece, which is already limited to the inner width.
        if (x > 0 && x + w > inner) {
            x = 0;
            y += line + 2;
        }
        if (p) {
            p->setFont(piece.strong ? strong : small);
            p->setPen(piece.strong ? t().colors.error : dimColor);
            p->drawText(QRect(kPad + x, y, w, line), Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(piece.text, Qt::ElideRight, w));
        }
        x += w + 8;
    }
    // Closes the row still open after the loop, since the loop adds height just when it wraps.
    y += line;
    if (!assignees_.isEmpty()) {
        y += 4;
        if (p) {
            p->setFont(small);
            p->setPen(dimColor);
            p->drawText(QRect(kPad, y, inner, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        sm.elidedText(assignees_, Qt::ElideRight, inner));
        }
        y += sm.height();
    }
    return y + kPad;
}

int EngCardTile::heightForWidth(int width) const
{
    // Layouts ask for the same widths many times over.
    for (int i = 0; i < 2; ++i)
        if (measuredWidth_[i] == width)
            return measuredHeight_[i];
    // The newer entry moves down before the first slot is overwritten; in the other order both
    // slots would hold the same width. Widths asked as 480, 300, 480 are measured twice, the third
    // answer coming from the second slot. Width is the whole key, so code that changes a tile's
    // texts or fonts after a measurement must also clear these entries.
    measuredWidth_[1] = measuredWidth_[0];
    measuredHeight_[1] = measuredHeight_[0];
    measuredWidth_[0] = width;
    measuredHeight_[0] = layout(width, nullptr);
    return measuredHeight_[0];
}

QSize EngCardTile::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void EngCardTile::paintEvent(QPaintEvent*)
{
    paintPanel(this, outline());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    layout(width(), &p);
}

namespace {

// Takes over a header created without a parent. The tiles are children of the section too, so
// deleting the section releases everything in it.
QWidget* cardList(QWidget* header, const QList<EngineeringCard>& cards, bool delayed, QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(6);
    header->setParent(section);
    col->addWidget(header);
    for (const EngineeringCard& c : cards)
        col->addWidget(new EngCardTile(c, delayed, section));
    return section;
}

} // namespace

QWidget* bucketSection(const QString& title, const QList<EngineeringCard>& cards, QWidget* parent)
{
    // Without cards there is no section at all, so the caller must test for null before adding the
    // result to a layout.
    if (cards.isEmpty())
        return nullptr;
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("bucketHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QFont bold = t().font(theme::TextRole::titleSmall);
    bold.setWeight(QFont::Bold);
    row->addWidget(ui::plainText(title, bold, t().colors.onSurface, header));
    row->addWidget(dim(QString::number(cards.size()), header));
    row->addStretch(1);
    auto* section = cardList(header, cards, false, parent);
    section->setObjectName(QStringLiteral("bucketSection"));
    return section;
}

// Unlike bucketSection this one does not return null: an empty list gives the header alone with a
// count of 0. Its tiles are built as delayed, which turns on the error outline and the overage
// text.
QWidget* delayedSection(const QList<EngineeringCard>& cards, QWidget* parent)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("delayedHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QColor error = t().colors.error;
    row->addWidget(new ui::IconView(ui::Icon::errorOutline, 18, error, header));
    QFont bold = t().font(theme::TextRole::titleSmall);
    bold.setWeight(QFont::Bold);
    row->addWidget(ui::plainText(QStringLiteral("Atrasados"), bold, error, header));
    row->addWidget(ui::plainText(QString::number(cards.size()), t().font(theme::TextRole::titleSmall), error, header));
    row->addStretch(1);
    auto* section = cardList(header, cards, true, parent);
    section->setObjectName(QStringLiteral("delayedSection"));
    return section;
}

// ---- activity ----

ActivityPanel::ActivityPanel(const UserActivity& activity, QWidget* parent) : EngPanel(parent, 6)
{
    setObjectName(QStringLiteral("activityCard"));
    auto* head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("Actividad por tarjeta"), theme::TextRole::titleSmall, t().colors.onSurface, this));
    head->addStretch(1);
    // The total is the one the activity data carries, not a sum of the rows below, so it need not
    // match them when rows are cut off or have no hours.
    head->addWidget(text(oneDecimal(activity.totalActualHours) + QStringLiteral(" h"), theme::TextRole::labelLarge,
                         t().colors.onSurface, this));
    column()->addLayout(head);
    const qsizetype rows = activity.activity.size();
    // The limit must equal the default of moreRowsText, which counts what is left over: 23 rows
    // show 20 and then "… y 3 más". Changing one without the other would make that count wrong.
    shown_ = int(std::min<qsizetype>(rows, 20));
    for (int i = 0; i < shown_; ++i) {
        const ActivityLine line = ActivityLine::of(activity.activity.at(i));
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("activityRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // Stretch 1 gives the title the width that the column and hours labels leave over, and it
        // is cut with an ellipsis when that is too little.
        h->addWidget(oneLine(line.title, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, row), 1);
        if (!line.column.isEmpty())
            h->addWidget(dim(line.column, row));
        if (line.hours)
            h->addWidget(text(line.hoursText(), theme::TextRole::labelMedium, t().colors.onSurface, row));
        column()->addWidget(row);
    }
    const QString more = moreRowsText(rows);
    // more_ is set just when rows were left out, and moreText tests it for null.
    if (!more.isEmpty()) {
        more_ = dim(more, this);
        column()->addWidget(more_);
    }
}

QString ActivityPanel::moreText() const
{
    return more_ ? more_->text() : QString();
}

} // namespace qm::reports
