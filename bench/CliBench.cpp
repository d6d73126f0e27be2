// korvex-cli as a build script meets it: check and pack of a project of tiny images, each run
// a whole process, against ids on the same project. ids reads every image and makes one
// linear pass over them, so it is the floor set by reading the files.

#include "BenchImages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kBaselineRuns = 5;

// Best CPU times, as BestProcessNanoseconds measures them.
void RunAgainstIds(benchmark::State& state, size_t count, const std::vector<std::string>& args,
                   double target) {
    const std::string& project = TinyProjectFile(count);
    double bestNs = 0;
    try {
        for (auto _ : state) {
            const double ns = BestProcessNanoseconds(KORVEX_CLI_PATH, args, 1);
            bestNs = bestNs == 0 ? ns : std::min(bestNs, ns);
        }
        const double baseNs =
            BestProcessNanoseconds(KORVEX_CLI_PATH, {"ids", project, "-o", "/dev/null"}, kBaselineRuns);
        state.counters["best_us"] = bestNs / 1000.0;
        state.counters["baseline_us"] = baseNs / 1000.0;
        state.counters["x_baseline"] = bestNs / baseNs;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["entries"] = static_cast<double>(count);
    SetTarget(state, target);
    state.SetLabel("vs ids, CPU");
}

void BM_CliCheck(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    RunAgainstIds(state, count, {"check", TinyProjectFile(count)}, 1.5);
}

void BM_CliPack(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<std::string> args{"pack", CBenchFolder::Get().File("packed.kpj")};
    for (const std::string& file : TinyImageFiles(count))
        args.push_back(file);
    RunAgainstIds(state, count, args, 3.0);
}

} // namespace

BENCHMARK(BM_CliCheck)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliPack)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);
