#include "shared/widgets/focus_ring.h"

#include "shared/theme/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace qm::ui {

namespace {

const char* const kLayerName = "qmFocusRing";
// The ring lies this far outside the control: a 1-px gap, then 2 px of ring.
constexpr int kOutset = 3;
// Its layer reaches one pixel further, for the halo that keeps the ring
// apart from any background.
constexpr int kHalo = 1;

// The layer over the window that draws the ring; the mouse goes through it.
class RingLayer : public QWidget {
public:
    explicit RingLayer(QWidget* window) : QWidget(window)
    {
        setObjectName(QString::fromLatin1(kLayerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // `ring`: the ring's outer edge, in window coordinates.
    void place(const QRect& ring, int radius)
    {
        const QRect area = ring.adjusted(-kHalo, -kHalo, kHalo, kHalo);
        ring_ = QRect(ring.topLeft() - area.topLeft(), ring.size());
        radius_ = radius;
        setGeometry(area);
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& colors = theme::currentTheme().colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        // The 2-px ring's middle line, with a halo a pixel wider on each side.
        const QRectF middle = QRectF(ring_).adjusted(1, 1, -1, -1);
        const qreal r = std::max<qreal>(0, radius_ - 1);
        p.setPen(QPen(colors.surface, 4));
        p.drawRoundedRect(middle, r, r);
        p.setPen(QPen(colors.primary, 2));
        p.drawRoundedRect(middle, r, r);
    }

private:
    QRect ring_;
    int radius_ = 0;
};

const char* const kOwnFocusProperty = "qmDrawsOwnFocus";

// Text fields show their focus by their border and caret; some controls paint it.
bool marksItsOwnFocus(const QWidget* w)
{
    if (w->property(kOwnFocusProperty).toBool())
        return true;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return false;
}

bool movesInAList(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

class FocusRing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                // A page that moves the focus itself (a sheet to its first
                // field) says "Tab" too: only a pressed Tab key counts.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::ShortcutFocusReason)
                    keyboard_ = true;
                else if (reason == Qt::MouseFocusReason)
                    keyboard_ = false;
                follow(static_cast<QWidget*>(watched));
                schedule();
            }
            break;
        case QEvent::FocusOut:
            if (watched == target_)
                schedule();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (keyboard_) {
                keyboard_ = false;
                schedule();
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            // Escape closes or leaves what has the keyboard: where the focus
            // lands next (the page left behind, a page that holds the keys)
            // was not chosen with the keyboard, so no ring until it moves again.
            if (key == Qt::Key_Escape && keyboard_) {
                keyboard_ = false;
                schedule();
                break;
            }
            if (!keyboard_ && (tab || (watched == target_ && movesInAList(key)))) {
                keyboard_ = true;
                schedule();
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The control, or something around it, moved.
            if (keyboard_ && target_ && watched->isWidgetType()
                && (watched == target_ || static_cast<QWidget*>(watched)->isAncestorOf(target_)))
                schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow(QWidget* w)
    {
        if (w == target_)
            return;
        for (const auto& c : std::as_const(links_))
            disconnect(c);
        links_.clear();
        target_ = w;
        // A list's ring follows its current row and its scrolling.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (view->selectionModel())
                links_ << connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { schedule(); });
            links_ << connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
            links_ << connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
        }
    }

    void schedule()
    {
        if (scheduled_)
            return;
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            place();
        });
    }

    void place()
    {
        QWidget* w = QApplication::focusWidget();
        if (!w || !keyboard_ || !w->isVisible() || marksItsOwnFocus(w)) {
            if (layer_)
                layer_->hide();
            return;
        }
        QWidget* window = w->window();
        auto* layer = window->findChild<RingLayer*>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly);
        if (!layer)
            layer = new RingLayer(window);
        if (layer_ && layer_ != layer)
            layer_->hide();
        layer_ = layer;

        // Only a scrolling viewport around the control cuts the ring (the
        // control is cut there too); the window's edge keeps it inside.
        QRect clip = window->rect();
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                clip &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());

        QRect target(w->mapTo(window, QPoint(0, 0)), w->size());
        int radius = 8;
        bool inside = false;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->height() <= 56)
            radius = button->height() / 2 + kOutset; // pills and round icon buttons
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QModelIndex current = view->currentIndex();
            const QRect row = current.isValid() ? view->visualRect(current) & view->viewport()->rect() : QRect();
            if (!row.isEmpty()) {
                target = QRect(view->viewport()->mapTo(window, row.topLeft()), row.size());
                clip &= QRect(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size());
                radius = 6;
                inside = true; // rows touch each other and the list's edges
            }
        }
        QRect ring = target.adjusted(-kOutset, -kOutset, kOutset, kOutset);
        if (inside || !clip.adjusted(-kHalo, -kHalo, kHalo, kHalo).contains(ring))
            ring = (target & clip).adjusted(1, 1, -1, -1); // no room outside: within the control
        if (ring.width() < 8 || ring.height() < 8) {
            layer_->hide();
            return;
        }
        layer_->place(ring, std::min(radius, ring.height() / 2));
    }

    bool keyboard_ = false;
    bool scheduled_ = false;
    QPointer<QWidget> target_;
    QPointer<RingLayer> layer_;
    QList<QMetaObject::Connection> links_;
};

} // namespace

void installFocusRing()
{
    const QString name = QStringLiteral("qmFocusRingFilter");
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* ring = new FocusRing(qApp);
    ring->setObjectName(name);
    qApp->installEventFilter(ring);
}

void drawsOwnFocus(QWidget* control)
{
    if (control)
        control->setProperty(kOwnFocusProperty, true);
}

QWidget* shownFocusRing(const QWidget* window)
{
    if (!window)
        return nullptr;
    auto* layer = window->findChild<QWidget*>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly);
    return layer && layer->isVisible() ? layer : nullptr;
}

} // namespace qm::ui
