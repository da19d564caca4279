#pragma once

// The small parts the broadcast pages share: the run state badge, the kind
// chip, section headings, contact rows, the tappable rows of lists and runs,
// and the run page's count cards and recipient rows.

#include "core/models/broadcast_records.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/tap_frame.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace qm::broadcast {

// A small rounded label on a tinted ground: green when done, the primary
// colour while running, red when failed, neutral while waiting or stopped.
// Painted, not styled: a page holds many of them, and a style sheet per
// widget makes a page slow to open.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, const QFont& font, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setColors(const QColor& ink, const QColor& ground, const QColor& border = {});
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor ink_, ground_, border_;
};

class RunStateBadge : public Pill {
    Q_OBJECT
public:
    explicit RunStateBadge(const QString& state, QWidget* parent = nullptr);
    StateTone tone() const { return tone_; }

private:
    StateTone tone_;
};

// A label on one line that cuts its text with an ellipsis where it is too narrow.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    OneLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QString fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString full_;
};

// The compact chip with a list's kind ("Estática", "Dinámica").
Pill* kindChip(const QString& kind, QWidget* parent);
// The page's extended floating button (an icon and a label); the page
// keeps it at its bottom right corner with placeFloatingButton.
QPushButton* floatingButton(const QString& text, ui::Icon icon, QWidget* page);
void placeFloatingButton(QWidget* button);
// Gives the page's floating and app bar buttons the current theme's colours.
void restyleChrome(QWidget* page);
// An app bar button with an icon and a tool tip.
QToolButton* barButton(ui::Icon icon, const QString& tip, QWidget* parent);

// A section heading in the medium title style.
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A thin line between the parts of a page.
QWidget* divider(QWidget* parent);

// A tappable row: an optional leading widget, a title on one line cut with
// an ellipsis, a muted subtitle, an optional trailing widget.
class TileRow : public ui::TapFrame {
    Q_OBJECT
public:
    TileRow(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent = nullptr);
    void setLeading(QWidget* leading);
    void setTrailing(QWidget* trailing);
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_, subtitle_;
    QHBoxLayout* row_;
};

// A count of the run page: the number large on top, the label small under it; 100 px wide.
class CountCard : public QFrame {
    Q_OBJECT
public:
    CountCard(const QString& label, qint64 value, QWidget* parent = nullptr);
    QString label() const { return label_; }
    qint64 value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    qint64 value_;
};

} // namespace qm::broadcast
