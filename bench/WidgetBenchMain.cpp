#include "BenchTable.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The widget benchmarks paint on Qt's offscreen platform unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees no arguments: they are all Google Benchmark's.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RunBenchmarkTable(argc, argv);
}
