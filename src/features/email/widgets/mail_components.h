#pragma once

// Small pieces that nearly every e-mail screen uses: the sender avatar, the
// centred empty message and the label chips.

#include "core/models/email_records.h"
#include "shared/widgets/icons.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QLabel;
class QPainter;
class QToolButton;
class QVariantAnimation;

namespace qm::mail {

// How long an avatar takes to cross-fade between its initial and its check.
inline constexpr int avatarFadeMs = 150;

// Paints an avatar filling `box`: the initial in white on `color`, and the
// white check on the accent colour over it with the opacity `selected`
// (0 shows the initial, 1 the check; in between the two cross-fade).
void paintSenderAvatar(QPainter& p, const QRectF& box, const QString& initial, const QColor& color, qreal selected,
                       QFont font);

// A circle of `size`: the initial of the name in white on the colour of the
// address, or, selected, a white check on the accent colour. A change of
// selection cross-fades over `avatarFadeMs`.
class SenderAvatar : public QWidget {
    Q_OBJECT
public:
    SenderAvatar(QString name, QString address, int size, bool selected = false, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    // How far the check shows, 0 to 1: it follows `selected` over the fade.
    qreal selectedAmount() const { return amount_; }
    QString initial() const;
    QColor circleColor() const;
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_, address_;
    int size_;
    bool selected_;
    qreal amount_;
    QVariantAnimation* fade_ = nullptr;
};

// A centred empty message: a 72-px icon, 16 px below it the text.
class EmptyFolder : public QWidget {
    Q_OBJECT
public:
    EmptyFolder(ui::Icon icon, const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* text_;
};

// A one-line label of `px` pixels in `ink` that cuts its text with an
// ellipsis to its width (the whole text in its tooltip), never widening its
// row; `suffix` stays uncut at its end. With a click handler it takes the
// pointing hand and the keyboard focus, and a click, Enter or Space runs it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(QString full, int px, const QColor& ink, QWidget* parent = nullptr, QString suffix = {});
    QString full() const { return full_; }
    void setOnClick(std::function<void()> onClick);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cut();

    QString full_;
    QString suffix_;
    std::function<void()> onClick_;
};

// A plain-text label of `px` pixels in `ink`.
QLabel* makeText(const QString& text, int px, const QColor& ink, QWidget* parent = nullptr);
// A flat tool button of a top bar: a 22-px icon with its tooltip.
QToolButton* makeBarButton(const QIcon& icon, const QString& tip, QWidget* parent = nullptr);
// A one-pixel line in the divider colour.
QWidget* makeDivider(QWidget* parent = nullptr);

// A small chip: muted text on the chip fill (red on red fill for danger).
QLabel* makeLabelChip(const QString& text, bool danger = false, QWidget* parent = nullptr);
// A label's name in its swatch colour over the same colour at 14 % opacity.
QLabel* makeMailLabelChip(const EmailLabel& label, QWidget* parent = nullptr);

} // namespace qm::mail
