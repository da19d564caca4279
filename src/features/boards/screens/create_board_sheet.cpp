/*
 * Builds the form for a new board, including the round colour buttons that the column background
 * sheet uses too, and runs the creation. submit() checks the name, collects a NewBoard, marks the
 * form busy and starts runCreation(), which awaits the function supplied by the opener and then
 * reports the result. The busy flag keeps a second creation from starting meanwhile. open() puts
 * the form into a bottom sheet; without it there is no frame, and close() has nothing to finish.
 */
#include "features/boards/screens/create_board_sheet.h"

#include "features/boards/api/failure_text.h"
#include "shared/colors/hex_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

constexpr int kSwatchGap = 12;

} // namespace

// ---------------------------------------------------------------- swatch

ColorSwatch::ColorSwatch(const QString& color, QWidget* parent) : QAbstractButton(parent), color_(color)
{
    setCheckable(true);
    // Qt applies auto-exclusion among buttons with the same parent, so the swatches of one choice
    // must share theirs. It also keeps a click from unchecking the chosen one.
    setAutoExclusive(true);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A fallback for screen readers; a caller with a better name sets it afterwards, as the column
    // sheet does with "Green".
    setAccessibleName(color);
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    const QColor fill = hexColorOr(color_, QColor::fromRgba(theme::named::grey));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The inset of 1 leaves room for the focus ring below: its pen is 2 wide and centred on the
    // same edge, so it reaches 1 pixel outwards, just to the widget's border.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        p.setPen(QPen(theme::currentTheme().colors.onSurface, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The check of the chosen colour, in the black or white that reads on it.
    if (isChecked())
        ui::paintIcon(p, ui::Icon::check, QRectF((kSize - 20) / 2.0, (kSize - 20) / 2.0, 20, 20), foregroundOn(fill));
}

// ---------------------------------------------------------------- sheet

const QStringList& CreateBoardSheet::swatchColors()
{
    static const QStringList colors{
        QStringLiteral("#61BD4F"), QStringLiteral("#F2D600"), QStringLiteral("#FF9F1A"), QStringLiteral("#EB5A46"),
        QStringLiteral("#C377E0"), QStringLiteral("#0079BF"), QStringLiteral("#00C2E0"), QStringLiteral("#51E898"),
        QStringLiteral("#FF78CB"), QStringLiteral("#344563"),
    };
    return colors;
}

// Only builds the widgets and connects them. The sheet has no parent and no frame at this point;
// open() supplies the frame.
CreateBoardSheet::CreateBoardSheet(Create create, std::function<void()> afterCreated)
    : create_(std::move(create)), afterCreated_(std::move(afterCreated))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("createBoardSheet"));
    setAccessibleName(QStringLiteral("Create Board"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::l);

    layout->addWidget(ui::plainText(QStringLiteral("Create Board"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this));

    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Name *"));
    name_->setAccessibleName(QStringLiteral("Name *"));
    nameError_ = ui::plainText(QStringLiteral("Name is required"), t.font(theme::TextRole::bodySmall), t.colors.error, this);
    nameError_->hide();
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(theme::spacing::xs);
    nameBox->addWidget(name_);
    nameBox->addWidget(nameError_);
    layout->addLayout(nameBox);
    connect(name_, &QLineEdit::returnPressed, this, &CreateBoardSheet::submit);
    // The check's text goes once a name is typed.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            nameError_->hide();
    });

    description_ = new QPlainTextEdit(this);
    description_->setPlaceholderText(QStringLiteral("Description"));
    description_->setAccessibleName(QStringLiteral("Description"));
    // Tab moves on to the next control instead of typing a tab character into the description.
    description_->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(description_->font()).lineSpacing();
    // Two lines of text, 12 pixels above and below, and 2 more: a line spacing of 17 gives 34 + 24
    // + 2 = 60.
    description_->setFixedHeight(2 * lineHeight + 2 * 12 + 2);
    layout->addWidget(description_);

    layout->addWidget(ui::plainText(QStringLiteral("Color"), t.font(theme::TextRole::titleSmall), t.colors.onSurface, this));
    auto* swatchRow = new QWidget(this);
    auto* wrap = new ui::WrapLayout(swatchRow, kSwatchGap);
    for (const QString& color : swatchColors()) {
        auto* swatch = new ColorSwatch(color, swatchRow);
        wrap->addWidget(swatch);
        swatches_.push_back(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { choose(swatch); });
    }
    layout->addWidget(swatchRow);

    projects_ = new QCheckBox(QStringLiteral("Vexa Projects"), this);
    projects_->setChecked(false);
    layout->addWidget(projects_);

    createButton_ = new ui::PushButton(QStringLiteral("Create Board"), theme::ButtonKind::filled, this);
    // A child of the button that belongs to no layout, so setBusy() has to place it by hand.
    spinner_ = new ui::ProgressCircle(20, 2, Qt::white, createButton_);
    spinner_->hide();
    connect(createButton_, &QPushButton::clicked, this, &CreateBoardSheet::submit);
    layout->addWidget(createButton_);

    setTabOrder(name_, description_);
    name_->setFocus();
}

CreateBoardSheet* CreateBoardSheet::open(QWidget* anchor, Create create, std::function<void()> afterCreated)
{
    auto* sheet = new CreateBoardSheet(std::move(create), std::move(afterCreated));
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 1.0);
    // Asked for again now that the form sits in its frame; the constructor's request came before
    // it had a parent.
    sheet->name_->setFocus();
    return sheet;
}

// Hides QWidget::close(), so a call through a CreateBoardSheet pointer finishes the surrounding
// sheet instead of closing just the content.
void CreateBoardSheet::close()
{
    if (frame_)
        frame_->finish(false);
}

void CreateBoardSheet::choose(ColorSwatch* swatch)
{
    // A chosen colour can be replaced by another, not removed.
    swatch->setChecked(true);
    // This is the value submit() sends. Until a swatch is clicked it stays empty and the board is
    // created without a colour.
    chosen_ = swatch->colorText();
}

void CreateBoardSheet::setBusy(bool busy)
{
    busy_ = busy;
    createButton_->setEnabled(!busy);
    createButton_->setText(busy ? QString() : QStringLiteral("Create Board"));
    spinner_->setVisible(busy);
    // Centred from the button's size at the moment the wait begins: a button of 200 by 40 puts the
    // 20 pixel spinner at (90, 10).
    if (busy)
        spinner_->move((createButton_->width() - 20) / 2, (createButton_->height() - 20) / 2);
}

namespace {

// Runs one creation to its end. The sheet may close (or go) meanwhile; it is
// touched only while it still exists.
QCoro::Task<void> runCreation(QPointer<CreateBoardSheet> sheet, CreateBoardSheet::Create create, NewBoard input,
                              std::function<void()> afterCreated)
{
    // Kept beyond the catch block, so that success and failure are both handled after it.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sent = create(std::move(input));
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Runs even if the sheet has gone, because the board now exists and the opener needs to
        // know.
        if (afterCreated)
            afterCreated();
        if (sheet) {
            // Shown over the window, not over the sheet, which closes two steps later.
            showSuccessSnack(sheet->window(), QStringLiteral("Board created"));
            sheet->setBusy(false);
            sheet->close();
        }
        co_return;
    }
    if (sheet) {
        // The sheet stays open with everything that was typed, and the button works again for
        // another try.
        showErrorSnack(sheet, failureText(failure));
        sheet->setBusy(false);
    }
}

} // namespace

// Reached from the button and from Enter in the name field.
void CreateBoardSheet::submit()
{
    // The disabled button is not enough: Enter in the name field still arrives here during a
    // creation.
    if (busy_)
        return;
    const QString name = name_->text().trimmed();
    nameError_->setVisible(name.isEmpty());
    if (name.isEmpty()) {
        name_->setFocus();
        return;
    }
    const QString description = description_->toPlainText().trimmed();
    // The values follow the field order of NewBoard. A description of spaces only is passed as
    // none, not as an empty text.
    NewBoard input{name, description.isEmpty() ? std::nullopt : std::optional<QString>(description), chosen_,
                   projects_->isChecked()};
    // Must come before the coroutine starts. QCoro runs it at once, and if it finished without
    // suspending, its setBusy(false) would be overwritten by a later setBusy(true).
    setBusy(true);
    // The coroutine gets copies of both functions, so it can finish after the sheet has been
    // destroyed.
    runCreation(QPointer<CreateBoardSheet>(this), create_, std::move(input), afterCreated_);
}

} // namespace qm::boards
