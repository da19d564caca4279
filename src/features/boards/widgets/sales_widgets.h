#pragma once

// The small pieces the sales views share: coloured pills, the initials of
// assignees, section titles, cards, counters and their two-column grid, and
// the removable chips of the active filters.

#include "core/models/sales_records.h"
#include "shared/widgets/icons.h"

#include <QColor>
#include <QFrame>
#include <QScrollArea>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace qm::boards {

// The status colours of the sales views; each carries a meaning.
namespace salesColors {
inline constexpr QRgb late = 0xFFDC3545;       // overdue, late
inline constexpr QRgb won = 0xFF198754;        // won, done, configured limit
inline constexpr QRgb soon = 0xFFFFC107;       // due soon, outside the standard funnel
inline constexpr QRgb soonText = 0xFFB7791F;   // due-soon numbers on the page
inline constexpr QRgb standardGrey = 0xFF6C757D; // the standard funnel's limit
inline constexpr QRgb exitGrey = 0xFFADB5BD;   // exit stages
inline constexpr QRgb blue = 0xFF0D6EFD;
inline constexpr QRgb purple = 0xFF6F42C1;
// Black at 87 % opacity, the text on the amber pills.
QColor onSoon();
} // namespace salesColors

// A small rounded label on a colour, with an optional leading icon. A
// foreground that would read under 4.5:1 on the fill (a translucent fill is
// seen over a panel) keeps its hue, darker or lighter until it reads.
class SalesPill : public QWidget {
    Q_OBJECT

public:
    SalesPill(const QString& text, const QColor& background, const QColor& foreground,
              std::optional<ui::Icon> icon = std::nullopt, QWidget* parent = nullptr);

    QString text() const;
    QColor background() const { return background_; }
    QColor foreground() const { return foreground_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes the fill (a role's colour in the theme in force) and the text
    // colour that reads on it again: at construction and at each change of theme.
    void restyle();

    QLabel* label_;
    ui::IconView* icon_ = nullptr;
    QColor givenBackground_, givenForeground_;
    theme::ColorRole backgroundRole_, foregroundRole_;
    QColor background_;
    QColor foreground_;
};

// The initials of the first two users, each in a small chip whose tooltip is
// the user's e-mail (or name).
class SalesInitials : public QWidget {
    Q_OBJECT

public:
    explicit SalesInitials(const QList<SalesUser>& users, QWidget* parent = nullptr);
    QStringList shown() const { return shown_; }

private:
    QStringList shown_;
};

// One counter: the value large and bold in its colour (as readable text on
// the theme's surfaces), the label under it.
// Clickable (mouse, Enter, Space) only with a tap action.
class SalesCounter : public QFrame {
    Q_OBJECT

public:
    SalesCounter(qint64 value, const QString& label, std::optional<QColor> color = std::nullopt,
                 std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    QString valueText() const;
    QString labelText() const;
    QColor valueColor() const;
    bool tappable() const { return bool(onTap_); }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* value_;
    QLabel* label_;
    std::function<void()> onTap_;
};

// Counters two to a row, both cells of a row as tall as the taller, 8 apart;
// a last counter without a partner sits beside an empty cell.
QWidget* salesCounterGrid(const QList<SalesCounter*>& counters, QWidget* parent = nullptr);

// A card: a rounded frame on the theme's low surface with a vertical layout.
class SalesPanel : public QFrame {
    Q_OBJECT

public:
    explicit SalesPanel(QWidget* parent = nullptr, int spacing = 6);
    QVBoxLayout* column() const { return column_; }

private:
    QVBoxLayout* column_;
};

// A table that scrolls sideways when wider than its place: a header row, then
// rows of cells; numeric columns are aligned to the right.
class SalesTable : public QScrollArea {
    Q_OBJECT

public:
    SalesTable(const QStringList& headers, const QList<int>& numericColumns, QWidget* parent = nullptr);

    void addRow(const QList<QWidget*>& cells);
    int rowCount() const { return rows_; }
    // The cell widget of a row (0 is the first row under the headers).
    QWidget* cell(int row, int column) const;
    QStringList headers() const { return headers_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QWidget* inner_;
    QGridLayout* grid_;
    QStringList headers_;
    QList<int> numeric_;
    int rows_ = 0;
};

// A section heading: small title style, weight 700, 16 above and 8 below.
QWidget* salesSectionTitle(const QString& text, QWidget* parent = nullptr);

// Small text in the variant colour (or another, as readable text on the
// theme's surfaces), wrapping unless `wrap` is false.
QLabel* salesSmallText(const QString& text, QWidget* parent = nullptr, std::optional<QColor> color = std::nullopt,
                       bool wrap = true);

// A removable chip of the active filters: its text on one line (elided) and
// a close button that runs `onRemove`.
class SalesFilterChip : public QFrame {
    Q_OBJECT

public:
    SalesFilterChip(const QString& text, std::function<void()> onRemove, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void remove();

private:
    QString text_;
    std::function<void()> onRemove_;
};

} // namespace qm::boards
