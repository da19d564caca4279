#pragma once

// The main of the benchmark programs that build widgets: a QApplication on
// the offscreen platform around Google Benchmark's run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

// `setUp`, when given, runs once the application exists (a program's look).
inline int runOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
