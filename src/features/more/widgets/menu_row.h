#pragma once

#include "shared/widgets/icons.h"

#include <QAbstractButton>

namespace qm {

// One row of a menu: a leading icon, the title, an optional subtitle and an
// optional trailing chevron. Clicked by mouse, Enter, Return or Space.
class MenuRow : public QAbstractButton {
    Q_OBJECT

public:
    MenuRow(ui::Icon icon, const QString& title, const QString& subtitle = {}, bool chevron = true,
            QWidget* parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const { return subtitle_; }
    bool hasChevron() const { return chevron_; }
    ui::Icon icon() const { return icon_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ui::Icon icon_;
    QString subtitle_;
    bool chevron_;
};

} // namespace qm
