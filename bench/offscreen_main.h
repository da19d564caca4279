#pragma once

// The main of the benchmark programs that build widgets: a QApplication on
// the offscreen platform around Google Benchmark's run.

#include <benchmark/benchmark.h>

#include <QApplication>

inline int runOffscreenBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
