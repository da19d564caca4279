#include "features/broadcast/screens/broadcast_page.h"

#include "shared/navigation/page_navigation.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::broadcast {

BroadcastPage::BroadcastPage(const QString& objectName, const QString& title, QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(objectName);
    recolouredFor_ = theme::currentTheme().colors.surface;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(title, [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    spinner_ = new ui::ProgressCircle(18, 2, QColor());
    spinner_->hide();
    frame_->addAction(spinner_);
    refresh_ = barButton(ui::Icon::refresh, QStringLiteral("Actualizar (F5)"), frame_);
    connect(refresh_, &QToolButton::clicked, this, [this] { refresh(); });
    frame_->addAction(refresh_);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame_->setContent(scroll_);
    const QPointer<BroadcastPage> self(this);
    ui::addRefreshShortcut(this, [self] {
        if (self)
            self->refresh();
    });
}

void BroadcastPage::showFetching(bool firstFetch, bool refetching)
{
    spinner_->setVisible(refetching);
    refresh_->setEnabled(!firstFetch && !refetching);
}

void BroadcastPage::showBody(QWidget* body)
{
    const int scrolled = scroll_->verticalScrollBar()->value();
    scroll_->setWidget(body);  // deletes the previous body
    body_ = body;
    scroll_->verticalScrollBar()->setValue(scrolled);
    frame_->showContent();
    if (floating_)
        placeFloatingButton(floating_);
}

QPushButton* BroadcastPage::addFloatingButton(const QString& text, ui::Icon icon)
{
    floating_ = floatingButton(text, icon, this);
    return floating_;
}

void BroadcastPage::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    if (floating_)
        placeFloatingButton(floating_);
}

void BroadcastPage::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The app's style sheet is set after its palette and puts back the
        // palettes widgets had: recolour once the change has settled.
        QTimer::singleShot(0, this, &BroadcastPage::recolour);
    }
}

void BroadcastPage::recolour()
{
    const theme::AppTheme& t = theme::currentTheme();
    if (recolouredFor_ == t.colors.surface)
        return;
    recolouredFor_ = t.colors.surface;
    ui::setTextColor(frame_->titleLabel(), t.colors.onSurface);
    if (frame_->backButton())
        frame_->backButton()->setIcon(ui::makeIcon(ui::Icon::arrowBack, t.colors.onSurface));
    restyleChrome(this);
    scheduleRebuild();
}

} // namespace qm::broadcast
