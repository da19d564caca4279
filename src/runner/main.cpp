#include "engine/engine.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar"));
    QApplication::setOrganizationName(QStringLiteral("Quelmar"));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    qm::engine::Engine engine(qm::engine::EngineProject::fromDataFolder(QStringLiteral("data"), args));
    if (!engine.run()) {
        QTextStream(stderr) << "quelmar: " << engine.errorString() << '\n';
        return 1;
    }
    return QApplication::exec();
}
