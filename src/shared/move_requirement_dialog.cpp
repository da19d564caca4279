/*
 * Asks for the value a column requires, with an optional detail, and returns both or nothing. The
 * constructor makes either a combo box or a line edit; value() reads the one that exists, and the
 * state of the move button, currentAnswer() and accept() all rest on it. askMoveRequirement()
 * opens the dialog and waits for it, and WidgetMoveRequirementPrompt offers that to the
 * moveWithRequirement() that works with a prompt.
 */
#include "shared/move_requirement_dialog.h"

#include "shared/dialog_wait.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>


namespace qm {

namespace {

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so that markup in a requirement's label is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The base class is initialised before the members, so columnName is read before the requirement
// is moved away. From then on only requirement_ may be used.
MoveRequirementDialog::MoveRequirementDialog(MoveRequirement requirement, QWidget* parent)
    : AppDialog(parent, QStringLiteral("Mover a ") + requirement.columnName), requirement_(std::move(requirement))
{

    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    auto* intro = new QLabel(QStringLiteral("Para entrar aquí hay que indicar: ") + requirement_.label, body);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    QFont small = intro->font();
    // A font sized in pixels reports -1 here and keeps its size; a 10 point font becomes 9.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.9);
    intro->setFont(small);
    form->addWidget(intro);
    form->addSpacing(12);

    const QString valueLabel = requirement_.label + QStringLiteral(" (obligatorio)");
    if (!requirement_.options.isEmpty()) {
        options_ = new QComboBox(body);
        options_->setPlaceholderText(QStringLiteral("Elige una opción…"));
        options_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        options_->setMinimumContentsLength(12);
        for (const QString& option : requirement_.options)
            options_->addItem(option);
        // Adding the first item selects it, so the choice is cleared after the loop. The
        // placeholder then shows and the user has to choose.
        options_->setCurrentIndex(-1);
        options_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Connected only after the list is filled: the index changes above would otherwise call
        // updateMoveButton() before move_ exists.
        connect(options_, &QComboBox::currentIndexChanged, this, [this] { updateMoveButton(); });
        form->addWidget(fieldLabel(valueLabel, options_, body));
        form->addWidget(options_);
    } else {
        value_ = new QLineEdit(body);
        connect(value_, &QLineEdit::textChanged, this, [this] { updateMoveButton(); });
        form->addWidget(fieldLabel(valueLabel, value_, body));
        form->addWidget(value_);
    }

    // A list of options always comes with a detail field, a typed value only when freeText is set.
    // Without the field, the answer's detail is empty.
    if (!requirement_.options.isEmpty() || requirement_.freeText) {
        form->addSpacing(12);
        detail_ = new QPlainTextEdit(body);
        detail_->setTabChangesFocus(true);
        detail_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        detail_->installEventFilter(this);
        connect(detail_->document(), &QTextDocument::contentsChanged, this, [this] { fitDetailHeight(); });
        form->addWidget(fieldLabel(QStringLiteral("Detalle (opcional)"), detail_, body));
        form->addWidget(detail_);
        fitDetailHeight();
    }
    form->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    contentLayout()->addWidget(scroll, 1);
    cancel_ = addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text);
    move_ = addAction(QStringLiteral("Mover"), theme::ButtonKind::filled);
    move_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // accept() is virtual, so the click runs this class's override, which stores the answer before
    // closing.
    connect(move_, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(360);

    // Needs both the input and move_, hence its place near the end; it disables the button while
    // there is no value.
    updateMoveButton();
    if (value_)
        value_->setFocus();
    else
        options_->setFocus();
}

QString MoveRequirementDialog::value() const
{
    if (options_)
        return options_->currentIndex() < 0 ? QString() : options_->currentText();
    return value_->text().trimmed();
}

// Typed text is trimmed, so blanks alone give no answer and "  12 " gives "12".
std::optional<MoveRequirementAnswer> MoveRequirementDialog::currentAnswer() const
{
    const QString v = value();
    if (v.isEmpty())
        return std::nullopt;
    return MoveRequirementAnswer{v, detail_ ? detail_->toPlainText().trimmed() : QString()};
}

void MoveRequirementDialog::accept()
{
    // Enter reaches here only through the enabled default button, but a
    // direct call must not close the dialog without a value either.
    answer_ = currentAnswer();
    if (!answer_)
        return;
    QDialog::accept();
}

void MoveRequirementDialog::updateMoveButton()
{
    move_->setEnabled(!value().isEmpty());
}

// The layout of a plain text edit measures its height in lines, not pixels, which is why the bound
// is 1 to 3. With five lines, a line spacing of 16, a frame of 1 and a margin of 4, the height is
// 3 * 16 + 10 = 58.
void MoveRequirementDialog::fitDetailHeight()
{
    // One line at first, growing to three; beyond that it scrolls.
    const int lines = qBound(1, int(detail_->document()->documentLayout()->documentSize().height()), 3);
    const QFontMetrics metrics(detail_->font());
    const int frame = 2 * detail_->frameWidth() + int(2 * detail_->document()->documentMargin());
    detail_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

bool MoveRequirementDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == detail_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            if (move_->isEnabled())
                accept();
            // The key is swallowed even while the button is disabled, so Ctrl+Enter does not reach
            // the editor. Enter without Ctrl passes on and starts a new line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<MoveRequirementAnswer>> askMoveRequirement(QWidget* context, MoveRequirement requirement)
{
    if (!context)
        co_return std::nullopt;
    QPointer<MoveRequirementDialog> dialog = new MoveRequirementDialog(std::move(requirement), context->window());
    const std::optional<int> code = co_await openAndWait(dialog);
    if (!code || !dialog)
        co_return std::nullopt;
    // The result code is not compared, because answer_ is filled only in accept(): a cancelled
    // dialog has none. The answer is copied before the dialog is let go.
    const std::optional<MoveRequirementAnswer> answer = dialog->answer();
    dialog->deleteLater();
    co_return answer;
}

bool WidgetMoveRequirementPrompt::stillShown() const
{
    return context_ && context_->isVisible();
}

QCoro::Task<std::optional<MoveRequirementAnswer>> WidgetMoveRequirementPrompt::ask(MoveRequirement requirement)
{
    return askMoveRequirement(context_, std::move(requirement));
}

void WidgetMoveRequirementPrompt::showRefusal(const QString& errorText)
{
    SnackBar::show(context_, errorText);
}

QCoro::Task<bool> moveWithRequirement(QWidget* context, MoveAttempt attempt)
{
    // The prompt lives in this coroutine's frame. Awaiting the inner task here, rather than
    // returning it, keeps the prompt alive until the move has ended.
    WidgetMoveRequirementPrompt prompt(context);
    co_return co_await moveWithRequirement(prompt, std::move(attempt));
}

} // namespace qm
