/*
 * Lays out budget changes as a titled card, one row per change with a divider between rows.
 * budgetHistoryCard sorts the list and calls budgetRow for each entry, which picks an icon and
 * colour for the direction and puts the texts beside it. The wording comes from the label helpers,
 * so only layout and colour are decided here.
 */
#include "features/ads/widgets/ads_budget_history.h"

#include "features/ads/state/ads_labels.h"
#include "features/ads/widgets/ads_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// The direction of a change: an arrow up, the same arrow turned down, or a clock.
class DirectionMark : public QWidget {
public:
    DirectionMark(ui::Icon icon, bool turned, QColor color) : icon_(icon), turned_(turned), color_(color)
    {
        setObjectName(QStringLiteral("budgetDirection"));
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half turn must be about the centre, since the painter rotates about its origin and
        // would otherwise put the icon outside the widget. In the 18 by 18 mark the point (9, 2)
        // lands on (9, 16).
        if (turned_) {
            p.translate(width() / 2.0, height() / 2.0);
            p.rotate(180);
            p.translate(-width() / 2.0, -height() / 2.0);
        }
        ui::paintIcon(p, icon_, QRectF(rect()), color_);
    }

private:
    ui::Icon icon_;
    bool turned_;
    QColor color_;
};

QWidget* budgetRow(const BudgetChange& change)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("budgetRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // These starting values are the look of a change without a direction; the switch replaces them
    // only for a rise or a fall.
    ui::Icon icon = ui::Icon::clock;
    bool turned = false;
    QColor color = t().colors.outline;
    switch (change.isIncrease()) {
    case BudgetChange::Direction::increase:
        icon = ui::Icon::arrowUpward;
        color = QColor(0xFF4CAF50);
        break;
    case BudgetChange::Direction::decrease:
        icon = ui::Icon::arrowUpward;
        turned = true;
        color = QColor(0xFFF44336);
        break;
    case BudgetChange::Direction::none:
        break;
    }
    auto* mark = new DirectionMark(icon, turned, color);
    auto* markColumn = new QVBoxLayout;
    markColumn->setContentsMargins(0, 2, 0, 0);
    markColumn->addWidget(mark);
    // The stretch holds the mark at the top, level with the headline, when the texts beside it are
    // taller.
    markColumn->addStretch(1);
    layout->addLayout(markColumn);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont headline = t().font(theme::TextRole::bodyMedium);
    headline.setWeight(QFont::DemiBold);
    texts->addWidget(ui::plainText(budgetHeadline(change), headline, t().colors.onSurface, row, true));
    texts->addWidget(ui::plainText(budgetDateText(change), t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, row));
    if (const QString detail = budgetDetailLine(change); !detail.isEmpty())
        texts->addWidget(ui::plainText(detail, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, row, true));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

QWidget* budgetHistoryCard(const QList<BudgetChange>& changes, QWidget* parent)
{
    // No widget has been created at this point, so nothing is left over. Callers must test for
    // null before adding the card to a layout.
    if (changes.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(0);
    const QList<BudgetChange> sorted = budgetChangesLatestFirst(changes);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // The divider goes before each row but the first, so three changes get two dividers and a
        // single change gets none.
        if (i > 0)
            rows->addWidget(new AdsDivider(16));
        rows->addWidget(budgetRow(sorted[i]));
    }
    QWidget* card = adsTitledCard(QStringLiteral("Historial de presupuesto"), box, QStringLiteral("budgetHistory"));
    // With a null parent the card belongs to the caller until a layout or another parent takes it.
    card->setParent(parent);
    return card;
}

} // namespace qm::ads
