#pragma once

#include <QString>
#include <QStringList>

namespace qm::engine {

// What the program hands the engine: the data folder's three parts and the
// command-line arguments for the application code.
struct EngineProject {
    QString assetsPath;     // data/assets
    QString icuDataPath;    // data/icudtl.dat
    QString appLibraryPath; // data/app.so
    QStringList arguments;

    // The project of a data folder; a relative folder is resolved against the
    // program's own folder, never the working directory.
    static EngineProject fromDataFolder(const QString& dataFolder, const QStringList& arguments);
};

// Loads the application library and runs its entry.
class Engine {
public:
    explicit Engine(EngineProject project);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the library and calls its entry; false (with errorString()) when
    // the library or its entry is missing or the entry reports failure.
    bool run();
    QString errorString() const { return error_; }
    const EngineProject& project() const { return project_; }

private:
    EngineProject project_;
    QString error_;
    struct Library;
    Library* library_ = nullptr;
};

} // namespace qm::engine
