// Benchmarks: each reports its ratios against a floor measured in the same run.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    // Printing measures text and forms build widgets: a widget application, without a display
    // unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
