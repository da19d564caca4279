#pragma once

// Small pieces that nearly every e-mail screen uses: the sender avatar, the
// centred empty message and the label chips.

#include "app/models/email_records.h"
#include "shared/widgets/icons.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace qm::mail {

// A circle of `size`: the initial of the name in white on the colour of the
// address, or, selected, a white check on the accent colour.
class SenderAvatar : public QWidget {
    Q_OBJECT
public:
    SenderAvatar(QString name, QString address, int size, bool selected = false, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QString initial() const;
    QColor circleColor() const;
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_, address_;
    int size_;
    bool selected_;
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
