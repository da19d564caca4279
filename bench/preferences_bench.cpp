#include "framework/prefs/preferences.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

// Reading a key is on the path of many screens; it must stay a map look-up.
static void BM_PreferencesRead(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::Preferences p(dir.filePath(QStringLiteral("prefs.json")));
    p.setValue(QStringLiteral("active_tenant_slug"), QStringLiteral("acme"));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.getString(QStringLiteral("active_tenant_slug")));
}
BENCHMARK(BM_PreferencesRead);
