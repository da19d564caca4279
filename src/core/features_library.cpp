#include "core/features_library.h"

#include "framework/log/log.h"
#include "framework/modules/app_module.h"

#include <QLibrary>

// Where the signed-in screens are linked in with the rest (the tests' and
// benchmarks' library), their entry is at hand; in the program's app.so it
// is not, and the library is loaded from the data folder.
extern "C" const qm::SignedInFeatures* quelmar_features_entry() __attribute__((weak));

namespace qm {

namespace {

struct Loaded {
    const SignedInFeatures* features = nullptr;
    QString error;
};

Loaded load()
{
    Loaded loaded;
    if (&quelmar_features_entry != nullptr) {
        loaded.features = quelmar_features_entry();
        return loaded;
    }
    const QString path = appModulePath(QStringLiteral("features"));
    using Entry = const SignedInFeatures* (*)();
    Entry entry = nullptr;
    if (QLibrary* module = loadAppModule(path, &loaded.error)) {
        entry = reinterpret_cast<Entry>(module->resolve("quelmar_features_entry"));
        if (!entry)
            loaded.error = QStringLiteral("%1 has no entry quelmar_features_entry").arg(path);
    }
    if (entry)
        loaded.features = entry();
    if (!loaded.features) {
        if (loaded.error.isEmpty())
            loaded.error = QStringLiteral("%1 gave no screens").arg(path);
        log::debug(QStringLiteral("app"), QStringLiteral("the signed-in screens could not be loaded: ") + loaded.error);
    }
    return loaded;
}

} // namespace

const SignedInFeatures* signedInFeatures(QString* error)
{
    // Loaded once, by whichever caller comes first; kept for the process.
    static const Loaded* loaded = new Loaded(load());
    if (!loaded->features && error)
        *error = loaded->error;
    return loaded->features;
}

} // namespace qm
