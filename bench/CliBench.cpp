// korvex-cli as a build script meets it: check, pack and arrange of a project of tiny images,
// each run a whole process, against ids on the same project. ids reads every image and makes
// one linear pass over them, so it is the floor set by reading the files.

#include "BenchImages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"
#include "ProcessRunner.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kBaselineRuns = 5;

// Which of a process's times the ratio is taken of: the CPU it used (user and system), or the
// wall time from its start to its end, which is what a user waits for.
enum class EProcessTime { Cpu, Wall };

// Best times of `args` (one run per iteration) and of ids of `project`, both clocks; the
// ratio on `ratioOn`, the other clock's times beside it.
void RunAgainstIds(benchmark::State& state, const std::string& project, size_t count,
                   const std::vector<std::string>& args, double target, EProcessTime ratioOn) {
    CChildEnd best;
    CChildEnd ids;
    try {
        for (auto _ : state)
            KeepBestTimes(best, BestProcessTimes(KORVEX_CLI_PATH, args, 1));
        ids = BestProcessTimes(KORVEX_CLI_PATH, {"ids", project}, kBaselineRuns);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const bool cpu = ratioOn == EProcessTime::Cpu;
    state.counters["best_us"] = (cpu ? best.cpuNs : best.wallNs) / 1000.0;
    state.counters["baseline_us"] = (cpu ? ids.cpuNs : ids.wallNs) / 1000.0;
    state.counters["x_baseline"] = cpu ? best.cpuNs / ids.cpuNs : best.wallNs / ids.wallNs;
    state.counters[cpu ? "wall_ms" : "cpu_ms"] = (cpu ? best.wallNs : best.cpuNs) / 1e6;
    state.counters[cpu ? "ids_wall_ms" : "ids_cpu_ms"] = (cpu ? ids.wallNs : ids.cpuNs) / 1e6;
    state.counters["entries"] = static_cast<double>(count);
    SetTarget(state, target);
    state.SetLabel(cpu ? "vs ids, CPU" : "vs ids, wall");
}

void BM_CliCheck(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string& project = TinyProjectFile(count);
    RunAgainstIds(state, project, count, {"check", project}, 1.5, EProcessTime::Cpu);
}

void BM_CliPack(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<std::string> args{"pack", CBenchFolder::Get().File("packed.kpj")};
    for (const std::string& file : TinyImageFiles(count))
        args.push_back(file);
    RunAgainstIds(state, TinyProjectFile(count), count, args, 3.0, EProcessTime::Cpu);
}

// What a build script's arrange step costs on a project already laid out: everything but the
// packer's look at the layout is what ids does too.
void BM_CliArrangeNothingToMove(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string& project = ApartTinyProjectFile(count);
    const std::vector<std::string> args{"arrange", project, "--dry-run"};
    // A dry run names every block it would move; one that names none has found the layout fine.
    const CProcessResult dryRun = RunProgram(KORVEX_CLI_PATH, args);
    if (dryRun.exitCode != 0 || !dryRun.out.empty() || !dryRun.err.empty()) {
        const std::string error =
            "the project is not laid out: " + dryRun.out.substr(0, 200) + dryRun.err.substr(0, 200);
        state.SkipWithError(error.c_str());
        return;
    }
    RunAgainstIds(state, project, count, args, 1.5, EProcessTime::Wall);
}

} // namespace

BENCHMARK(BM_CliCheck)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliPack)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliArrangeNothingToMove)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
