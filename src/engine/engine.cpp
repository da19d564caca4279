#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <vector>

namespace qm::engine {

using AppEntry = int (*)(int, char**);
static constexpr const char* kAppEntrySymbol = "quelmar_app_main";

struct Engine::Library {
    QLibrary lib;
};

EngineProject EngineProject::fromDataFolder(const QString& dataFolder, const QStringList& arguments)
{
    QString folder = dataFolder;
    if (QDir::isRelativePath(folder))
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(folder);
    const QDir dir(QDir::cleanPath(folder));
    EngineProject p;
    p.assetsPath = dir.filePath(QStringLiteral("assets"));
    p.icuDataPath = dir.filePath(QStringLiteral("icudtl.dat"));
    p.appLibraryPath = dir.filePath(QStringLiteral("app.so"));
    p.arguments = arguments;
    return p;
}

Engine::Engine(EngineProject project)
    : project_(std::move(project))
{
}

// The library stays loaded for the life of the process: widgets and static
// objects of the application code may outlive this object during shut-down.
Engine::~Engine() = default;

bool Engine::run()
{
    if (!QFileInfo::exists(project_.appLibraryPath)) {
        error_ = QStringLiteral("application library not found: %1").arg(project_.appLibraryPath);
        return false;
    }
    library_ = new Library;
    library_->lib.setFileName(project_.appLibraryPath);
    if (!library_->lib.load()) {
        error_ = library_->lib.errorString();
        return false;
    }
    auto entry = reinterpret_cast<AppEntry>(library_->lib.resolve(kAppEntrySymbol));
    if (!entry) {
        error_ = QStringLiteral("entry %1 missing in %2").arg(QString::fromLatin1(kAppEntrySymbol), project_.appLibraryPath);
        return false;
    }
    std::vector<QByteArray> utf8;
    utf8.reserve(project_.arguments.size());
    for (const auto& a : project_.arguments)
        utf8.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (auto& a : utf8)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = entry(static_cast<int>(utf8.size()), argv.data());
    if (rc != 0) {
        error_ = QStringLiteral("application entry failed with %1").arg(rc);
        return false;
    }
    return true;
}

} // namespace qm::engine
