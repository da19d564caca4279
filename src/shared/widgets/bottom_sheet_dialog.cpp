/*
 * Shows a frameless dialog as a panel at the bottom edge of its parent's window. A dialog is a
 * top-level window that does not follow its host, so an event filter on the host calls place()
 * again whenever that window moves or resizes. The window is translucent, which makes the panel
 * drawn in paintEvent() its only background.
 */
#include "shared/widgets/bottom_sheet_dialog.h"

#include "shared/theme/theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kCorner = 28;

// The grey bar at the top of a sheet.
class DragHandle : public QWidget {
public:
    explicit DragHandle(QWidget* parent) : QWidget(parent) { setFixedSize(40, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(theme::named::grey));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

} // namespace

BottomSheetDialog::BottomSheetDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::WindowModal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(theme::spacing::l);
    outer->addWidget(new DragHandle(this), 0, Qt::AlignHCenter);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(theme::spacing::l);
    outer->addLayout(content_);
    if (parent && parent->window())
        parent->window()->installEventFilter(this);
}

void BottomSheetDialog::open()
{
    place();
    QDialog::open();
    // Placed once more because showing polishes the widgets and activates the layout, which can
    // change the size hint; the first call keeps it from appearing elsewhere.
    place();
}

void BottomSheetDialog::place()
{
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent there is no window to sit in, and the geometry is left as it is.
    if (!host)
        return;
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    const int width = std::min(area.width(), kMaxWidth);
    const int height = std::min(area.height(), std::max(sizeHint().height(), minimumSizeHint().height()));
    // QRect::bottom() is top + height - 1, hence the + 1. For a 1000 × 800 host at (100, 50), a
    // sheet 300 high gets left 280, top 550 and width 640.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
}

bool BottomSheetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QDialog::eventFilter(watched, event);
}

void BottomSheetDialog::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r(rect());
    path.addRoundedRect(r.adjusted(0, 0, 0, kCorner), kCorner, kCorner);
    p.fillPath(path, t.colors.surfaceContainerLow);
}

} // namespace qm
