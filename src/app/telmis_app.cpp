/*
 * Assembles the root view from the hooks in one process-wide AppParts: each wrapper takes the
 * widget built before it, and a missing wrapper passes that widget through unchanged.
 */
#include "app/telmis_app.h"

#include "app/app_parts.h"

#include <QVBoxLayout>

namespace qm {

const QString TelmisApp::kTitle = QStringLiteral("Quelmar");

AppParts& AppParts::instance()
{
    static AppParts parts;
    return parts;
}

TelmisApp::TelmisApp(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("telmisApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const AppParts& parts = AppParts::instance();
    pages_ = parts.pages ? parts.pages(*this) : nullptr;
    if (!pages_) {
        pages_ = new QWidget;
        pages_->setObjectName(QStringLiteral("emptyPages"));
    }
    QWidget* content = parts.backShortcut ? parts.backShortcut(*this, pages_) : pages_;
    outermost_ = parts.sessionGate ? parts.sessionGate(*this, content) : content;
    layout->addWidget(outermost_);

    // Runs last, so the init hooks already find pages() and outermost() set.
    for (const auto& init : parts.onInit)
        init(*this);
}

TelmisApp::~TelmisApp()
{
    // Runs before the members and the ConsumerWidget base are torn down, so the hooks still get a
    // usable view.
    for (const auto& dispose : AppParts::instance().onDispose)
        dispose(*this);
}

void TelmisApp::rebuild()
{
    for (const auto& part : AppParts::instance().onRebuild)
        part(*this);
}

} // namespace qm
