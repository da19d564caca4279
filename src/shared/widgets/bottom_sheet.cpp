/*
 * Covers a window with a dimmed layer and a panel at its bottom edge that holds a given widget.
 * The constructor places, shows and focuses the sheet; from then on event filters on the window
 * and the panel call place() when sizes change, and the application's focusChanged signal drives
 * keepFocus(). Backdrop clicks, Escape and answerAndClose() go through finish(), which sets done_,
 * emits finished() and schedules the deletion. Until the event loop deletes it the sheet is still
 * a child of the window, so current() and keepFocus() go by done_.
 */
#include "shared/widgets/bottom_sheet.h"

#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::ui {

namespace {

constexpr int maxWidth = 640;

// The panel: rounded top corners and a grab handle.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::ColorScheme& c = theme::currentTheme().colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        // The shape reaches 28 below the panel, so its lower rounded corners are clipped away and
        // only the upper ones show.
        path.addRoundedRect(r.adjusted(0, 0, 0, 28), 28, 28);
        p.fillPath(path, c.surfaceContainerLow);
        p.setPen(Qt::NoPen);
        p.setBrush(c.onSurfaceVariant);
        p.setOpacity(0.4);
        p.drawRoundedRect(QRectF(r.center().x() - 16, 10, 32, 4), 2, 2);
    }
};

} // namespace

// The anchor must not be null, since its window becomes the parent. The layout makes the content a
// child of the panel, so it is deleted with the sheet.
BottomSheet::BottomSheet(QWidget* anchor, QWidget* content, qreal maxHeightShare)
    : QWidget(anchor->window()), window_(anchor->window()), panel_(new SheetPanel(this)), content_(content),
      maxShare_(maxHeightShare)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The sheet lies over the whole window, outside the page's tree: what it
    // holds reaches the state of the page that opened it.
    state::ProviderScope::anchor(this, anchor);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->addWidget(content_);
    window_->installEventFilter(this);
    panel_->installEventFilter(this);
    // A message shown meanwhile floats above the panel, never over its buttons.
    SnackBar::keepClearOf(panel_);
    place();
    show();
    raise();
    SnackBar::restack(this);
    content_->setFocus();
    // If the content has not taken the focus the sheet takes it, so that Escape still reaches
    // keyPressEvent().
    if (!content_->hasFocus())
        setFocus();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocus(now); });
}

BottomSheet::~BottomSheet()
{
    disconnect(focusWatch_);
}

// Leaves the focus alone when the sheet is done, the application lost the focus (null), the focus
// is inside the sheet or in another top-level window, or a newer sheet is open above this one.
void BottomSheet::keepFocus(QWidget* now)
{
    if (done_ || !now || now == this || isAncestorOf(now) || now->window() != window() || current(this) != this)
        return;
    // What lies above the sheet in the window (a message with its action, a
    // page laid over it) keeps its focus: only the window behind is closed.
    QWidget* layer = now;
    // Climbs to the ancestor that is a sibling of the sheet, as stacking can only be compared
    // among siblings: children() runs from bottom to top, so a higher index lies above. If the
    // window itself has the focus there is no such ancestor, and the focus is brought back.
    while (layer->parentWidget() && layer->parentWidget() != parentWidget())
        layer = layer->parentWidget();
    const QObjectList& stack = parentWidget()->children();
    if (layer->parentWidget() == parentWidget() && stack.indexOf(layer) > stack.indexOf(this))
        return;
    QWidget* first = nullptr;
    // The focus chain is a ring, so the walk ends when it comes round to the sheet. With no usable
    // control found, the sheet itself takes the focus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            first = w;
            break;
        }
    (first ? first : this)->setFocus(Qt::TabFocusReason);
}

BottomSheet* BottomSheet::current(QWidget* anywhere)
{
    if (!anywhere)
        return nullptr;
    const auto sheets = anywhere->window()->findChildren<BottomSheet*>(QString(), Qt::FindDirectChildrenOnly);
    // Walked from the end, where raise() puts a widget, so the topmost open sheet is found first.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (!(*it)->done_)
            return *it;
    return nullptr;
}

void BottomSheet::answerAndClose(BottomSheet* sheet, std::function<void()> answer)
{
    if (sheet)
        sheet->finish(false);
    // The timer has no context object: the answer runs even when the sheet is null or already
    // deleted, so what it captures must still be valid then.
    if (answer)
        QTimer::singleShot(0, [answer = std::move(answer)] { answer(); });
}

void BottomSheet::finish(bool dismissed)
{
    if (done_)
        return;
    // Set before the signal, so a slot that calls finish() again returns at once, and the focus
    // change caused by hide() is ignored.
    done_ = true;
    emit finished(dismissed);
    hide();
    // Deferred because finish() is also called from the sheet's own event handlers, which are
    // still running.
    deleteLater();
}

void BottomSheet::place()
{
    if (!window_)
        return;
    setGeometry(window_->rect());
    const int w = std::min(width(), maxWidth);
    const int maxH = int(height() * maxShare_);
    // totalHeightForWidth() is not positive when nothing in the layout depends on the width; the
    // size hint serves then. In a 1000 × 800 window with a share of 0.9 the limit is 720, and a
    // content height of 300 puts the panel at x 180, y 500, 640 wide.
    const int h = std::min(maxH, panel_->layout()->totalHeightForWidth(w) > 0
                                     ? panel_->layout()->totalHeightForWidth(w)
                                     : panel_->sizeHint().height());
    panel_->setGeometry((width() - w) / 2, height() - h, w, h);
}

void BottomSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor scrim = theme::currentTheme().colors.scrim;
    scrim.setAlphaF(0.32f);
    p.fillRect(rect(), scrim);
}

void BottomSheet::mousePressEvent(QMouseEvent* event)
{
    if (!panel_->geometry().contains(event->position().toPoint()))
        finish(true);
    // Accepted on the panel too, so a press never goes on to the window behind.
    event->accept();
}

void BottomSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    if (watched == panel_ && event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::ui
