#pragma once

// Small vector glyphs of the board and audio views, drawn with the painter
// so they stay sharp at any scale. Each fills the given square.

#include <QColor>
#include <QRectF>

class QPainter;

namespace qm::ui {

enum class Glyph {
    playCircle,        // filled circle with a play triangle cut out
    pauseCircle,       // filled circle with two bars cut out
    playCircleOutline,
    pauseCircleOutline,
    pause,             // two bars
    play,              // triangle
    stop,              // square
    errorOutline,
    subItemArrow,      // an arrow turning down and right
    moveToColumn,      // an arrow leaving a box
    reply,
    person,
    work,              // briefcase
    clock,
    hourglass,
    tree,              // three linked nodes
    calendar,
    timer,
    business,          // a building
    raisedHand,
    checkCircle,
    robot,
    arrowCircleRight,
    lock,
    moreHoriz,
    add,
    mic,
    check,
    close,
    shuffle,
    repeat,
    send,
    refresh,
};

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color);

} // namespace qm::ui
