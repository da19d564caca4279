/*
 * Holds the boards list: a model over the boards, the delegate that draws each as a card, and the
 * view that opens one. The delegate takes its Board straight from BoardListModel::boardAt, so over
 * any other model it paints nothing and falls back to the default size hint. sizeHint and paint
 * both get their line heights from linesFor, and both allow for the extra space of the last row,
 * so a change to one must be matched in the other. The click test uses the same cardRect as the
 * painting, so a click opens a board just where its card is drawn. Enter and clicks meet in
 * requestOpen, which emits the id.
 */
#include "features/boards/widgets/board_list.h"

#include "shared/colors/hex_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm::boards {

namespace {

constexpr QRgb kWhatsappMark = 0xFF43A047;
constexpr int kChatIconSize = 15;
constexpr int kRadius = 12;
constexpr int kPadX = 16;

QFont nameFont()
{
    QFont f = theme::currentTheme().font(theme::TextRole::titleMedium);
    f.setWeight(QFont::Bold);
    return f;
}
QFont descriptionFont() { return theme::currentTheme().font(theme::TextRole::bodySmall); }
QFont countFont()
{
    // Only the size is replaced; family and weight stay those of the theme's small text.
    QFont f = theme::currentTheme().font(theme::TextRole::bodySmall);
    f.setPixelSize(11);
    return f;
}

// An empty description counts as none. Code that dereferences the description relies on this test
// having passed first.
bool hasDescription(const Board& b) { return b->description && !b->description->isEmpty(); }

// The card's inner layout, shared by the size and the painting.
struct CardLines {
    int padY;
    int nameHeight;
    int descriptionHeight;  // 0 without a description
    int countHeight;        // 0 without a count line, else 2 above it included
    int height() const { return padY + nameHeight + descriptionHeight + countHeight + padY; }
};

// Adds up the card from font heights alone, so it needs no painter. With a name 20 high, a
// description 16 and a count 14, the height is 12 + 20 + 16 + (2 + 14) + 12 = 76; with the name
// alone it is 8 + 20 + 8 = 36.
CardLines linesFor(const Board& b)
{
    CardLines l{};
    l.padY = hasDescription(b) ? 12 : 8;
    l.nameHeight = QFontMetrics(nameFont()).height();
    l.descriptionHeight = hasDescription(b) ? QFontMetrics(descriptionFont()).height() : 0;
    // Asks the same function that supplies the painted text, so space is kept exactly when there
    // is a count to draw.
    l.countHeight = columnCountText(b->columnCount).isEmpty() ? 0 : 2 + QFontMetrics(countFont()).height();
    return l;
}

bool isLastRow(const QModelIndex& index)
{
    return index.row() == index.model()->rowCount() - 1;
}

} // namespace

QList<Board> filterBoards(const QList<Board>& boards, const QString& query)
{
    // QList shares its data until one side changes it, so handing back the whole list copies no
    // boards.
    if (query.isEmpty())
        return boards;
    const QString needle = query.toLower();
    QList<Board> out;
    for (const auto& b : boards)
        if (b->name.toLower().contains(needle))
            out.append(b);
    return out;
}

QString columnCountText(const std::optional<qint64>& count)
{
    // A negative count gives no text either. The empty result is what makes linesFor and the
    // accessible description leave the count out.
    if (!count || *count <= 0)
        return {};
    return QString::number(*count) + QStringLiteral(" columna") + (*count == 1 ? QString() : QStringLiteral("s"));
}

// ---------------------------------------------------------------- model

void BoardListModel::setBoards(QList<Board> boards)
{
    // The reset makes attached views forget their current index and selection. Pointers obtained
    // from boardAt before this call must not be used after it.
    beginResetModel();
    boards_ = std::move(boards);
    endResetModel();
}

// Points into boards_, so the result holds only until the next setBoards. An invalid index or a
// row out of range gives null, which callers must check.
const Board* BoardListModel::boardAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= boards_.size())
        return nullptr;
    return &boards_[index.row()];
}

// Searches from the top: the first match wins, and an unknown id gives -1.
int BoardListModel::rowOf(const QString& boardId) const
{
    for (qsizetype i = 0; i < boards_.size(); ++i)
        if (boards_[i]->id == boardId)
            return int(i);
    return -1;
}

int BoardListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a board and has no children.
    return parent.isValid() ? 0 : int(boards_.size());
}

QVariant BoardListModel::data(const QModelIndex& index, int role) const
{
    const Board* b = boardAt(index);
    if (!b)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return (*b)->name;
    // Joins what the card shows below the name. A description "Ventas" with three columns reads
    // "Ventas, 3 columnas"; with neither part the text is empty.
    case Qt::AccessibleDescriptionRole: {
        QStringList parts;
        if (hasDescription(*b))
            parts << *(*b)->description;
        if (const QString count = columnCountText((*b)->columnCount); !count.isEmpty())
            parts << count;
        return parts.join(QStringLiteral(", "));
    }
    case BoardIdRole:
        return (*b)->id;
    default:
        return {};
    }
}

// ---------------------------------------------------------------- delegate

QColor BoardCardDelegate::barColor(const Board& board)
{
    const theme::AppTheme& t = theme::currentTheme();
    if (!board->color)
        return t.colors.primary;
    return hexColorOr(board->color, QColor::fromRgba(theme::named::grey));
}

// Undoes what sizeHint added around the card. With margins of 4 above and below, a last row 156
// high leaves 156 - 8 - 80 = 68 for the card, while any other row loses only the 8.
QRect BoardCardDelegate::cardRect(const QRect& row, const QModelIndex& index)
{
    const QMargins m = theme::AppTheme::cardMargins;
    QRect r = row.marginsRemoved(m);
    if (isLastRow(index))
        r.setBottom(r.bottom() - kBottomSpace);
    return r;
}

QSize BoardCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const BoardListModel*>(index.model());
    const Board* b = model ? model->boardAt(index) : nullptr;
    if (!b)
        return QStyledItemDelegate::sizeHint(option, index);
    const QMargins m = theme::AppTheme::cardMargins;
    const int height = linesFor(*b).height() + m.top() + m.bottom() + (isLastRow(index) ? kBottomSpace : 0);
    // Before the view has given the row a width, 320 stands in for it; the height does not depend
    // on the width, as no text wraps.
    return {option.rect.width() > 0 ? option.rect.width() : 320, height};
}

void BoardCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const BoardListModel*>(index.model());
    const Board* b = model ? model->boardAt(index) : nullptr;
    if (!b)
        return;
    const theme::AppTheme& t = theme::currentTheme();
    const QRect card = cardRect(option.rect, index);
    const CardLines lines = linesFor(*b);

    // The view uses one painter for its rows, so pen, brush, font and clip are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // A raised card: a soft shadow under a rounded surface.
    QColor shadow = t.colors.shadow;
    shadow.setAlphaF(0.18f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(shadow);
    // The shadow is the card's own shape moved down by 1 pixel; the surface filled over it leaves
    // just the lower edge showing.
    painter->drawRoundedRect(QRectF(card).translated(0, 1), kRadius, kRadius);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kRadius, kRadius);
    painter->fillPath(shape, t.colors.surfaceContainerLow);
    if (option.state & QStyle::State_MouseOver) {
        QColor hover = t.colors.onSurface;
        hover.setAlphaF(0.06f);
        painter->fillPath(shape, hover);
    }

    // The bar is a plain rectangle; the clip gives its left corners the card's rounding.
    painter->setClipPath(shape);
    painter->fillRect(QRect(card.left(), card.top(), kBarWidth, card.height()), barColor(*b));
    painter->setClipping(false);

    const int left = card.left() + kBarWidth + kPadX;
    const int right = card.right() - kPadX;
    int y = card.top() + lines.padY;

    // Name, cut with an ellipsis, and the chat mark after it.
    const QFont name = nameFont();
    const QFontMetrics nameMetrics(name);
    // The mark's room is taken off before the name is cut, so a long name cannot push the mark
    // out. With 200 pixels between the edges, the name gets 200 - 19 = 181.
    const int markSpace = (*b)->hasWhatsapp ? 4 + kChatIconSize : 0;
    const QString shownName = nameMetrics.elidedText((*b)->name, Qt::ElideRight, std::max(0, right - left - markSpace));
    painter->setFont(name);
    painter->setPen(t.colors.onSurface);
    painter->drawText(QRect(left, y, right - left - markSpace, lines.nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      shownName);
    if ((*b)->hasWhatsapp) {
        // Measured from the text as shown, after any cut, so the mark sits right behind a short
        // name too.
        const int x = left + nameMetrics.horizontalAdvance(shownName) + 4;
        ui::paintIcon(*painter, ui::Icon::chatBubble,
                      QRectF(x, y + (lines.nameHeight - kChatIconSize) / 2.0, kChatIconSize, kChatIconSize),
                      QColor::fromRgba(kWhatsappMark));
    }
    y += lines.nameHeight;

    // A height above 0 implies that hasDescription held, which makes the dereference below valid.
    if (lines.descriptionHeight > 0) {
        const QFont font = descriptionFont();
        painter->setFont(font);
        painter->setPen(t.colors.onSurface);
        painter->drawText(QRect(left, y, right - left, lines.descriptionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(*(*b)->description, Qt::ElideRight, right - left));
        y += lines.descriptionHeight;
    }
    if (lines.countHeight > 0) {
        painter->setFont(countFont());
        painter->setPen(t.colors.onSurfaceVariant);
        // Takes back the 2 pixels that linesFor included above the count.
        painter->drawText(QRect(left, y + 2, right - left, lines.countHeight - 2), Qt::AlignLeft | Qt::AlignVCenter,
                          columnCountText((*b)->columnCount));
    }

    // The keyboard's place: an outline around the current card while the list has focus.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected)) {
        // A pen 2 wide is drawn half on each side of its path; moving the path in by 1 keeps the
        // outline inside the card.
        painter->setPen(QPen(t.colors.primary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    painter->restore();
}

// ---------------------------------------------------------------- view

BoardListView::BoardListView(QWidget* parent) : QListView(parent)
{
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new BoardCardDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Heights differ between rows, by description, count and last place, so the view must ask for
    // each one.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setAccessibleName(QStringLiteral("Boards"));
    viewport()->setAutoFillBackground(false);
}

void BoardListView::requestOpen(const QModelIndex& index)
{
    // An invalid index yields a null string here, and a board without an id opens nothing either.
    const QString id = index.data(BoardListModel::BoardIdRole).toString();
    if (index.isValid() && !id.isNull())
        emit openRequested(id);
}

void BoardListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // With no current board this emits nothing, yet the key still counts as handled and does
        // not reach the base class.
        requestOpen(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void BoardListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class settles its press and selection state before openRequested goes out.
    QListView::mouseReleaseEvent(event);
    // The free space under the last card opens nothing.
    if (event->button() == Qt::LeftButton && index.isValid()
        && BoardCardDelegate::cardRect(visualRect(index), index).contains(event->position().toPoint()))
        requestOpen(index);
}

// setCurrentIndex also selects the row, and paint draws its outline only for a selected row. It
// runs before the base class handles the focus; a current board that already exists is kept.
void BoardListView::focusInEvent(QFocusEvent* event)
{
    // Arriving by keyboard, the first board becomes current.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    QListView::focusInEvent(event);
}

} // namespace qm::boards
