#pragma once

// Runs the benchmarks the options select and prints their table (BenchTable.cpp); --raw prints
// Google Benchmark's own console output instead, and its other flags work as usual
// (--benchmark_filter, --benchmark_out, ...). Returns the program's exit status.
int RunBenchmarkTable(int argc, char** argv);
