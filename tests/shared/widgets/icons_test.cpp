#include "shared/widgets/icons.h"
#include "shared/widgets/app_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using qm::ui::Icon;

// Paints `icon` into a 16 px square in the middle of a 32 px image and returns
// the image.
QImage painted(Icon icon, qreal dpr)
{
    QImage img(QSize(32, 32) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    qm::ui::paintIcon(p, icon, QRectF(8, 8, 16, 16), Qt::black);
    return img;
}

// Every icon draws something, and only inside its square, at plain and
// doubled device pixel ratios.
TEST(Icons, EveryIconPaintsInsideItsSquare)
{
    for (qreal dpr : {1.0, 2.0}) {
        for (int i = 0; i <= int(Icon::darkMode); ++i) {
            const QImage img = painted(Icon(i), dpr);
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    if (qAlpha(img.pixel(x, y)) == 0)
                        continue;
                    const bool in = x >= 8 * dpr && x < 24 * dpr && y >= 8 * dpr && y < 24 * dpr;
                    ++(in ? inside : outside);
                }
            EXPECT_GT(inside, 0) << "icon " << i << " at dpr " << dpr;
            EXPECT_EQ(outside, 0) << "icon " << i << " at dpr " << dpr;
        }
    }
}

} // namespace

// The decoded icon is let go once the start is over; a later screen draws it
// all the same.
TEST(AppIcon, IsDrawnAgainAfterItsSourceWasLetGo)
{
    const QImage first = qm::appIconPixmap(64, 1).toImage();
    ASSERT_FALSE(first.isNull());
    qm::releaseAppIconSource();
    EXPECT_EQ(qm::appIconPixmap(64, 1).toImage(), first);
}
