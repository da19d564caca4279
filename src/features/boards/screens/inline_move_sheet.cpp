/*
 * Builds the content of the move sheet and turns a click on a column row into one signal with the
 * target column and position. The constructor lays out the Top/Bottom pair and the list in the
 * order of the given columns, so a list row is also an index into them. A click goes through
 * choose(), which emits picked(). The free function at the end puts the widget in a bottom sheet
 * and passes that signal on to the caller's callback.
 */
#include "features/boards/screens/inline_move_sheet.h"

#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// Draws the glyph once per size, so that QIcon has a pixmap near the size asked for. Each pixmap
// is cleared first, because a new QPixmap holds undefined pixels, and the painter ends before the
// pixmap is added.
QIcon glyphIcon(ui::Icon glyph, const QColor& color)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        ui::paintIcon(p, glyph, QRectF(0, 0, size, size), color);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

InlineMoveSheet::InlineMoveSheet(const QString& cardTitle, const QList<BoardColumn>& columns,
                                 const QString& currentColumnId, QWidget* parent)
    : QWidget(parent), columns_(columns), current_(currentColumnId)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);

    auto* title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("moveSheetTitle"));
    title->setFont(t.font(theme::TextRole::titleMedium));
    const QString text = QStringLiteral("Move \"%1\"").arg(cardTitle);
    // Cuts the title to 560 pixels of its own font; the tooltip keeps the whole text.
    title->setText(QFontMetrics(title->font()).elidedText(text, Qt::ElideRight, 560));
    title->setToolTip(ui::plainToolTip(text));
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Position:"), this));
    auto* group = new QButtonGroup(this);
    topButton_ = new QPushButton(QStringLiteral("Top"), this);
    bottomButton_ = new QPushButton(QStringLiteral("Bottom"), this);
    for (QPushButton* b : {topButton_, bottomButton_}) {
        b->setCheckable(true);
        theme::styleButton(b, theme::ButtonKind::outlined);
        group->addButton(b);
        row->addWidget(b);
    }
    group->setExclusive(true);
    // Checked before the connection below exists, so no signal arrives for it; top_ already starts
    // as true and agrees with the button.
    topButton_->setChecked(true);
    connect(topButton_, &QPushButton::toggled, this, [this](bool on) { top_ = on; });
    row->addStretch();
    layout->addLayout(row);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("moveSheetColumns"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    const QIcon done = glyphIcon(ui::Icon::checkCircle, t.colors.primary);
    for (const BoardColumn& column : columns_) {
        auto* item = new QListWidgetItem(column->name + QStringLiteral(" (%1)").arg(column->cards.size()), list_);
        if (column->closure)
            item->setIcon(done);
        item->setSizeHint(QSize(0, 40));
        if (column->id == current_) {
            // The card's own column: shown chosen, cannot be picked.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            QFont f = item->font();
            f.setWeight(QFont::DemiBold);
            item->setFont(f);
            item->setBackground(QColor(t.colors.primary.red(), t.colors.primary.green(), t.colors.primary.blue(), 30));
        }
    }
    // Room for up to six rows of 40 pixels: 3 columns give 124, 10 columns give 244 and the list
    // scrolls.
    list_->setMinimumHeight(std::min<int>(int(columns_.size()), 6) * 40 + 4);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    layout->addWidget(list_, 1);
}

// Goes through the buttons rather than setting top_. The exclusive group unchecks the other
// button, and the toggled signal of the Top button then updates top_.
void InlineMoveSheet::setTop(bool top)
{
    (top ? topButton_ : bottomButton_)->setChecked(true);
}

void InlineMoveSheet::choose(int row)
{
    if (row < 0 || row >= columns_.size())
        return;
    const BoardColumn& column = columns_[row];
    if (column->id == current_)
        return;
    // Top is position 0, Bottom the column's card count: a column with 3 cards gives 3, just past
    // its last card, and an empty one gives 0 either way.
    emit picked(column->id, top_ ? 0 : int(column->cards.size()));
}

InlineMoveSheet* showInlineMoveSheet(QWidget* anchor, const QString& cardTitle, const QList<BoardColumn>& columns,
                                     const QString& currentColumnId, InlineMoveSheet::Pick pick)
{
    auto* content = new InlineMoveSheet(cardTitle, columns, currentColumnId);
    auto* sheet = new ui::BottomSheet(anchor, content, 0.6);
    QObject::connect(content, &InlineMoveSheet::picked, sheet,
                     [sheet, pick = std::move(pick)](const QString& columnId, int position) {
                         sheet->finish(false);
                         if (pick)
                             pick(columnId, position);
                     });
    return content;
}

} // namespace qm::boards
