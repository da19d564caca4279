#pragma once

#include <QProxyStyle>

namespace qm::theme {

// The platform's style with the marks it draws in fixed shades of the
// window colour taken from the theme in force instead, at paint time, so
// they stand out in the light and the dark theme alike and follow a change
// of theme at once: the indicators of check boxes (the app's switches are
// ones) and radio buttons, an outline in the theme's outline colour when
// unticked and filled with its primary colour when ticked, and the edge of
// a styled panel (a card).
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace qm::theme
