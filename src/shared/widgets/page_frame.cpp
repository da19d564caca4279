/*
 * Builds an app bar over a stack of pages and switches which page of the stack is visible. The
 * loading page is made in the constructor and shows first, the empty and content pages come from
 * the caller, and a new error page is made for each failure. Switching to the empty or content
 * page before it has been given leaves the current page in place.
 */
#include "shared/widgets/page_frame.h"

#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::ui {

PageFrame::PageFrame(const QString& title, std::function<void()> onBack, QWidget* parent) : QWidget(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(theme::spacing::s, theme::spacing::s, theme::spacing::l, theme::spacing::s);
    bar->setSpacing(theme::spacing::s);
    if (onBack) {
        back_ = new QToolButton(this);
        back_->setIcon(makeIcon(Icon::arrowBack, t.colors.onSurface));
        back_->setIconSize(QSize(24, 24));
        back_->setAutoRaise(true);
        back_->setToolTip(QStringLiteral("Back"));
        back_->setAccessibleName(QStringLiteral("Back"));
        connect(back_, &QToolButton::clicked, this, [onBack] { onBack(); });
        bar->addWidget(back_);
    } else {
        bar->addSpacing(theme::spacing::s);
    }
    title_ = plainText(title, t.font(theme::TextRole::titleLarge), t.colors.onSurface, this);
    // The stretch gives the title all the spare width, which pushes the actions to the far end of
    // the bar.
    bar->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(theme::spacing::s);
    bar->addLayout(actions_);
    layout->addLayout(bar);

    body_ = new QStackedWidget(this);
    layout->addWidget(body_, 1);
    loading_ = new LoadingIndicator(body_);
    body_->addWidget(loading_);
    body_->setCurrentWidget(loading_);
}

void PageFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The arrow's icon is drawn in a colour passed in when it is made, so it has to be made again
    // rather than just repainted.
    restyleAfterPaletteChange(this, event, restylePending_, [this] {
        const theme::AppTheme& t = theme::currentTheme();
        setTextColor(title_, t.colors.onSurface);
        if (back_)
            back_->setIcon(makeIcon(Icon::arrowBack, t.colors.onSurface));
    });
}

void PageFrame::addAction(QWidget* action)
{
    action->setParent(this);
    actions_->addWidget(action);
}

void PageFrame::setSubheader(QWidget* subheader)
{
    subheader->setParent(this);
    // The app bar is item 0 and the body item 1, so inserting at 1 lands between them. A second
    // subheader would go above the first. The cast relies on the constructor having installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, subheader);
}

void PageFrame::setEmptyView(QWidget* empty)
{
    empty_ = empty;
    body_->addWidget(empty);
}

void PageFrame::setContent(QWidget* content)
{
    content_ = content;
    // The stack takes over as parent. The visible page does not change, since the loading page is
    // already in the stack; showContent() makes the switch.
    body_->addWidget(content);
}

void PageFrame::showLoading()
{
    body_->setCurrentWidget(loading_);
}

void PageFrame::showError(const QString& message, std::function<void()> retry)
{
    // The old view stays in the stack until the new one is current, so no other page shows in
    // between.
    ErrorRetry* previous = error_;
    error_ = new ErrorRetry(message, std::move(retry), body_);
    body_->addWidget(error_);
    body_->setCurrentWidget(error_);
    if (previous) {
        body_->removeWidget(previous);
        // Deleted on a later turn of the event loop, so a call that comes from the old view's own
        // retry does not destroy it while its handler is still running.
        previous->deleteLater();
    }
}

void PageFrame::showEmpty()
{
    if (empty_)
        body_->setCurrentWidget(empty_);
}

void PageFrame::showContent()
{
    if (content_)
        body_->setCurrentWidget(content_);
}

void PageFrame::addBody(QWidget* body)
{
    body_->addWidget(body);
}

void PageFrame::showBody(QWidget* body)
{
    // The widget must already be in the stack, through addBody() or one of the setters;
    // QStackedWidget does not switch to a widget it does not hold.
    body_->setCurrentWidget(body);
}

QWidget* PageFrame::currentBody() const
{
    return body_->currentWidget();
}

QWidget* appBarTextButton(const QString& text, std::function<void()> onClick, QWidget* parent)
{
    auto* button = new PushButton(text, theme::ButtonKind::text, parent);
    QObject::connect(button, &QPushButton::clicked, button, [onClick] { onClick(); });
    return button;
}

QToolButton* appBarIconButton(Icon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(makeIcon(icon, theme::currentTheme().colors.onSurface));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace qm::ui
