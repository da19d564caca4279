/*
 * Builds the small widgets of the sales views from Qt layouts, labels and style sheets, with
 * colours taken from the current theme. SalesPill alone registers with theme::follow and recolours
 * itself; the style sheets of the other widgets are filled in once, at construction. Clicks and
 * key presses end in callbacks supplied by the owner, and an empty callback makes the action do
 * nothing. The table and the counter grid take over the widgets handed to them by reparenting them
 * into their own layout.
 */
#include "features/boards/widgets/sales_widgets.h"

#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::boards {

QColor salesColors::onSoon()
{
    return theme::withAlpha(Qt::black, 0.87);
}

// ---- SalesPill ----

SalesPill::SalesPill(const QString& text, const QColor& background, const QColor& foreground,
                     std::optional<ui::Icon> icon, QWidget* parent)
    : QWidget(parent)
    , givenBackground_(background)
    , givenForeground_(foreground)
    , backgroundRole_(theme::roleOf(background))
    , foregroundRole_(theme::roleOf(foreground))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(3);
    if (icon) {
        icon_ = new ui::IconView(*icon, 12, foreground, this);
        row->addWidget(icon_);
    }
    label_ = ui::plainText(text, theme::AppTheme::font(11.5, QFont::DemiBold), foreground, this);
    // With QLabel's default format, text that looks like markup would be rendered as rich text.
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Registered last because restyle() uses label_ and icon_, and it is also what first fills
    // background_ and foreground_.
    theme::follow(this, [this] { restyle(); });
}

void SalesPill::restyle()
{
    const theme::AppTheme& t = theme::currentTheme();
    // A colour tied to a theme role is looked up again in the current theme but keeps the alpha it
    // was given; any other colour stays as passed in.
    background_ = backgroundRole_ ? theme::roleColor(backgroundRole_, givenBackground_.alphaF()) : givenBackground_;
    const QColor foreground =
        foregroundRole_ ? theme::roleColor(foregroundRole_, givenForeground_.alphaF()) : givenForeground_;
    // A fixed colour that would read faintly on the fill (a status red on its
    // own tint over a panel) is taken darker or lighter until it reads.
    foreground_ = theme::readableOn(foreground, theme::composited(background_, t.colors.surfaceContainerLow));
    if (icon_)
        icon_->setColor(foreground_);
    ui::setTextColor(label_, foreground_);
    // The label and icon get their colour through setters, but the fill is drawn in paintEvent()
    // from background_, so it needs its own repaint.
    update();
}

QString SalesPill::text() const
{
    return label_->text();
}

void SalesPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    // On a pill less than 24 high, Qt caps the vertical radius at half the height, so the ends
    // come out fully round.
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---- SalesInitials ----

SalesInitials::SalesInitials(const QList<SalesUser>& users, QWidget* parent) : QWidget(parent)
{
    const auto& colors = theme::currentTheme().colors;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // With five users only the first two get a chip, and nothing marks the other three; an empty
    // list leaves the widget without chips.
    for (qsizetype i = 0; i < users.size() && i < 2; ++i) {
        const SalesUser& user = users.at(i);
        auto* chip = new QLabel(user.initials(), this);
        chip->setObjectName(QStringLiteral("salesInitials"));
        chip->setTextFormat(Qt::PlainText);
        chip->setFont(theme::AppTheme::font(11, QFont::DemiBold));
        chip->setToolTip(ui::plainToolTip(user.email.value_or(user.name)));
        chip->setContentsMargins(6, 2, 6, 2);
        // The object name in the selector keeps the rule on the chip. A bare QLabel rule would
        // also reach its tooltip, which Qt shows in a QLabel that takes the widget's style sheet.
        chip->setStyleSheet(QStringLiteral("QLabel#salesInitials { border: 1px solid %1; border-radius: 10px;"
                                           " background: %2; color: %3; margin-left: 4px; }")
                                .arg(colors.outlineVariant.name(), colors.surfaceContainerHighest.name(),
                                     colors.onSurface.name()));
        row->addWidget(chip);
        shown_ << user.initials();
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// ---- SalesCounter ----

SalesCounter::SalesCounter(qint64 value, const QString& label, std::optional<QColor> color,
                           std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap))
{
    const auto& t = theme::currentTheme();
    setObjectName(QStringLiteral("salesCounter"));
    // QLabel derives from QFrame, so without the object name in the selector the value and the
    // label would each get a border and fill too.
    setStyleSheet(QStringLiteral("QFrame#salesCounter { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(t.colors.surfaceContainerLow.name(), t.colors.outlineVariant.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    value_ = ui::plainText(QString::number(value), theme::AppTheme::font(24, QFont::Bold),
                           color ? theme::readableText(*color, t) : t.colors.onSurface, this);
    label_ = ui::plainText(label, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, this, true);
    // Caps the wrapped label at two lines: a line spacing of 16 gives 34. Longer text is cut off
    // and does not make the card taller.
    label_->setMaximumHeight(label_->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(value_);
    column->addWidget(label_);
    // Takes the spare height when the grid stretches this card to match a taller neighbour,
    // keeping value and label at the top.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without an action the card keeps the default focus policy and cursor, so Tab does not stop
    // on a card that does nothing.
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

QString SalesCounter::valueText() const
{
    return value_->text();
}

QString SalesCounter::labelText() const
{
    return label_->text();
}

QColor SalesCounter::valueColor() const
{
    return value_->palette().color(QPalette::WindowText);
}

void SalesCounter::tap()
{
    if (onTap_)
        onTap_();
}

void SalesCounter::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // rectangle check lets the user cancel by dragging away. Returning without the base handler
    // leaves the event accepted, and it does not go on to the parent.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SalesCounter::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        tap();
        return;
    }
    // Other keys go to the base class, which ignores them so that they travel on to the parent.
    QFrame::keyPressEvent(event);
}

QWidget* salesCounterGrid(const QList<SalesCounter*>& counters, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // Fills row by row: index 3 lands in row 1, column 1, and index 4 starts row 2. Entries must
    // not be null, as each one is reparented here.
    for (qsizetype i = 0; i < counters.size(); ++i) {
        counters.at(i)->setParent(grid);
        layout->addWidget(counters.at(i), int(i / 2), int(i % 2));
    }
    // Maximum stops the grid at its hinted height, so spare room on the page does not stretch the
    // cards.
    grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return grid;
}

// ---- SalesPanel ----

SalesPanel::SalesPanel(QWidget* parent, int spacing) : QFrame(parent)
{
    const auto& t = theme::currentTheme();
    // Styled by a property, not the object name, which pages set for their own panels.
    setProperty("salesPanel", true);
    // The property is set before the style sheet because Qt does not re-evaluate property
    // selectors when a property changes later. Child frames without the property are left
    // unstyled.
    setStyleSheet(QStringLiteral("QFrame[salesPanel=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(t.colors.surfaceContainerLow.name(), t.colors.outlineVariant.name()));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(spacing);
}

// ---- SalesTable ----

SalesTable::SalesTable(const QStringList& headers, const QList<int>& numericColumns, QWidget* parent)
    : QScrollArea(parent), headers_(headers), numeric_(numericColumns)
{
    const auto& t = theme::currentTheme();
    setObjectName(QStringLiteral("salesTable"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // No vertical bar is needed, since sizeHint() asks for the full height of the rows and the
    // vertical policy is Fixed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    inner_ = new QWidget;
    inner_->setObjectName(QStringLiteral("salesTableInner"));
    grid_ = new QGridLayout(inner_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(20);
    grid_->setVerticalSpacing(8);
    QFont font = t.font(theme::TextRole::labelMedium);
    font.setWeight(QFont::Bold);
    for (int c = 0; c < headers.size(); ++c) {
        auto* head = ui::plainText(headers.at(c), font, t.colors.onSurfaceVariant, inner_);
        // Grid row 0 belongs to the headers; numeric_ holds column indexes counted from 0.
        grid_->addWidget(head, 0, c, numeric_.contains(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    // An empty column after the last header takes the spare width, so the real columns stay packed
    // to the left. With three headers it is column 3, where a fourth cell in a row would land.
    grid_->setColumnStretch(int(headers.size()), 1);
    // Called once the layout is in place, as QScrollArea requires; it also takes ownership of
    // inner_, which was created without a parent.
    setWidget(inner_);
}

void SalesTable::addRow(const QList<QWidget*>& cells)
{
    // Counted up before use, so the first row goes to grid row 1, just under the headers. cell()
    // adds the same 1 when reading back.
    ++rows_;
    for (int c = 0; c < cells.size(); ++c) {
        // A null entry leaves its place empty without shifting the cells after it, and cell()
        // later returns null for that place.
        if (!cells.at(c))
            continue;
        cells.at(c)->setParent(inner_);
        grid_->addWidget(cells.at(c), rows_, c,
                         numeric_.contains(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The size hint grows with each row, so the parent layout has to be told to ask for it again.
    updateGeometry();
}

QWidget* SalesTable::cell(int row, int column) const
{
    QLayoutItem* item = grid_->itemAtPosition(row + 1, column);
    return item ? item->widget() : nullptr;
}

QSize SalesTable::sizeHint() const
{
    // Content of 640 by 120 with a bar 14 high gives 400 by 134. The bar's height is included even
    // while it is hidden, so the last row stays uncovered when it appears. As minimumSizeHint()
    // returns the same size, this is also the least a layout gives the table.
    const QSize inner = inner_->sizeHint();
    return {std::min(inner.width(), 400), inner.height() + horizontalScrollBar()->sizeHint().height()};
}

QWidget* salesSectionTitle(const QString& text, QWidget* parent)
{
    const auto& t = theme::currentTheme();
    QFont font = t.font(theme::TextRole::titleSmall);
    font.setWeight(QFont::Bold);
    QLabel* label = ui::plainText(text, font, t.colors.onSurface, parent, true);
    label->setObjectName(QStringLiteral("salesSectionTitle"));
    // The spacing sits inside the label as margins, so it holds whatever spacing the surrounding
    // layout uses.
    label->setContentsMargins(0, 16, 0, 8);
    return label;
}

QLabel* salesSmallText(const QString& text, QWidget* parent, std::optional<QColor> color, bool wrap)
{
    const auto& t = theme::currentTheme();
    QLabel* label = ui::plainText(text, t.font(theme::TextRole::bodySmall),
                                  color ? theme::readableText(*color, t) : t.colors.onSurfaceVariant, parent, wrap);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// ---- SalesFilterChip ----

SalesFilterChip::SalesFilterChip(const QString& text, std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent), text_(text), onRemove_(std::move(onRemove))
{
    const auto& t = theme::currentTheme();
    setObjectName(QStringLiteral("salesFilterChip"));
    setStyleSheet(QStringLiteral("QFrame#salesFilterChip { border: 1px solid %1; border-radius: 8px; background: %2; }")
                      .arg(t.colors.outline.name(), t.colors.secondaryContainer.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 2, 2);
    row->setSpacing(2);
    // Created empty because the text is shortened with the label's own font metrics. Anything
    // wider than 260 pixels ends in an ellipsis, while the tooltip and text() keep the full text.
    auto* label = ui::plainText(QString(), t.font(theme::TextRole::labelLarge), t.colors.onSecondaryContainer, this);
    label->setTextFormat(Qt::PlainText);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, 260));
    label->setToolTip(ui::plainToolTip(text));
    row->addWidget(label);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(ui::makeIcon(ui::Icon::close, t.colors.onSecondaryContainer));
    close->setIconSize(QSize(16, 16));
    close->setToolTip(QStringLiteral("Quitar"));
    // Carries the full text so that a screen reader can tell the close buttons of several chips
    // apart.
    close->setAccessibleName(QStringLiteral("Quitar ") + text);
    connect(close, &QToolButton::clicked, this, &SalesFilterChip::remove);
    row->addWidget(close);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Only runs the callback; the chip neither hides nor deletes itself, so taking it away is up to
// the owner. On a click this runs inside the button's signal, so an owner that drops the chip
// there must use deleteLater() and not delete.
void SalesFilterChip::remove()
{
    if (onRemove_)
        onRemove_();
}

} // namespace qm::boards
