#include "app/main.h"

#include "framework/log/log.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace qm {

int appMain(const QStringList& args, const QmAppHost* host)
{
    if (!QApplication::instance()) {
        log::debug(QStringLiteral("app"), QStringLiteral("no QApplication: the program must create it first"));
        return 1;
    }
    Q_UNUSED(args);
    auto* hostView = host ? static_cast<QWidget*>(host->root_view) : nullptr;
    auto* window = new QWidget(hostView);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Quelmar"), window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (hostView && hostView->layout()) {
        hostView->layout()->addWidget(window);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Quelmar"));
        window->resize(1280, 720);
        window->show();
    }
    log::debug(QStringLiteral("app"), QStringLiteral("started"));
    return 0;
}

} // namespace qm
