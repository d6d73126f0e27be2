/*
 * Hands the command line to the table runner and returns its status.
 */
#include "BenchTable.h"

int main(int argc, char** argv) {
    return RunBenchmarkTable(argc, argv);
}
