// The window program's start as a user waits for it: `korvex project.kpj` from the process's
// start to the end of its first paint of the list and the map (KORVEX_EXIT_AFTER_FIRST_PAINT),
// the project read, every image file watched, the panes filled and drawn. The in-process
// BM_OpenToFirstPaint leaves out the program's start and the file watcher; this counts all of
// it. korvex-cli ids of the same project, which reads every image too, is timed beside it.
//
// It runs on Qt's offscreen platform: the paint is the program's own work either way, and no X
// server's start is timed with it.

#include "BenchImages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kIdsRuns = 5;
constexpr size_t kGrowthFrom = 5000;
constexpr size_t kGrowthTo = 20000;

struct COpenTimes {
    CChildEnd open;
    CChildEnd ids;
};

// The best of kRuns starts to the first paint and of kIdsRuns ids, on the project of `count`
// tiny images (0: a project with no entries), measured again on every call.
COpenTimes MeasureOpen(size_t count) {
    const std::string& project = TinyProjectFile(count);
    const std::string run = "open-" + std::to_string(count);
    // Settings and run-time folders of its own, so that the recent files and the window's place
    // it writes at its end are neither the user's nor those of another benchmark.
    const std::vector<std::string> environment = EnvironmentWith(
        {"QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "KORVEX_EXIT_AFTER_FIRST_PAINT"},
        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + MakeBenchFolder(run + "-config"),
         "XDG_RUNTIME_DIR=" + MakeBenchFolder(run + "-runtime"), "KORVEX_EXIT_AFTER_FIRST_PAINT=1"});
    COpenTimes times;
    times.open = BestProcessTimes({KORVEX_GUI_PATH, project}, environment,
                                  CBenchFolder::Get().File(run + ".log"), kRuns, 0);
    times.ids = BestProcessTimes(KORVEX_CLI_PATH, {"ids", project}, kIdsRuns);
    return times;
}

// The latest measurement of each size in this run, so that the growth is taken from times
// measured alike.
std::map<size_t, COpenTimes>& Measured() {
    static std::map<size_t, COpenTimes> measured;
    return measured;
}

const COpenTimes& MeasuredOpen(size_t count) {
    auto found = Measured().find(count);
    if (found == Measured().end())
        found = Measured().emplace(count, MeasureOpen(count)).first;
    return found->second;
}

void BM_OpenToFirstPaintProcess(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    COpenTimes times;
    try {
        for (auto _ : state)
            times = Measured()[count] = MeasureOpen(count);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["best_us"] = times.open.wallNs / 1000.0;
    state.counters["baseline_us"] = times.ids.wallNs / 1000.0;
    state.counters["x_baseline"] = times.open.wallNs / times.ids.wallNs;
    state.counters["cpu_ms"] = times.open.cpuNs / 1e6;
    state.counters["ids_cpu_ms"] = times.ids.cpuNs / 1e6;
    state.counters["entries"] = static_cast<double>(count);
    if (count == kGrowthTo)
        SetTarget(state, 2);
    state.SetLabel("korvex to first paint vs ids, wall");
}

// How the start grows with the project, the empty project's start taken off: the exponent k of
// time ~ entries^k from 5,000 to 20,000 entries. 1 is linear; a cost per pair of entries shows
// as 2.
void BM_OpenToFirstPaintProcessGrowth(benchmark::State& state) {
    double from = 0;
    double to = 0;
    try {
        for (auto _ : state) {
            const double empty = MeasuredOpen(0).open.wallNs;
            from = MeasuredOpen(kGrowthFrom).open.wallNs - empty;
            to = MeasuredOpen(kGrowthTo).open.wallNs - empty;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (from <= 0 || to <= 0) {
        state.SkipWithError("the projects opened no slower than the empty one");
        return;
    }
    const double exponent = std::log(to / from) / std::log(static_cast<double>(kGrowthTo) / kGrowthFrom);
    state.counters["growth_exponent"] = exponent;
    state.counters["added_5000_ms"] = from / 1e6;
    state.counters["added_20000_ms"] = to / 1e6;
    SetTargetExponent(state, 1.1);
    state.SetLabel("start to first paint, less the empty project's");
}

} // namespace

BENCHMARK(BM_OpenToFirstPaintProcess)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(kGrowthFrom)
    ->Arg(kGrowthTo)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPaintProcessGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
