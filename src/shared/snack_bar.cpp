/*
 * Shows messages in a bar that is created as a child of the window on first use and then reused.
 * The free functions find that bar by its object name, so nothing else keeps track of it.
 * Presenting sets text and colours, places the bar, shows it and restarts the timer; the timer or
 * an explicit hide leads to dismiss.
 */
#include "shared/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

const char* const kObjectName = "qmSnackBar";

// The bar itself: a label in a frame that follows the bottom of its window.
class SnackBar : public QFrame {
public:
    explicit SnackBar(QWidget* window) : QFrame(window), label_(new QLabel(this))
    {
        setObjectName(QString::fromLatin1(kObjectName));
        setAutoFillBackground(true);
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        label_->setWordWrap(true);
        label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label_);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { dismiss(); });
        // Lets the bar see its window's resizes; the window owns the bar as its parent.
        window->installEventFilter(this);
    }

    void present(const QString& text, SnackBarStyle style, std::chrono::milliseconds duration)
    {
        label_->setText(text);
        setProperty("snackStyle", style == SnackBarStyle::Error     ? QStringLiteral("error")
                                  : style == SnackBarStyle::Success ? QStringLiteral("success")
                                                                    : QStringLiteral("plain"));
        // Starts from the window's palette, since the bar's own was already recoloured by the
        // previous message.
        QPalette p = parentWidget()->palette();
        // Inverse colours of the window, as snack bars usually are; errors
        // and confirmations take the palette's link colours as their accent.
        QColor background = p.color(QPalette::WindowText);
        if (style == SnackBarStyle::Error)
            background = p.color(QPalette::LinkVisited);
        else if (style == SnackBarStyle::Success)
            background = p.color(QPalette::Link);
        p.setColor(QPalette::Window, background);
        // The background was read from WindowText earlier; reading it after this line would give a
        // plain bar the same colour as its text.
        p.setColor(QPalette::WindowText, p.color(QPalette::Base));
        setPalette(p);
        label_->setPalette(p);
        // Needed on each showing, because resizes are ignored while the bar is hidden.
        place();
        show();
        raise();
        // Starting a running timer restarts it, so a replacing message gets its full time.
        timer_.start(duration);
    }

    QString text() const { return isVisible() ? label_->text() : QString(); }

    void dismiss()
    {
        timer_.stop();
        hide();
        label_->clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The base call's result is returned, so the window still handles its own resize.
        if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
            place();
        return QFrame::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QWidget* window = parentWidget();
        const int margin = 16;
        // A window 1000 wide gives a bar of 560 at x 220; one 400 wide gives 368 at x 16.
        const int width = qMin(560, window->width() - 2 * margin);
        // The 32 is the layout's left and right margins of 16 together.
        label_->setMaximumWidth(width - 32);
        resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
        adjustSize();
        // adjustSize may change the width as well; this restores it and keeps the height.
        resize(width, height());
        move((window->width() - width) / 2, window->height() - height() - margin);
    }

    QLabel* label_;
    QTimer timer_;
};

// SnackBar has no Q_OBJECT, so findChild looks for a QFrame and the name justifies the cast. With
// create false, a window that has no bar yet gives null.
SnackBar* barOf(const QWidget* context, bool create)
{
    if (!context)
        return nullptr;
    QWidget* window = context->window();
    // Only SnackBar objects carry this name.
    if (auto* bar = window->findChild<QFrame*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly))
        return static_cast<SnackBar*>(bar);
    return create ? new SnackBar(window) : nullptr;
}

} // namespace

void showSnackBar(QWidget* context, const QString& text, SnackBarStyle style, std::chrono::milliseconds duration)
{
    if (auto* bar = barOf(context, true))
        bar->present(text, style, duration);
}

void hideCurrentSnackBar(QWidget* context)
{
    if (auto* bar = barOf(context, false))
        bar->dismiss();
}

QString currentSnackBarText(const QWidget* context)
{
    const auto* bar = barOf(context, false);
    return bar ? bar->text() : QString();
}

} // namespace qm
