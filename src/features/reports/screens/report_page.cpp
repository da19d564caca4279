/*
 * Holds the app bar and the body of the engineering pages and switches the body between its
 * states. A refresh invalidates the watched member and schedules a rebuild; the page's rebuild()
 * then calls present(), which reads retrying_ and shown_ to decide whether the body changes. So
 * each method that switches the body must also record the new state in shown_.
 */
#include "features/reports/screens/report_page.h"

#include "shared/navigation/page_navigation.h"
#include "features/email/widgets/mail_components.h"
#include "shared/theme/theme.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::reports {

ReportPage::ReportPage(const QString& title, QWidget* parent) : ConsumerWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame_ = new ui::PageFrame(title, [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    spinner_ = new ui::ProgressCircle(18, 2, QColor());
    spinner_->hide();
    // Actions keep the order they are added in: the spinner here, then the page's own buttons, and
    // refresh only in finishBar().
    frame_->addAction(spinner_);
    refresh_ = mail::makeBarButton(ui::makeIcon(ui::Icon::refresh, theme::currentTheme().colors.onSurface),
                                   QStringLiteral("Actualizar (F5)"), this);
    connect(refresh_, &QToolButton::clicked, this, &ReportPage::refresh);
    // Only buttons listed in icons_ get their icon redrawn by restyle().
    icons_.append({refresh_, ui::Icon::refresh});

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame_->setContent(scroll_);
    // The callback may outlive the page, so it holds a guarded pointer and does nothing once the
    // page is gone.
    const QPointer<ReportPage> self(this);
    ui::addRefreshShortcut(this, [self] {
        if (self)
            self->refresh();
    });
}

QToolButton* ReportPage::addBarButton(ui::Icon icon, const QString& tip)
{
    auto* b = mail::makeBarButton(ui::makeIcon(icon, theme::currentTheme().colors.onSurface), tip, this);
    frame_->addAction(b);
    icons_.append({b, icon});
    return b;
}

void ReportPage::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    ui::restyleAfterPaletteChange(this, event, restylePending_, [this] { restyle(); });
}

void ReportPage::restyle()
{
    const QColor ink = theme::currentTheme().colors.onSurface;
    for (const auto& [button, icon] : icons_)
        button->setIcon(ui::makeIcon(icon, ink));
}

void ReportPage::finishBar()
{
    frame_->addAction(refresh_);
}

// Does nothing while the page has no container.
void ReportPage::refresh()
{
    state::Container* c = container();
    if (!c)
        return;
    // Set before the rebuild, because present() reads it: after a failure there is no value, and
    // only this flag keeps the error text in place, with the spinner on, instead of the loading
    // view. present() clears it once loading ends.
    retrying_ = true;
    invalidateWatched(*c);
    scheduleRebuild();
}

void ReportPage::showList(const QList<QWidget*>& items, int spacing)
{
    list_ = ui::replaceScrollColumn(scroll_, items, QMargins(12, 8, 12, 32), spacing);
    frame_->showContent();
    shown_ = Shown::list;
}

void ReportPage::showEmpty()
{
    frame_->showEmpty();
    shown_ = Shown::empty;
}

void ReportPage::showFailure(const QString& message)
{
    const QPointer<ReportPage> self(this);
    frame_->showError(message, [self] {
        if (self)
            self->refresh();
    });
    shown_ = Shown::error;
}

void ReportPage::showLoading()
{
    frame_->showLoading();
    shown_ = Shown::loading;
}

// Refresh is disabled while the spinner runs, so the button cannot start a second fetch meanwhile.
void ReportPage::showBusy()
{
    spinner_->setVisible(busy_);
    refresh_->setEnabled(!busy_);
}

} // namespace qm::reports
