#include "shared/media/camera_presence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

// Only a device the video driver answers for counts: files merely named like
// one, an empty folder or a missing one make no camera.
TEST(CameraPresence, NoCameraWithoutAVideoDevice)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    EXPECT_FALSE(cameraPresentIn(dev.path()));
    for (const char* name : {"video0", "video1", "videoX"}) {
        QFile node(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
        node.write("not a device");
    }
    EXPECT_FALSE(cameraPresentIn(dev.path()));
    EXPECT_FALSE(cameraPresentIn(dev.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(cameraPresent(), cameraPresentIn(QStringLiteral("/dev")));
}
