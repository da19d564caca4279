// On the real display: what the X server shows while a card is dragged.
#include "smoke.h"

#include "features/boards/widgets/card_tile.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace qm::smoke {
namespace {

// The window the platform shows the drag's picture in.
QWindow* dragWindow()
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->inherits("QShapedPixmapWindow"))
            return w;
    return nullptr;
}

// The share of the picture's pixels that the frame shows as they are.
double shownShare(const QImage& frame, const QImage& picture)
{
    if (frame.size() != picture.size() || frame.isNull())
        return 0;
    const QImage a = frame.convertToFormat(QImage::Format_RGB32);
    const QImage b = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            same += qAlpha(q) == 255 && qAbs(qRed(p) - qRed(q)) <= 8 && qAbs(qGreen(p) - qGreen(q)) <= 8 &&
                    qAbs(qBlue(p) - qBlue(q)) <= 8;
        }
    return double(same) / (qint64(a.width()) * a.height());
}

// Xvfb runs no compositing manager, as many desktops: the drag window cannot
// be see-through there, and whatever of it the card's picture left
// transparent was filled with the palette's base colour, a white box round
// the card (a dark one in the dark look). What the X server shows in the drag
// window, once it is drawn, is the picture the drag was given, whole.
TEST(BoardOnScreen, ADraggedCardShowsOnlyItsTileFromTheFirstFrame)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : allSettings()) {
        if (setting.width < 1000)
            continue;
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
        boards::BoardCardTile* tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (tile = seen<boards::BoardCardTile>(s.window())); }, 10000));
        QTest::qWait(400);
        QWidget* window = s.window();
        // A press on a bare part of the tile picks it up (its chips and
        // buttons take their own presses).
        QPoint inTile(tile->width() / 2, 12);
        while (inTile.y() < tile->height() - 4 && tile->childAt(inTile))
            inTile.ry() += 2;
        ASSERT_EQ(tile->childAt(inTile), nullptr) << "no bare part of the tile to press";
        const QPoint at = tile->mapTo(window, inTile);

        // Every few milliseconds of the drag's own event loop: what the X
        // server shows where the drag window is; then a move, and Escape
        // ends the drag.
        std::vector<QImage> frames;
        QImage picture;
        int ticks = 0;
        auto poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        QObject::connect(poll.get(), &QTimer::timeout, [&] {
            QWindow* w = dragWindow();
            if (!w || !w->isExposed())
                return;
            if (picture.isNull())
                if (auto* drag = window->findChild<QDrag*>())
                    picture = drag->pixmap().toImage();
            const QRect r = w->geometry();
            frames.push_back(w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage());
            ++ticks;
            if (ticks == 4)
                QTest::mouseMove(window->windowHandle(), at + QPoint(60, 40));
            if (ticks == 12)
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        });
        poll->start();
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 12 && !dragWindow(); }, 5000)) << "the drag did not start and end";
        poll->stop();
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_FALSE(frames.empty()) << "no drag window was shown";
        ASSERT_FALSE(picture.isNull());
        for (size_t i = 0; i < frames.size(); ++i) {
            const QString shot = keepShot(frames[i], QStringLiteral("card_drag_%1_%2").arg(setting.name()).arg(i));
            EXPECT_GE(shownShare(frames[i], picture), 0.97) << "frame " << i << ": " << shot.toStdString();
        }
    }
}

} // namespace
} // namespace qm::smoke
