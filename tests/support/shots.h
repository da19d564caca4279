#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace qm::test {

// Saves a picture of `widget` as <name>.png in $QM_SHOTS_DIR, when it is set,
// for a look by eye; does nothing otherwise.
inline void saveShot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QM_SHOTS_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace qm::test
