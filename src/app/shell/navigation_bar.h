#pragma once

#include "shared/widgets/icons.h"

#include <QList>
#include <QWidget>

namespace qm {

// A bottom navigation bar: one destination per tab, each an icon over a
// label, the selected one on a tinted pill. Painted, so a rebuild costs no
// child widgets. Keyboard: Left and Right move the focus between tabs,
// Enter or Space chooses the focused one.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    struct Destination {
        QString label;
        ui::Icon icon;
        ui::Icon selectedIcon;
        int badge = 0;  // shown from 1 up, in decimal, uncapped
    };

    static constexpr int barHeight = 80;

    explicit NavigationBar(QWidget* parent = nullptr);

    void setDestinations(const QList<Destination>& destinations, int selected);
    const QList<Destination>& destinations() const { return destinations_; }
    int selected() const { return selected_; }
    QStringList labels() const;
    // The text a tab's badge shows; empty without one.
    QString badgeText(int tab) const;
    QRect tabRect(int tab) const;

    QSize sizeHint() const override { return {360, barHeight}; }

signals:
    // The tab at this position was chosen (also the one already selected).
    void tabChosen(int tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int tabAt(const QPoint& pos) const;

    QList<Destination> destinations_;
    int selected_ = 0;
    int focused_ = 0;
};

} // namespace qm
