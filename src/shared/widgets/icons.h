#pragma once

#include "shared/theme/theme.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace qm::ui {

// The application's own icons, painted as vectors straight onto the device so
// they stay sharp at any scale and device pixel ratio. Each fills the given
// square.
enum class Icon {
    errorOutline,
    warning,           // a triangle with an exclamation mark cut out
    calendar,
    timer,
    check,
    verified,
    cloudOff,
    inbox,
    search,
    house,
    chatBubble,
    mailOutline,
    mailFilled,
    bell,
    menu,
    dashboard,
    add,
    clear,
    arrowBack,
    refresh,
    playCircle,        // filled circle with a play triangle cut out
    pauseCircle,       // filled circle with two bars cut out
    playCircleOutline,
    pauseCircleOutline,
    pause,             // two bars
    play,              // triangle
    stop,              // square
    subItemArrow,      // an arrow turning down and right
    moveToColumn,      // an arrow leaving a box
    reply,
    attachment,        // a paper clip
    photo,             // a framed landscape
    videocam,          // a film camera
    headphones,
    insertDriveFile,   // a sheet with a folded corner
    emojiEmotions,     // a smiling face
    block,             // a circle struck through
    doneAll,           // two checks
    download,          // an arrow down onto a tray
    brokenImage,       // a picture torn in two
    iosShare,          // an arrow up out of a box
    person,
    work,              // briefcase
    clock,
    hourglass,
    tree,              // three linked nodes
    business,          // a building
    raisedHand,
    checkCircle,
    robot,
    arrowCircleRight,
    lock,
    moreHoriz,
    mic,
    close,
    shuffle,
    repeat,
    send,
    atSign,
    personAdd,
    phone,
    phoneSettings,     // a handset with a gear
    campaign,          // a loudspeaker
    people,
    calendarMonth,
    adminPanel,        // a shield with a person
    adsClick,          // a pointer clicking in rings
    key,
    keyOff,            // a key struck through
    eventAvailable,    // a calendar with a check
    workspaces,        // three circles
    logout,
    chevronRight,
    circleOutline,
    label,
    edit,              // a pencil
    deleteOutline,     // a bin
    brightnessAuto,    // a half-filled sun
    lightMode,         // a sun
    darkMode,          // a moon
    filterList,        // three bars, each shorter than the one above
    storefront,        // a shop with an awning
    arrowUpward,
    viewColumn,        // three columns side by side
    groups,            // two people
    history,           // a clock with an arrow running back round it
    photoLibrary,      // a picture of hills over a second frame
    camera,
    contentCopy,       // two sheets, one over the other
    visibilityOff,     // an eye struck through
    notificationsOff,  // a bell struck through
    notificationsActive, // a bell with two ringing strokes
    archive,           // a box with a lid
    filterOff,         // the filter bars struck through
    searchOff,         // the magnifier struck through
    link,              // two chain links
    document,          // a sheet with a folded corner and lines
    downloading,       // an arrow into a tray, dashed
    arrowDropDown,     // a small filled triangle pointing down
    share,             // three dots joined by two lines
    infoOutline,       // an "i" in a circle
    lockClock,         // a padlock with a small clock at its corner
    forward,           // the reply arrow mirrored left to right
    replyAll,          // the reply arrow with a second head
    swapHoriz,         // two arrows, one left and one right
    showChart,         // a rising line over an axis
    accountBalance,    // a bank: a roof over columns
    chevronLeft,
    eventBusy,         // a calendar with a cross
    today,             // a calendar with one day marked
    linkOff,           // two chain links struck through
    filterAlt,         // a filled funnel
    filterAltOutline,  // the funnel's outline
    removeCircleOutline, // a minus in a ring
    menuBook,          // an open book
    explore,           // a compass: a needle in a ring
    openInNew,         // an arrow leaving a box at its top right corner
    arrowForward,      // an arrow pointing right
};

void paintIcon(QPainter& painter, Icon icon, const QRectF& rect, const QColor& color);
// A QIcon of one of them (for buttons and tabs), drawn at every requested size.
QIcon makeIcon(Icon icon, const QColor& color);

// Shows one icon at a fixed size in a colour (a colour of one of the theme's
// roles follows a change of theme); or any QIcon.
class IconView : public QWidget {
    Q_OBJECT

public:
    IconView(Icon icon, int size, QColor color, QWidget* parent = nullptr);
    IconView(QIcon icon, int size, QWidget* parent = nullptr);

    Icon icon() const { return icon_; }
    QColor color() const;
    void setColor(const QColor& color);
    void setIcon(Icon icon);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_ = Icon::inbox;
    QIcon qicon_;
    int size_;
    QColor color_;
    // The theme's role of color_, taken again at each paint; none for a fixed colour.
    theme::ColorRole role_ = nullptr;
};

} // namespace qm::ui
