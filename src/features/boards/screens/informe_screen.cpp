/*
 * Shows a board's sales report for a chosen period, as cards with bars for each breakdown and a
 * table of cards per person. Clicking a period stores its key in periodo_ and schedules a rebuild;
 * rebuild() then watches the provider for the current query() and lets items() turn the data into
 * widgets. The figures are worked out apart from the widgets, in breakdownLines(), which
 * BreakdownCard draws row by row.
 */
#include "features/boards/screens/informe_screen.h"
#include "framework/numbers/saturating.h"

#include "features/boards/widgets/sales_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::boards {

// ---- figures ----

QString cardCountText(qint64 n)
{
    // Only exactly 1 takes the singular, so 0 reads "0 tarjetas".
    return QString::number(n) + (n == 1 ? QStringLiteral(" tarjeta") : QStringLiteral(" tarjetas"));
}

// Bars and percentages use different bases: a bar is measured against the largest row, a
// percentage against the total. Counts of 6, 3 and 1 with a total of 20 fill 1.0, 0.5 and about
// 0.17 of the bar but read 30%, 15% and 5%.
QList<BreakdownLine> breakdownLines(const InformeBreakdown& breakdown)
{
    qint64 sum = 0;
    qint64 scale = 0;
    for (const InformeRow& row : breakdown.rows) {
        // A plain sum of signed 64-bit counts could overflow, which is undefined behaviour in C++.
        sum = saturatingAdd(sum, row.count);
        scale = std::max(scale, row.count);
    }
    // Without a total of at least 1, the rows themselves are the whole: counts of 3 and 1 then
    // give 75% and 25%.
    const qint64 denominator = breakdown.total >= 1 ? breakdown.total : sum;
    QList<BreakdownLine> lines;
    for (const InformeRow& row : breakdown.rows) {
        // The scale stays 0 when no row has a positive count, and the test avoids dividing by it.
        // The clamp turns a negative count into an empty bar.
        const double fill = scale == 0 ? 0.0 : std::clamp(double(row.count) / double(scale), 0.0, 1.0);
        const qint64 percent = percentOf(row.count, denominator);
        // The last percent sign is followed by no digit, so arg() leaves it as text: "3 · 75%".
        lines.append({row.label, fill, QStringLiteral("%1 · %2%").arg(row.count).arg(percent)});
    }
    return lines;
}

// ---- SalesBar ----

SalesBar::SalesBar(double fill, const QColor& color, QWidget* parent) : QWidget(parent), fill_(fill), color_(color)
{
    setFixedHeight(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SalesBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::currentTheme().colors.surfaceContainerHighest);
    const QRectF track(rect());
    p.drawRoundedRect(track, 4, 4);
    // An empty share draws the track alone. Otherwise the bar is laid over it from the left; a
    // fill of 0.5 on a width of 200 covers 100.
    if (fill_ > 0) {
        p.setBrush(color_);
        p.drawRoundedRect(QRectF(track.x(), track.y(), track.width() * fill_, track.height()), 4, 4);
    }
}

// ---- BreakdownCard ----

QColor BreakdownCard::colorFor(int position)
{
    static const QRgb colors[] = {salesColors::blue, salesColors::won, salesColors::purple};
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again: position 4 gives index 1 and position -1 gives index 2.
    return QColor::fromRgba(colors[((position % 3) + 3) % 3]);
}

BreakdownCard::BreakdownCard(const InformeBreakdown& breakdown, int position, QWidget* parent)
    : QFrame(parent), color_(colorFor(position))
{
    const auto& t = theme::currentTheme();
    // The style sheet selects by this name. A bare QFrame selector would also match the labels
    // inside, since QLabel derives from QFrame, and give each its own border.
    setObjectName(QStringLiteral("breakdownCard"));
    setStyleSheet(QStringLiteral("QFrame#breakdownCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(t.colors.surfaceContainerLow.name(), t.colors.outlineVariant.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::plainText(breakdown.propertyLabel + QStringLiteral(" · ") + breakdown.column.name,
                                    t.font(theme::TextRole::titleSmall), t.colors.onSurface, this, true), 1);
    header->addWidget(salesSmallText(cardCountText(breakdown.total), this, std::nullopt, false));
    column->addLayout(header);
    // With no rows, the loop below adds nothing and this text stands in their place.
    if (breakdown.rows.isEmpty())
        column->addWidget(salesSmallText(QStringLiteral("Todavía no hay datos."), this));
    QFont figureFont = t.font(theme::TextRole::bodySmall);
    figureFont.setWeight(QFont::DemiBold);
    for (const BreakdownLine& line : breakdownLines(breakdown)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* label = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.onSurface, this);
        label->setObjectName(QStringLiteral("breakdownLabel"));
        label->setToolTip(ui::plainToolTip(line.label));
        label->setText(line.label);
        label->setMinimumWidth(40);
        // The text's own width is ignored, so a long label cannot push the bar aside; label and
        // bar share the free space 4 to 5 in every row. The tooltip holds the label in full.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(label, 4);
        row->addWidget(new SalesBar(line.fill, color_, this), 5);
        auto* figure = ui::plainText(line.figure, figureFont, t.colors.onSurface, this);
        figure->setObjectName(QStringLiteral("breakdownFigure"));
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A common minimum width keeps the bars of different rows the same length while the
        // figures fit into 64 pixels.
        figure->setMinimumWidth(64);
        row->addWidget(figure);
        column->addLayout(row);
    }
    if (breakdown.missing > 0)
        column->addWidget(salesSmallText(
            QStringLiteral("%1 sin el dato (entraron antes de la regla).").arg(breakdown.missing), this));
}

// ---- InformeScreen ----

const QList<QPair<QString, QString>>& InformeScreen::periods()
{
    // The position in this table is also the button's id in periodGroup_, which periodButton()
    // relies on. The keys go into the query, the second texts onto the buttons.
    static const QList<QPair<QString, QString>> table{{QStringLiteral("todo"), QStringLiteral("Todo")},
                                                      {QStringLiteral("mes"), QStringLiteral("Este mes")},
                                                      {QStringLiteral("mes_pasado"), QStringLiteral("Mes pasado")}};
    return table;
}

InformeScreen::InformeScreen(QString boardId, std::optional<QString> periodo, SalesNavigation navigation,
                             QWidget* parent)
    : SalesScreen(std::move(boardId), QStringLiteral("Informe"), std::move(navigation), true, true, parent),
      periodo_(QStringLiteral("todo"))
{
    for (const auto& [key, text] : periods())
        if (periodo && *periodo == key)
            periodo_ = key;

    const auto& t = theme::currentTheme();
    auto* segments = new QWidget(this);
    segments->setObjectName(QStringLiteral("informePeriods"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);
    periodGroup_ = new QButtonGroup(this);
    periodGroup_->setExclusive(true);
    const int count = int(periods().size());
    for (int i = 0; i < count; ++i) {
        const auto& [key, text] = periods().at(i);
        auto* button = new QPushButton(text, segments);
        button->setObjectName(QStringLiteral("period_") + key);
        button->setCheckable(true);
        button->setChecked(key == periodo_);
        // Ignoring the text width, together with the equal stretch below, gives all segments the
        // same width.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Only the outer corners are rounded, so the buttons look like one bar: the first gets
        // 16px on the left, the last 16px on the right, and the middle one stays square.
        const QString left = i == 0 ? QStringLiteral("16px") : QStringLiteral("0");
        const QString right = i == count - 1 ? QStringLiteral("16px") : QStringLiteral("0");
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 6px 8px; color: %2;"
                                             " background: transparent; border-top-left-radius: %3;"
                                             " border-bottom-left-radius: %3; border-top-right-radius: %4;"
                                             " border-bottom-right-radius: %4; }"
                                             " QPushButton:checked { background: %5; color: %6; }")
                                  .arg(t.colors.outline.name(), t.colors.onSurface.name(), left, right,
                                       t.colors.secondaryContainer.name(), t.colors.onSecondaryContainer.name()));
        periodGroup_->addButton(button, i);
        row->addWidget(button, 1);
        // A named copy for the lambda: capturing a structured binding is not allowed before C++20,
        // and the handler needs the key on later clicks.
        const QString chosen = key;
        connect(button, &QPushButton::clicked, this, [this, chosen] { setPeriodo(chosen); });
    }
    setHeader(segments);
}

// Finds the button through the key's position in periods(); an unknown key gives null.
QPushButton* InformeScreen::periodButton(const QString& key) const
{
    for (int i = 0; i < periods().size(); ++i)
        if (periods().at(i).first == key)
            return qobject_cast<QPushButton*>(periodGroup_->button(i));
    return nullptr;
}

void InformeScreen::setPeriodo(const QString& key)
{
    // Clicking the period already shown causes no rebuild.
    if (key == periodo_)
        return;
    periodo_ = key;
    // Needed when the period is set from code; after a click the button is already checked.
    // setChecked() does not emit clicked, so this does not call the method again.
    if (QPushButton* button = periodButton(key))
        button->setChecked(true);
    scheduleRebuild();
}

SalesQuery InformeScreen::query() const
{
    // Combines the current filters with the board and period. rebuild() and invalidateWatched()
    // both use it, so the provider invalidated is the one for the query on display.
    return filters().query(boardId(), periodo_);
}

void InformeScreen::rebuild()
{
    // The builder is passed as a function, so items() runs only when present() has data to give
    // it.
    present(watch(informeProvider(query())), [this](const InformeData& data) { return items(data); });
}

void InformeScreen::invalidateWatched(state::Container& container)
{
    container.invalidate(informeProvider(query()));
}

// Makes the widgets in the order in which they appear: filters, hints, breakdown cards, people.
// The panels are created without a parent, so the receiver has to place them.
QList<QWidget*> InformeScreen::items(const InformeData& data)
{
    const auto& t = theme::currentTheme();
    QList<QWidget*> out;
    out << activeFilters();
    // For a limited period the counts mean cards that entered a column in that time, which the
    // reader has to be told.
    if (periodo_ != QLatin1String("todo"))
        out << salesSmallText(QStringLiteral("Cuenta las tarjetas que entraron a cada columna en el periodo."));
    // This note is added to the list rather than replacing it; the people panel still follows.
    if (data.outcomeColumns.isEmpty()) {
        auto* note = new QFrame;
        note->setObjectName(QStringLiteral("informeNoOutcomes"));
        note->setStyleSheet(QStringLiteral("QFrame#informeNoOutcomes { background: %1; border-radius: 12px; }")
                                .arg(t.colors.secondaryContainer.name()));
        auto* column = new QVBoxLayout(note);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(ui::plainText(
            QStringLiteral("Ninguna columna de este tablero exige un dato al entrar. Un administrador lo configura en el "
                           "menú ⋯ de la columna («Dato obligatorio al entrar»): por ejemplo WON → origen del lead."),
            t.font(theme::TextRole::bodyMedium), t.colors.onSecondaryContainer, note, true));
        out << note;
    }
    // The index chooses the bar colour from three, so a fourth breakdown has the colour of the
    // first.
    for (qsizetype i = 0; i < data.breakdowns.size(); ++i)
        out << new BreakdownCard(data.breakdowns.at(i), int(i));

    auto* people = new SalesPanel;
    people->setObjectName(QStringLiteral("informePeople"));
    people->column()->addWidget(ui::plainText(QStringLiteral("Tarjetas por comercial"),
                                              t.font(theme::TextRole::titleSmall), t.colors.onSurface, people));
    if (data.people.isEmpty()) {
        people->column()->addWidget(salesSmallText(QStringLiteral("No hay tarjetas asignadas."), people));
    } else {
        QStringList headers{QStringLiteral("Comercial"), QStringLiteral("Abiertas")};
        QList<int> numeric{1};
        for (const InformeColumn& column : data.outcomeColumns) {
            // Read before the header is appended, so the size equals the index the new header will
            // get: with two outcome columns the numeric columns are 1, 2 and 3.
            numeric << int(headers.size());
            headers << column.name;
        }
        auto* table = new SalesTable(headers, numeric, people);
        for (const InformePerson& person : data.people) {
            QList<QWidget*> cells;
            auto* name = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurface, nullptr);
            // Shortened to 160 pixels in the label's own font, so one long name does not widen the
            // table; the tooltip keeps the whole name.
            name->setText(name->fontMetrics().elidedText(person.user.name, Qt::ElideRight, 160));
            name->setToolTip(ui::plainToolTip(person.user.name));
            cells << name;
            cells << ui::plainText(QString::number(person.open), t.font(theme::TextRole::bodyMedium), t.colors.onSurface,
                                   nullptr);
            // Runs over the same columns in the same order as the headers, so each row has as many
            // cells as there are headers and every count stands under its own column.
            for (const InformeColumn& column : data.outcomeColumns)
                cells << ui::plainText(QString::number(person.countAt(column.id)), t.font(theme::TextRole::bodyMedium),
                                       t.colors.onSurface, nullptr);
            table->addRow(cells);
        }
        people->column()->addWidget(table);
    }
    out << people;
    return out;
}

} // namespace qm::boards
