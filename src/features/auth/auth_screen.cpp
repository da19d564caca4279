/*
 * Draws the sign-in page: an e-mail step and, once the flow asks for it, a code step as the second
 * page of the same stack. User actions go through the run helpers to the notifier of
 * signInFlowProvider; its state comes back in rebuild, which sets the texts, the busy buttons and
 * the visible step. The code step is built on first need, so code_ and the widgets around it must
 * not be used before then. A full code is verified without a press of the button, and onSignedIn_
 * is called after the flow reports success.
 */
#include "features/auth/auth_screen.h"

#include "shared/widgets/app_icon.h"
#include "features/auth/sign_in_flow.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/text_label.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The error colour of the form's texts, as it reads on the theme's page
// (on the dark page this red reads under 4.5:1, so it is lightened there).
constexpr QRgb kErrorColor = 0xFFB71C1C;
// The number 6 also stands in the validator's pattern and in the text that speaks of a 6-digit
// code, so all three have to change together.
constexpr int kCodeLength = 6;
// The widest the sign-in form grows.
constexpr int kFormWidth = 400;

// The size is relative to the label's own font: with 9 points, a delta of 6 gives 15 and -1 gives
// 8. Muted text takes the palette's placeholder colour.
QLabel* textLabel(const QString& text, int pointDelta, QWidget* parent, bool muted = false)
{
    auto* label = new ui::TextLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() + pointDelta);
    label->setFont(f);
    label->setWordWrap(true);
    if (muted) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
        label->setPalette(pal);
    }
    return label;
}

QLabel* appIconLabel(int size, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setTextFormat(Qt::PlainText);
    icon->setFixedSize(size, size);
    // Drawn for the screen's pixel ratio, so the icon stays sharp on a scaled display; the scaled
    // contents then fit it to the label's box.
    icon->setPixmap(appIconPixmap(size, icon->devicePixelRatio()));
    icon->setScaledContents(true);
    return icon;
}

// Starts hidden, and a hidden widget takes no room in the layout, so the label leaves no gap
// before there is an error.
QLabel* errorLabel(QWidget* parent)
{
    auto* label = new ui::TextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Shows the error text, or hides the label when there is none. The colour is
// taken when a text is shown (the start shows none): once taken, a change of
// theme turns it with the label's palette.
void showText(QLabel* label, const std::optional<QString>& text)
{
    if (text) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, theme::readableText(kErrorColor));
        label->setPalette(pal);
    }
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

QCoro::Task<> runSend(state::Container* container, QString email)
{
    auto sending = container->notifier(signInFlowProvider).sendCode(email);
    co_await sending;
}

QCoro::Task<> runResend(state::Container* container)
{
    auto sending = container->notifier(signInFlowProvider).resendCode();
    co_await sending;
}

QCoro::Task<> runVerify(QPointer<AuthScreen> screen, state::Container* container, QString code,
                        std::function<void()> onSignedIn)
{
    auto verifying = container->notifier(signInFlowProvider).verify(code);
    const bool signedIn = co_await verifying;
    // The screen can be destroyed while the server answers; the QPointer is then null and the
    // callback is left out.
    if (signedIn && screen && onSignedIn)
        onSignedIn();
}

} // namespace

// The six code boxes; the code field itself lies over them, invisible.
// The active box shows a blinking text cursor while the field has the focus
// and a digit is still missing.
class OtpBoxes : public QWidget {
public:
    OtpBoxes(QLineEdit* field, QWidget* parent) : QWidget(parent), field_(field)
    {
        // Each box is 44 wide with 4 free on either side, a step of 52: six of them make 312 by
        // 56, and the last one starts at 264.
        setFixedSize(kCodeLength * (44 + 8), 56);
        // The field covers the whole row, so a click on any box reaches the field, which handles
        // typing, pasting and deleting itself.
        field_->setParent(this);
        field_->setGeometry(rect());
        field_->setCursor(Qt::IBeamCursor);
        const int flash = QApplication::cursorFlashTime();
        // The flash time is a full cycle, on and off, so the timer takes half: 1000 gives 500.
        // Where blinking is off (0 or less), restartCaret never starts the timer and the caret
        // stands still.
        blink_.setInterval(flash > 0 ? flash / 2 : 500);
        QObject::connect(&blink_, &QTimer::timeout, this, [this] {
            caretOn_ = !caretOn_;
            update();
        });
    }

    // Restarts the blinking (focus or text changed): the caret shows at once.
    void restartCaret()
    {
        caretOn_ = true;
        if (field_->hasFocus() && QApplication::cursorFlashTime() > 0)
            blink_.start();
        else
            blink_.stop();
        update();
    }
    bool caretShown() const { return caretOn_ && field_->hasFocus() && field_->text().size() < kCodeLength; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString text = field_->text();
        // The next empty box, or the last one when the code is complete: 3 digits give 3, and 6
        // digits give 5, not 6, which would be past the row.
        const int active = std::min<int>(int(text.size()), kCodeLength - 1);
        const bool focused = field_->hasFocus();
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() + 8);
        p.setFont(f);
        for (int i = 0; i < kCodeLength; ++i) {
            const QRectF box(i * 52 + 4, 0, 44, 56);
            const bool highlighted = focused && i == active;
            QPen pen(highlighted ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid),
                     highlighted ? 2 : 1);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // The stroke lies inside the box, on whole pixels: a line across
            // two half-lit pixels reads far fainter than its colour.
            p.drawRoundedRect(box.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2),
                              4, 4);
            if (i < text.size()) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(box, Qt::AlignCenter, text.mid(i, 1));
            } else if (i == active && caretShown()) {
                const qreal h = QFontMetricsF(f).height() * 0.8;
                p.fillRect(QRectF(box.center().x() - 1, box.center().y() - h / 2, 2, h),
                           palette().color(QPalette::WindowText));
            }
        }
    }

private:
    QLineEdit* field_;
    QTimer blink_;
    bool caretOn_ = true;
};

BusyButton::BusyButton(const QString& label, QWidget* parent) : QPushButton(label, parent), label_(label)
{
    setDefault(true);
    theme::styleButton(this, theme::ButtonKind::filled);
}

// label_ keeps the text because the button's own is emptied while it is busy. The spinner is made
// on the first busy call and afterwards only shown or hidden.
void BusyButton::setBusy(bool busy)
{
    busy_ = busy;
    setEnabled(!busy);
    setText(busy ? QString() : label_);
    if (busy && !spinner_) {
        spinner_ = new ui::ProgressCircle(20, 2, Qt::white, this);
        placeSpinner();
    }
    if (spinner_)
        spinner_->setVisible(busy);
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    if (spinner_)
        placeSpinner();
}

// The spinner is in no layout, so it is centred again by hand on each resize: 20 wide in a button
// 200 wide, it lies at 90.
void BusyButton::placeSpinner()
{
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

AuthScreen::AuthScreen(std::function<void()> onSignedIn, QWidget* parent)
    : ConsumerWidget(parent), onSignedIn_(std::move(onSignedIn))
{
    // The form keeps a desktop width, centred, however wide the window is.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 0, 24, 0);
    steps_ = new QStackedWidget(this);
    steps_->setObjectName(QStringLiteral("signInForm"));
    steps_->addWidget(buildEmailStep());
    steps_->setMaximumWidth(kFormWidth);
    steps_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretches of 1, 100 and 1 give the form nearly all the room until it reaches its 400;
    // from then on the two sides share the rest. In a page 1000 wide, 952 remain inside the
    // margins, and about 276 go to each side.
    outer->addStretch(1);
    outer->addWidget(steps_, 100);
    outer->addStretch(1);
}

QWidget* AuthScreen::buildEmailStep()
{
    auto* page = new QWidget(steps_);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(appIconLabel(72, page), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto* greeting = textLabel(QStringLiteral("Bienvenido a Quelmar"), 6, page);
    greeting->setAlignment(Qt::AlignHCenter);
    column->addWidget(greeting);
    column->addSpacing(8);
    auto* hint = textLabel(QStringLiteral("Sign in with your company email"), 1, page, true);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addSpacing(32);

    email_ = new QLineEdit(page);
    email_->setObjectName(QStringLiteral("emailField"));
    email_->setPlaceholderText(QStringLiteral("you@company.com"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    email_->addAction(ui::makeIcon(ui::Icon::mailOutline, theme::currentTheme().colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    email_->setMinimumHeight(40);
    connect(email_, &QLineEdit::returnPressed, this, [this] { sendOtp(); });
    // Reads emailError_, which is created further down, so the field's text must not be set before
    // that. Until sendOtp has shown an error, typing is not judged.
    connect(email_, &QLineEdit::textChanged, this, [this] {
        // A validation text goes once the address is corrected.
        if (emailError_->isVisible())
            showText(emailError_, validateEmail(email_->text()));
    });
    column->addWidget(email_);

    // Two labels: this one for an address that fails the check on this page, emailFailure_ for
    // what the flow reports.
    emailError_ = errorLabel(page);
    emailError_->setObjectName(QStringLiteral("emailError"));
    QFont medium = emailError_->font();
    medium.setWeight(QFont::Medium);
    emailError_->setFont(medium);
    column->addWidget(emailError_);

    emailFailure_ = errorLabel(page);
    emailFailure_->setObjectName(QStringLiteral("emailFailure"));
    column->addSpacing(8);
    column->addWidget(emailFailure_);
    column->addSpacing(16);

    send_ = new BusyButton(QStringLiteral("Send OTP Code"), page);
    send_->setObjectName(QStringLiteral("sendButton"));
    connect(send_, &QPushButton::clicked, this, [this] { sendOtp(); });
    column->addWidget(send_);
    column->addSpacing(28);

    // Muted, at full opacity: at half of it the tag read under 2.5:1.
    auto* tag = textLabel(QStringLiteral("build v1.0.2-win-3"), -1, page, true);
    tag->setAlignment(Qt::AlignHCenter);
    column->addWidget(tag);
    column->addStretch(1);
    return page;
}

void AuthScreen::ensureCodeStep()
{
    if (code_)
        return;
    // The page becomes index 1, which rebuild and showEvent count on, and is filled at once from
    // the last flow, since showOnCodeStep does nothing before it exists.
    steps_->addWidget(buildCodeStep());
    showOnCodeStep(flow_);
}

QWidget* AuthScreen::buildCodeStep()
{
    auto* page = new QWidget(steps_);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(ui::makeIcon(ui::Icon::arrowBack, theme::currentTheme().colors.onSurface));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { goBackToEmail(); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addSpacing(16);

    auto* title = textLabel(QStringLiteral("Enter Verification Code"), 6, page);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(8);
    sentTo_ = textLabel(QString(), 1, page, true);
    sentTo_->setObjectName(QStringLiteral("sentTo"));
    sentTo_->setAlignment(Qt::AlignHCenter);
    column->addWidget(sentTo_);
    column->addSpacing(32);

    code_ = new QLineEdit;
    code_->setObjectName(QStringLiteral("codeField"));
    code_->setMaxLength(kCodeLength);
    // The pattern also accepts a shorter code, so Return is signalled for it too (QLineEdit holds
    // that signal back for text its validator does not accept); verifyOtp checks the length.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), code_));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setContextMenuPolicy(Qt::NoContextMenu);
    code_->setFrame(false);
    // Fully transparent: nothing of the field is painted, not even its own
    // caret (which transparent colours leave drawn); the boxes show the code.
    auto* invisible = new QGraphicsOpacityEffect(code_);
    invisible->setOpacity(0);
    code_->setGraphicsEffect(invisible);
    boxes_ = new OtpBoxes(code_, page);
    code_->installEventFilter(this);
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
        boxes_->restartCaret();
        onOtpChanged(text);
    });
    connect(code_, &QLineEdit::returnPressed, this, [this] { verifyOtp(); });
    column->addWidget(boxes_, 0, Qt::AlignHCenter);

    codeFailure_ = errorLabel(page);
    codeFailure_->setObjectName(QStringLiteral("codeFailure"));
    codeFailure_->setAlignment(Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(codeFailure_);
    column->addSpacing(24);

    verify_ = new BusyButton(QStringLiteral("Verify Code"), page);
    verify_->setObjectName(QStringLiteral("verifyButton"));
    connect(verify_, &QPushButton::clicked, this, [this] { verifyOtp(); });
    column->addWidget(verify_);
    column->addSpacing(16);

    resend_ = new QPushButton(page);
    resend_->setObjectName(QStringLiteral("resendButton"));
    theme::styleButton(resend_, theme::ButtonKind::text);
    connect(resend_, &QPushButton::clicked, this, [this] { resend(); });
    column->addWidget(resend_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

void AuthScreen::rebuild()
{
    const SignInFlow flow = watch(signInFlowProvider);
    flow_ = flow;
    if (flow.codeStep)
        ensureCodeStep();
    showOnCodeStep(flow);
    // Index 1 exists only once ensureCodeStep has run, so this has to come after it.
    steps_->setCurrentIndex(flow.codeStep ? 1 : 0);
    send_->setBusy(flow.busy);
    // The flow has one failure text for both steps; it is shown only on the step in view, here or
    // in showOnCodeStep.
    if (flow.codeStep)
        emailFailure_->hide();
    else
        showText(emailFailure_, flow.failure);
    // Only an empty field is filled, so an address the user has begun to type is not replaced.
    if (email_->text().isEmpty() && !flow.email.isEmpty())
        email_->setText(flow.email);
    // The focus moves on the change to the code step alone. rebuild also serves other changes of
    // the flow, such as the seconds left, and would otherwise pull the focus back each time.
    if (flow.codeStep && !shownCodeStep_)
        code_->setFocus();
    shownCodeStep_ = flow.codeStep;
}

void AuthScreen::showOnCodeStep(const SignInFlow& flow)
{
    if (!code_)
        return;
    verify_->setBusy(flow.busy);
    if (flow.codeStep)
        showText(codeFailure_, flow.failure);
    else
        codeFailure_->hide();
    sentTo_->setText(QStringLiteral("We sent a 6-digit code to\n") + flow.email);
    resend_->setText(flow.secondsLeft < 1 ? QStringLiteral("Resend Code")
                                          : QStringLiteral("Resend in %1s").arg(flow.secondsLeft));
    resend_->setEnabled(flow.canResend());
}

void AuthScreen::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    // The page opens ready for typing: the focus goes to the current step's
    // field unless the user has already put it somewhere on the page.
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        (steps_->currentIndex() == 1 && code_ ? code_ : email_)->setFocus();
}

bool AuthScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The active box's border follows the code field's focus.
    if (watched == code_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        boxes_->restartCaret();
    return ConsumerWidget::eventFilter(watched, event);
}

void AuthScreen::sendOtp()
{
    const std::optional<QString> invalid = validateEmail(email_->text());
    showText(emailError_, invalid);
    state::Container* c = container();
    // Return in the field gets here even while the button is disabled, so a running send is looked
    // for here and not left to the button. The address error is shown or cleared first, whatever
    // follows.
    if (invalid || !c || c->read(signInFlowProvider).busy)
        return;
    runSend(c, email_->text());
}

void AuthScreen::resend()
{
    if (state::Container* c = container())
        runResend(c);
}

void AuthScreen::verifyOtp()
{
    state::Container* c = container();
    // Called by the button, by Return and by the sixth digit, so an incomplete code is turned away
    // here without a message.
    if (!c || !code_ || code_->text().size() != kCodeLength)
        return;
    runVerify(QPointer<AuthScreen>(this), c, code_->text(), onSignedIn_);
}

void AuthScreen::onOtpChanged(const QString& text)
{
    if (text.size() == kCodeLength)
        verifyOtp();
}

void AuthScreen::goBackToEmail()
{
    if (code_) {
        // Emptying a filled field runs onOtpChanged with 0 characters, which is not 6, so nothing
        // is verified; the next visit starts with empty boxes.
        code_->clear();
        codeFailure_->hide();
    }
    steps_->setCurrentIndex(0);
    if (state::Container* c = container())
        c->notifier(signInFlowProvider).goBackToEmail();
    email_->setFocus();
}

} // namespace qm
