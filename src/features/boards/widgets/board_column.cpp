/*
 * Draws one board column and runs its add-card field. setInputs() stores the data, sorts the cards
 * into shown_ and calls rebuild(), which brings the child widgets in line with inputs_, shown_,
 * adding_ and creating_. The header, the box and the page dots are not widgets but are painted in
 * paintEvent(), using the same rectangles as the layout and the hit test. Creating a card, typed
 * or recorded, is a coroutine that sets creating_ while it waits and afterwards reaches the widget
 * through a guarded pointer. The new card itself arrives through setInputs() and is then scrolled
 * into view.
 */
#include "features/boards/widgets/board_column.h"

#include "core/api_providers.h"
#include "features/boards/screens/audio_note_recorder_sheet.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/column_playlist.h"
#include "features/boards/widgets/column_audio_controls.h"
#include "features/boards/widgets/card_list_view.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/colors/hex_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::boards {

namespace {

// paintEvent() and resizeEvent() both work from these sizes, so the painted parts and the child
// widgets stay aligned.
constexpr int headerHeight = 44;
constexpr int pad = 10;
constexpr int dot = 7;
constexpr int dotGap = 6;
constexpr int bottomButtonHeight = 32;

using theme::withAlpha;

QIcon plusIcon(const QColor& color)
{
    QIcon icon;
    // Two sizes, so that the icon has enough pixels on a high-density screen as well.
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        ui::paintIcon(p, ui::Icon::add, QRectF(0, 0, size, size), color);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The add-card field's box.
class FieldBox : public QWidget {
public:
    using QWidget::QWidget;
    QColor fill;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::currentTheme().colors.outlineVariant, 1));
        p.setBrush(fill);
        // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp and
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The column's rounded box, in an opaque colour: the straight parts as
// plain rectangles (a large antialiased shape is slow to fill), the four
// rounded corners as small pieces of their own.
void fillRoundedBox(QPainter& p, const QRect& box, int radius, const QColor& color)
{
    // The radius is held to half of the shorter side, so the strips below never get a negative
    // size: a box of 20 by 100 with radius 12 uses 10.
    const int r = std::min({radius, box.width() / 2, box.height() / 2});
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    // A middle part of full height and two side strips shortened by r at both ends. They do not
    // overlap, and they leave four r by r squares for the corners.
    p.fillRect(QRect(x + r, y, w - 2 * r, h), color);
    p.fillRect(QRect(x, y + r, r, h - 2 * r), color);
    p.fillRect(QRect(x + w - r, y + r, r, h - 2 * r), color);
    const qreal left = x, top = y, right = x + w, bottom = y + h, d = 2 * r;
    // Each corner is a quarter disc: it starts on a straight edge, follows the arc clockwise for
    // 90 degrees, goes to the arc's centre and closes. One path holds all four, so they are filled
    // in a single call.
    QPainterPath corners;
    corners.moveTo(left, top + r);
    corners.arcTo(QRectF(left, top, d, d), 180, -90);
    corners.lineTo(left + r, top + r);
    corners.closeSubpath();
    corners.moveTo(right - r, top);
    corners.arcTo(QRectF(right - d, top, d, d), 90, -90);
    corners.lineTo(right - r, top + r);
    corners.closeSubpath();
    corners.moveTo(right, bottom - r);
    corners.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    corners.lineTo(right - r, bottom - r);
    corners.closeSubpath();
    corners.moveTo(left + r, bottom);
    corners.arcTo(QRectF(left, bottom - d, d, d), 270, -90);
    corners.lineTo(left + r, bottom - r);
    corners.closeSubpath();
    p.fillPath(corners, color);
}

} // namespace

// ---- rules ----

std::optional<QColor> parseColumnHex(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Text that does not give a colour yields none, and background() then uses its default.
    return sixHexDigitsColor(withoutFirstHash(*text).trimmed());
}

QString formatEstimationTotal(double hours)
{
    return formatHoursAmount(hours);
}

double totalEstimation(const QList<Card>& cards)
{
    double total = 0;
    // A card without an estimation adds nothing to the total.
    for (const Card& c : cards)
        total += c->estimation.value_or(0.0);
    return total;
}

QString formatAudioDuration(std::chrono::milliseconds duration)
{
    return audio::minutesSeconds(duration.count());
}

BoardColumnActions boardColumnActions(state::Container& container, const QString& boardId)
{
    BoardColumnActions actions;
    // The closures keep this bare pointer, so the container must outlive the actions. The board id
    // is copied, and the notifier is looked up at each call instead of being held. openCard,
    // moveCard and openColumnMenu are not filled in here.
    state::Container* c = &container;
    actions.createCard = [c, boardId](QString columnId, QString title, std::optional<QString> description) {
        return c->notifier(boardDetailProvider(boardId)).createCard(columnId, title, description);
    };
    actions.toggleHold = [c, boardId](QString columnId, QString cardId) {
        return c->notifier(boardDetailProvider(boardId)).toggleHold(columnId, cardId);
    };
    actions.recordAudioNote = [c](QWidget* context) {
        return showAudioNoteRecorderSheet(context, c->read(apiClientProvider));
    };
    return actions;
}

// ---- widget ----

BoardColumnWidget::BoardColumnWidget(QWidget* parent) : QWidget(parent)
{
    // The rounded box leaves the corners and a 1 px rim unpainted, so Qt has to paint what lies
    // beneath the widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAcceptDrops(true);
    list_ = new CardListView(this);
    connect(list_, &CardListView::cardLongPressed, this, &BoardColumnWidget::startPlatformDrag);
    listTimer_ = new QTimer(this);
    listTimer_->setInterval(int(drag::kListTick.count()));
    connect(listTimer_, &QTimer::timeout, this, &BoardColumnWidget::autoScrollList);

    empty_ = new QLabel(this);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);

    addButton_ = new QPushButton(QStringLiteral("Add card"), this);
    addButton_->setFlat(true);
    addButton_->setCursor(Qt::PointingHandCursor);
    connect(addButton_, &QPushButton::clicked, this, &BoardColumnWidget::openAddCard);

    // Made without a parent: the field goes into the list as its footer only while a card is being
    // added, and the destructor deletes it.
    auto* box = new FieldBox;
    field_ = box;
    field_->setObjectName(QStringLiteral("__add_card_field__"));
    // The title has the box's whole width on a line of its own (beside the
    // buttons a lead's name scrolled out of a column's narrow field); the
    // buttons follow on the line below, to the right.
    auto* column = new QVBoxLayout(field_);
    column->setContentsMargins(8, 6, 4, 2);
    column->setSpacing(0);
    titleField_ = new QLineEdit(field_);
    titleField_->setObjectName(QStringLiteral("add-card-title"));
    titleField_->setPlaceholderText(QStringLiteral("Card title..."));
    titleField_->setFrame(false);
    titleField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    titleField_->setMinimumHeight(titleField_->fontMetrics().height() + 8);
    column->addWidget(titleField_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    column->addLayout(row);
    micButton_ = new GlyphButton(ui::Icon::mic, QStringLiteral("Record audio note"), field_);
    submitButton_ = new GlyphButton(ui::Icon::check, QStringLiteral("Add"), field_);
    closeButton_ = new GlyphButton(ui::Icon::close, QStringLiteral("Cancel"), field_);
    for (GlyphButton* b : {micButton_, submitButton_, closeButton_}) {
        b->setFixedSize(32, 32);
        row->addWidget(b);
    }
    // Enter and the check button share one path; submitCard() itself turns away a second call
    // while the first is running.
    connect(titleField_, &QLineEdit::returnPressed, this, [this] { submitCard(); });
    ui::onEscape(titleField_, [this] { closeAddCard(); });
    connect(submitButton_, &GlyphButton::clicked, this, [this] { submitCard(); });
    connect(micButton_, &GlyphButton::clicked, this, [this] {
        if (!creating_)
            recordAudioNote();
    });
    connect(closeButton_, &GlyphButton::clicked, this, &BoardColumnWidget::closeAddCard);
    field_->hide();

    menuButton_ = new GlyphButton(ui::Icon::moreHoriz, QStringLiteral("Column menu"), this);
    menuButton_->setFixedSize(28, 28);
    connect(menuButton_, &GlyphButton::clicked, this, [this] {
        // The lower left corner of the button in screen coordinates, so that a menu can open right
        // under it.
        const QPoint at = menuButton_->mapToGlobal(menuButton_->rect().bottomLeft());
        if (actions_.openColumnMenu)
            actions_.openColumnMenu(inputs_.column, at);
        emit menuRequested(at);
    });
    audio_ = new ColumnAudioControls(this);
}

BoardColumnWidget::~BoardColumnWidget()
{
    // The field may be parented to the list's viewport; it is ours.
    list_->setFooter(nullptr);
    delete field_;
}

void BoardColumnWidget::setInputs(BoardColumnInputs inputs, BoardColumnActions actions)
{
    // Read before inputs_ is replaced, since draggingChanged() below needs the old value.
    const bool wasDragging = inputs_.isDragging;
    // The column paints its background and outline from these; new cards
    // alone repaint only the header (count, total) and the dots, the tiles
    // repainting themselves.
    const bool sameFrame = inputs_.column.sharesDataWith(inputs.column) && inputs_.isDark == inputs.isDark
                           && inputs_.isDragging == inputs.isDragging && inputs_.canEdit == inputs.canEdit;
    inputs_ = std::move(inputs);
    actions_ = std::move(actions);
    shown_ = inputs_.cards;
    // A stable sort keeps cards of equal position in the order they came. Row numbers in this
    // class count in shown_, not in inputs_.cards.
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const Card& a, const Card& b) { return a.position() < b.position(); });
    // The controls are updated before rebuild(), whose layout step places them by their current
    // width.
    audio_->setAddresses(columnAudioUrls(shown_));
    audio_->setDark(inputs_.isDark);
    audio_->setVisible(!audio_->addresses().isEmpty());
    rebuild(!sameFrame);
    draggingChanged(wasDragging);
}

QColor BoardColumnWidget::background() const
{
    // The colours are light tints; under the dark theme's cards a column
    // shows the dark tint of the same hue.
    if (const auto c = parseColumnHex(inputs_.column->backgroundColor))
        return inputs_.isDark ? theme::darkTint(*c) : *c;
    return inputs_.isDark ? QColor::fromRgb(0xFF2C2C2E) : QColor(Qt::white);
}

QColor BoardColumnWidget::foreground() const
{
    return inputs_.isDark ? QColor(Qt::white) : withAlpha(Qt::black, 0.87);
}

QString BoardColumnWidget::countText() const
{
    return QString::number(shown_.size());
}

std::optional<QString> BoardColumnWidget::estimationText() const
{
    const double total = totalEstimation(shown_);
    if (showsHoursAmount(total))
        return formatEstimationTotal(total);
    return std::nullopt;
}

// The result also serves as a flag: paintEvent() draws the lock and reserves its space just when
// there is a text.
std::optional<QString> BoardColumnWidget::lockTooltip() const
{
    if (!inputs_.column->requirement)
        return std::nullopt;
    return QStringLiteral("Para entrar aquí hay que indicar: ") + inputs_.column->requirement->label;
}

bool BoardColumnWidget::showsClosingMark() const
{
    return inputs_.column->closure;
}

// Has to run after a change of the inputs, adding_ or creating_, and can be repeated freely. With
// `repaintWhole` false only the header and the bottom strip are repainted, which is enough when
// the box itself looks the same.
void BoardColumnWidget::rebuild(bool repaintWhole)
{
    const QColor fg = foreground();
    menuButton_->setVisible(offersMenu());
    // The division asks for 0.5 with the opaque white text and about 0.57 with the black text,
    // whose own alpha is 0.87.
    menuButton_->setColor(withAlpha(fg, 0.5 / fg.alphaF()));

    // Card area.
    const bool none = shown_.isEmpty();
    // During a drag an empty column says "Drop here" even with the add field open. Otherwise an
    // open field suppresses "No cards": the field is the list's footer, and the list is hidden
    // while the label shows.
    if (none && inputs_.isDragging) {
        empty_->setText(QStringLiteral("Drop here"));
        QFont f = theme::AppTheme::font(14, 500);
        empty_->setFont(f);
        ui::setStyleSheetIfChanged(empty_, QStringLiteral("color: %1;").arg(withAlpha(fg, 0.5).name(QColor::HexArgb)));
        empty_->show();
    } else if (none && !adding_) {
        empty_->setText(QStringLiteral("No cards"));
        empty_->setFont(theme::AppTheme::font(13, 400));
        ui::setStyleSheetIfChanged(empty_, QStringLiteral("color: %1;").arg(withAlpha(fg, 0.4).name(QColor::HexArgb)));
        empty_->show();
    } else {
        empty_->hide();
    }
    list_->setVisible(!empty_->isVisible());
    // The list has its place before it lays its cards out for its width.
    resizeEvent(nullptr);

    CardTileInputs base;
    base.isDark = inputs_.isDark;
    base.projectsEnabled = inputs_.projectsEnabled;
    base.boardId = inputs_.boardId;
    base.columnId = inputs_.column->id;
    base.canEdit = inputs_.canEdit;
    base.inClosingColumn = inputs_.column->closure;
    base.columns = inputs_.columns;
    // Moving needs both the right to edit and a handler. The tile's move action below is set on
    // this same condition.
    base.canMove = inputs_.canEdit && bool(actions_.moveCard);
    base.board = inputs_.board;
    CardTileActions tileActions;
    tileActions.onTap = actions_.openCard;
    tileActions.toggleHold = actions_.toggleHold;
    if (base.canMove) {
        // A tile may call back after the column is gone or its actions have changed, so both are
        // checked again at the time of the call.
        QPointer<BoardColumnWidget> self(this);
        tileActions.onMoveToColumn = [self](const Card& card, QString target, int position) {
            if (!self || !self->actions_.moveCard)
                return;
            const auto& shown = self->shown_;
            // The row is looked up when the move happens, not when the tile is made, since shown_
            // may have been replaced in between.
            int index = 0;
            for (int i = 0; i < shown.size(); ++i)
                if (shown[i]->id == card->id)
                    index = i;
            self->actions_.moveCard(card, self->inputs_.column->id, index, target, position);
        };
    }
    list_->setCards(shown_, base, tileActions);
    list_->setLongPressEnabled(inputs_.canEdit);

    // The constructor makes field_ a FieldBox, which is what allows the static cast.
    auto* box = static_cast<FieldBox*>(field_);
    box->fill = inputs_.isDark ? theme::appDarkTheme().colors.surfaceContainerHigh : QColor(Qt::white);
    list_->setFooter(adding_ ? field_ : nullptr);
    // Shown only after setFooter(): in Qt a change of parent hides a widget, and a field without a
    // parent would open as a window of its own.
    field_->setVisible(adding_);
    micButton_->setEnabled(!creating_);
    for (GlyphButton* b : {micButton_, submitButton_, closeButton_})
        b->setColor(inputs_.isDark ? QColor(Qt::white) : withAlpha(Qt::black, 0.7));
    // Comes after the loop to override its colour, so the microphone looks greyed out while a card
    // is being created.
    micButton_->setColor(creating_ ? withAlpha(Qt::gray, 0.5)
                                   : (inputs_.isDark ? QColor(Qt::white) : withAlpha(Qt::black, 0.7)));

    addButton_->setVisible(inputs_.canEdit && !adding_);
    // plusIcon() paints two pixmaps, so the icon is made again only when the text colour has
    // changed.
    if (addIconColor_ != fg) {
        addIconColor_ = fg;
        addButton_->setIcon(plusIcon(fg));
    }
    ui::setStyleSheetIfChanged(addButton_, QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; text-align: left; }"
                                             "QPushButton:hover { background: %2; border-radius: 6px; }")
                                  .arg(fg.name(QColor::HexArgb), withAlpha(fg, 0.08).name(QColor::HexArgb)));
    resizeEvent(nullptr);
    // Runs once the list has the new cards and its final place, because scrolling to a card
    // depends on both.
    revealCreatedCard();
    if (repaintWhole) {
        update();
    } else {
        update(headerRect());
        update(bottomRect());
    }
}

// Remembers the ids already shown, so that an older card of the same title is not taken for the
// new one. If "Call" is there with id 4, only a "Call" with a different id will match.
void BoardColumnWidget::expectCreatedCard(const QString& title)
{
    ExpectedCard expected{title, {}};
    for (const Card& card : shown_)
        expected.before.insert(card->id);
    expected_ = std::move(expected);
}

// Tried on each rebuild. The expectation stays until a matching card appears, a create fails or
// another create replaces it.
void BoardColumnWidget::revealCreatedCard()
{
    if (!expected_)
        return;
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_[i]->title == expected_->title && !expected_->before.contains(shown_[i]->id)) {
            // Dropped at the first match, so later rebuilds do not scroll the list again.
            expected_.reset();
            list_->ensureCardVisible(i);
            return;
        }
    }
}

void BoardColumnWidget::openAddCard()
{
    if (adding_)
        return;
    adding_ = true;
    // The rebuild puts the field into the list, so it comes before scrolling to the footer and
    // setting the focus.
    rebuild();
    list_->ensureFooterVisible();
    titleField_->setFocus(Qt::OtherFocusReason);
    // The field is laid into the list only now; if the focus could not land
    // yet (the footer not shown), it lands once the list has placed it.
    QTimer::singleShot(0, titleField_, [field = titleField_] {
        if (field->isVisible() && !field->hasFocus())
            field->setFocus(Qt::OtherFocusReason);
    });
}

// Closing discards the typed text, unlike a failed create, which keeps it for another try.
void BoardColumnWidget::closeAddCard()
{
    titleField_->clear();
    adding_ = false;
    rebuild();
}

// While creating_ is set, neither a typed card nor a recording can be started; the rebuild also
// recolours the microphone.
void BoardColumnWidget::setCreating(bool creating)
{
    creating_ = creating;
    micButton_->setEnabled(!creating);
    rebuild();
}

void BoardColumnWidget::createdCard(const QString& confirmation)
{
    titleField_->clear();
    // Cleared before setCreating(), whose rebuild then takes the field out of the list in the same
    // pass.
    adding_ = false;
    setCreating(false);
    showSuccessSnack(this, confirmation);
}

QCoro::Task<void> BoardColumnWidget::submitCard()
{
    const QString title = titleField_->text().trimmed();
    // A blank title, a running create or a missing action ends the call without a message, and the
    // field stays as it is.
    if (title.isEmpty() || creating_ || !actions_.createCard)
        co_return;
    // The column can be destroyed while the call below is suspended, so after the co_await its
    // members are reached only through this pointer.
    QPointer<BoardColumnWidget> self(this);
    setCreating(true);
    // A copy, because setInputs() may replace actions_ during the wait while the called closure is
    // still in use.
    const auto create = actions_.createCard;
    const QString columnId = inputs_.column->id;
    // Set before the call, since the new card may arrive through setInputs() before the create
    // returns.
    expectCreatedCard(title);
    try {
        co_await create(columnId, title, std::nullopt);
    } catch (...) {
        // The field keeps its text; the notifier's failure is not shown here.
        if (self) {
            self->expected_.reset();
            self->setCreating(false);
        }
        co_return;
    }
    if (self)
        self->createdCard(QStringLiteral("Card created"));
}

// Records first and creates the card afterwards. creating_ is set only once there is a recording,
// so the column is not marked busy while the recorder is open.
QCoro::Task<void> BoardColumnWidget::recordAudioNote()
{
    if (creating_ || !actions_.recordAudioNote || !actions_.createCard)
        co_return;
    QPointer<BoardColumnWidget> self(this);
    const auto record = actions_.recordAudioNote;
    const auto create = actions_.createCard;
    std::optional<AudioNoteResult> result;
    try {
        result = co_await record(this);
    } catch (const std::exception& e) {
        if (self)
            showErrorSnack(self, QString::fromUtf8(e.what()));
        co_return;
    }
    // No result, or a column destroyed in the meantime, ends the call quietly, with the typed text
    // untouched.
    if (!result || !self)
        co_return;
    self->setCreating(true);
    // The title is read after the recording, so text typed in the field names the card; otherwise
    // the name is made from the recording's length.
    QString title = self->titleField_->text().trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Audio note · ") + formatAudioDuration(result->duration);
    // The recording travels in the card's description as an audio element that holds its address.
    const QString description = audio::audioElement(result->url);
    const QString columnId = self->inputs_.column->id;
    self->expectCreatedCard(title);
    try {
        co_await create(columnId, title, description);
    } catch (const std::exception& e) {
        if (self) {
            self->expected_.reset();
            self->setCreating(false);
            // Here the failure is shown to the user, while submitCard() leaves it unreported.
            showErrorSnack(self, QString::fromUtf8(e.what()));
        }
        co_return;
    }
    if (self)
        self->createdCard(QStringLiteral("Audio note created"));
}

void BoardColumnWidget::setColumnChoices(QList<BoardColumn> columns)
{
    inputs_.columns = std::move(columns);
    // Passes the new choices straight to the list, without a full rebuild.
    list_->setColumns(inputs_.columns);
}

void BoardColumnWidget::setPageIndex(int pageIndex)
{
    if (inputs_.pageIndex == pageIndex)
        return;
    inputs_.pageIndex = pageIndex;
    // Only the painted dots depend on the page index, so a repaint is enough and the layout stays.
    update();
}

QRect BoardColumnWidget::headerRect() const
{
    return QRect(0, 0, width(), headerHeight);
}

// One gap is added to the width because the last dot of a row needs none after it. With a width of
// 150, a row holds 156 / 13 = 12 dots, so 20 pages take 2 rows and a height of 20. At least one
// row is counted, even without pages.
int BoardColumnWidget::dotsHeight(int w) const
{
    const int perRow = std::max(1, (w + dotGap) / (dot + dotGap));
    const int rows = (std::max(1, inputs_.pageCount) + perRow - 1) / perRow;
    return rows * dot + (rows - 1) * dotGap;
}

// The one source of dot positions for painting and hit testing. Rows are centred in the bottom
// strip and each is aligned to the right. In a column 320 px wide with 20 pages, the second row
// has 8 dots and starts at x 212. `index` must lie below the page count.
QRectF BoardColumnWidget::dotRect(int index) const
{
    const QRect bottom = bottomRect();
    const int dotsW = width() / 2 - pad;
    const int perRow = std::max(1, (dotsW + dotGap) / (dot + dotGap));
    const int n = std::max(0, inputs_.pageCount);
    const int rows = (n + perRow - 1) / perRow;
    const int top = bottom.center().y() - (rows * dot + (rows - 1) * dotGap) / 2;
    const int r = index / perRow, c = index % perRow;
    const int inRow = std::min(perRow, n - r * perRow);
    const qreal dx = width() - pad - inRow * dot - (inRow - 1) * dotGap + c * (dot + dotGap);
    return QRectF(dx, top + r * (dot + dotGap), dot, dot);
}

std::optional<int> BoardColumnWidget::dotAt(QPoint point) const
{
    if (!bottomRect().contains(point))
        return std::nullopt;
    // Each 7 px dot takes taps in a square of 19 px. With dots 13 px apart these squares overlap,
    // and the lower index wins there.
    const qreal reach = dotGap / 2.0 + 3;
    for (int i = 0; i < std::max(0, inputs_.pageCount); ++i)
        if (dotRect(i).adjusted(-reach, -reach, reach, reach).contains(point))
            return i;
    return std::nullopt;
}

QRect BoardColumnWidget::bottomRect() const
{
    // The taller of button and dots, with 6 px above and below. One row of dots gives 32 + 12 =
    // 44; three rows are 33 px high and give 45.
    const int h = std::max(bottomButtonHeight, dotsHeight(width() / 2)) + 2 * 6;
    return QRect(0, height() - h, width(), h);
}

// Places all children from the current size and does not use the event, which is why rebuild() can
// call it with a null pointer.
void BoardColumnWidget::resizeEvent(QResizeEvent*)
{
    const QRect bottom = bottomRect();
    const QRect area(pad, headerHeight, width() - 2 * pad, bottom.top() - headerHeight);
    list_->setGeometry(area);
    empty_->setGeometry(area);
    addButton_->setGeometry(pad - 4, bottom.top() + (bottom.height() - bottomButtonHeight) / 2,
                            std::min(140, width() / 2), bottomButtonHeight);
    menuButton_->move(width() - pad - menuButton_->width() + 4, (headerHeight - menuButton_->height()) / 2);
    // The audio controls end left of the menu button, or at the edge when no menu is offered. The
    // button is moved first because its x is read here.
    const int audioRight = offersMenu() ? menuButton_->x() - 2 : width() - pad;
    audio_->move(audioRight - audio_->width(), (headerHeight - audio_->height()) / 2);
}

void BoardColumnWidget::paintEvent(QPaintEvent*)
{
    const theme::ColorScheme& colors = theme::currentTheme().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    fillRoundedBox(p, rect().adjusted(1, 1, -1, -1), 12, background());
    // The outline of a hovered drop target: a wide pale stroke first, set 2 px further in, and
    // then a thin strong one at the edge.
    if (inputs_.isDragging && hovering_) {
        const QColor blue(0x21, 0x96, 0xF3);
        p.setPen(QPen(withAlpha(blue, 0.25), 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
        p.setPen(QPen(withAlpha(blue, 0.6), 2));
        p.drawRoundedRect(box, 12, 12);
    }

    // Header, left to right.
    const QColor fg = foreground();
    qreal x = pad + 2;
    const qreal mid = headerHeight / 2.0;
    if (showsClosingMark()) {
        paintKeptIcon(p, ui::Icon::checkCircle, QRectF(x, mid - 8, 16, 16), colors.primary);
        x += 16 + 6;
    }
    // What follows the name, measured first so the name takes the rest.
    const QFont badgeFont = theme::AppTheme::font(11, 600);
    const QFontMetricsF bm(badgeFont);
    const QString count = countText();
    // The chip is 20 px high and at least as wide, so a single digit sits in a circle and longer
    // counts stretch it.
    const qreal countW = std::max<qreal>(20, bm.horizontalAdvance(count) + 12);
    const std::optional<QString> est = estimationText();
    // The text plus 12 px of padding and 14 px for the hourglass.
    const qreal estW = est ? bm.horizontalAdvance(*est) + 12 + 14 : 0;
    const qreal lockW = lockTooltip() ? 14 + 6 : 0;
    // isVisibleTo() tells whether the controls would show along with the column, so it does not
    // depend on the column being on screen.
    const qreal right = width() - pad - (offersMenu() ? menuButton_->width() : 0)
                        - (audio_->isVisibleTo(this) ? audio_->width() + 4 : 0);
    const QFont nameFont = theme::AppTheme::font(14, 600);
    // The name gets what the other parts leave, but never less than 20 px. At a width of 320 with
    // only a 20 px count chip, that is 310 - 12 - 20 - 12 = 266.
    const qreal nameW = std::max<qreal>(20, right - x - lockW - countW - (est ? estW + 6 : 0) - 12);
    p.setFont(nameFont);
    p.setPen(fg);
    const QString name = QFontMetricsF(nameFont).elidedText(inputs_.column->name, Qt::ElideRight, nameW);
    const qreal drawnName = QFontMetricsF(nameFont).horizontalAdvance(name);
    p.drawText(QRectF(x, 0, nameW, headerHeight), Qt::AlignVCenter | Qt::AlignLeft, name);
    // What follows is placed after the drawn text, not after the reserved width, so the chips stay
    // next to a short name.
    x += drawnName + 6;
    if (lockTooltip()) {
        paintKeptIcon(p, ui::Icon::lock, QRectF(x, mid - 7, 14, 14), withAlpha(fg, 0.7 * fg.alphaF()));
        x += lockW;
    }
    const QColor chip = withAlpha(fg, 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(chip);
    p.drawRoundedRect(QRectF(x, mid - 10, countW, 20), 10, 10);
    p.setPen(fg);
    p.setFont(badgeFont);
    p.drawText(QRectF(x, mid - 10, countW, 20), Qt::AlignCenter, count);
    x += countW + 6;
    if (est) {
        p.setPen(Qt::NoPen);
        p.setBrush(chip);
        p.drawRoundedRect(QRectF(x, mid - 10, estW, 20), 10, 10);
        paintKeptIcon(p, ui::Icon::hourglass, QRectF(x + 5, mid - 6, 12, 12), fg);
        p.setPen(fg);
        p.drawText(QRectF(x + 18, mid - 10, estW - 22, 20), Qt::AlignVCenter | Qt::AlignLeft, *est);
    }

    // Page dots at the bottom right, wrapping.
    // Shades of the column's own text colour, so the dots show on any column
    // colour (a light grey vanished on pastel columns).
    const bool whiteText = fg.lightnessF() > 0.5;
    const QColor on = withAlpha(whiteText ? QColor(Qt::white) : QColor(Qt::black), whiteText ? 0.7 : 0.6);
    const QColor off = withAlpha(whiteText ? QColor(Qt::white) : QColor(Qt::black), whiteText ? 0.24 : 0.18);
    p.setPen(Qt::NoPen);
    // A page count of zero or less draws no dots, and a page index outside the range leaves them
    // all in the pale shade.
    for (int i = 0; i < std::max(0, inputs_.pageCount); ++i) {
        p.setBrush(i == inputs_.pageIndex ? on : off);
        p.drawEllipse(dotRect(i));
    }
}

} // namespace qm::boards
