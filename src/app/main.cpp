#include "app/main.h"

#include "framework/log/log.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace qm {

int appMain(const QStringList& args)
{
    if (!QApplication::instance()) {
        log::debug(QStringLiteral("app"), QStringLiteral("no QApplication: the program must create it first"));
        return 1;
    }
    Q_UNUSED(args);
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Quelmar"));
    window->resize(1280, 720);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Quelmar"), window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->show();
    log::debug(QStringLiteral("app"), QStringLiteral("started"));
    return 0;
}

} // namespace qm
