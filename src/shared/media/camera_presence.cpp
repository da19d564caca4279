#include "shared/media/camera_presence.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace qm {

namespace {

#if defined(Q_OS_LINUX)
// A device node the video driver answers for, able to capture frames. A
// camera also shows nodes that only carry metadata: those do not count.
bool capturesVideo(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability caps{};
    const bool answered = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    ::close(fd);
    if (!answered)
        return false;
    const __u32 device = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (device & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}
#endif

} // namespace

bool cameraPresentIn(const QString& devDir)
{
#if defined(Q_OS_LINUX)
    const QStringList nodes = QDir(devDir).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name);
    for (const QString& node : nodes)
        if (capturesVideo(devDir + QLatin1Char('/') + node))
            return true;
#else
    Q_UNUSED(devDir);
#endif
    return false;
}

bool cameraPresent()
{
    return cameraPresentIn(QStringLiteral("/dev"));
}

} // namespace qm
