// korvex-cli arrange of a 1,000-entry project as a build script runs it, a whole process,
// against korvex-cli ids of the same project in the same run: both open the project and load
// every image, so what arrange adds is the packing and the TIM files it writes.

#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "ProcessRunner.h"
#include "ProjectBytes.h"
#include "SpriteSets.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr size_t kEntries = 1000;

struct CPileProject {
    std::string project;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;

    // Every image back on the pile, as an import leaves them.
    void Restore() const {
        for (const auto& [path, bytes] : files)
            WriteFileBytes(path, bytes);
    }
};

// 1,000 sprites of 16 to 32 texels (4-, 8- and 15-bit; about 70 % of VRAM, arranged without
// reserved areas), every picture at (320, 0) and every CLUT at (0, 480).
const CPileProject& PileProject() {
    static const CPileProject pile = [] {
        CPileProject made;
        CSpriteRandom random(1000);
        std::vector<std::string> paths;
        for (size_t i = 0; i < kEntries; ++i) {
            const CArrangeItem item = RandomSprite(random, 32);
            const uint32_t flag = item.pageReach == 64 ? 8 : item.pageReach == 128 ? 9 : 2;
            CTimRecipe recipe = TimOfWords(flag, static_cast<uint16_t>(item.pixels.Width()),
                                           static_cast<uint16_t>(item.pixels.Height()), {});
            recipe.pixX = 320, recipe.pixY = 0, recipe.clutX = 0, recipe.clutY = 480;
            const std::string path = CBenchFolder::Get().File("sprite" + std::to_string(i) + ".tim");
            made.files.emplace_back(path, MakeTim(recipe));
            paths.push_back(path);
        }
        made.project = CBenchFolder::Get().File("sprites.kpj");
        WriteFileBytes(made.project, ProjectBytes(paths));
        made.Restore();
        return made;
    }();
    return pile;
}

double Microseconds(const std::vector<std::string>& args, CProcessResult& result) {
    const auto start = std::chrono::steady_clock::now();
    result = RunProgram(KORVEX_CLI_PATH, args);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Argument 0: arrange writes the moved TIM files (each iteration starts from the pile again),
// and export-all, which writes every TIM file through the same atomic file, is timed beside it;
// 1: --dry-run.
void BM_CliArrange1000(benchmark::State& state) {
    const bool dryRun = state.range(0) == 1;
    const CPileProject& pile = PileProject();
    std::vector<std::string> arrange = {"arrange", pile.project};
    if (dryRun)
        arrange.push_back("--dry-run");
    const std::vector<std::string> ids = {"ids", pile.project};

    double bestArrange = 0;
    double bestIds = 0;
    double bestExportAll = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pile.Restore();
        state.ResumeTiming();
        CProcessResult arranged;
        CProcessResult listed;
        const double arrangeUs = Microseconds(arrange, arranged);
        const double idsUs = Microseconds(ids, listed);
        if (arranged.exitCode != 0 || listed.exitCode != 0) {
            const std::string error =
                "korvex-cli failed: " + arranged.err.substr(0, 200) + listed.err.substr(0, 200);
            state.SkipWithError(error.c_str());
            return;
        }
        bestArrange = bestArrange == 0 ? arrangeUs : std::min(bestArrange, arrangeUs);
        bestIds = bestIds == 0 ? idsUs : std::min(bestIds, idsUs);
        if (!dryRun) {
            CProcessResult exported;
            const double exportUs = Microseconds({"export-all", pile.project}, exported);
            bestExportAll = bestExportAll == 0 ? exportUs : std::min(bestExportAll, exportUs);
        }
    }
    pile.Restore();
    state.counters["best_us"] = bestArrange;
    state.counters["baseline_us"] = bestIds;
    state.counters["x_baseline"] = bestArrange / bestIds;
    state.counters["entries"] = static_cast<double>(kEntries);
    if (!dryRun)
        state.counters["export_all_ms"] = bestExportAll / 1000.0;
    SetTarget(state, 3);
    state.SetLabel(dryRun ? "vs ids, --dry-run" : "vs ids, writing the moved TIMs");
}

} // namespace

BENCHMARK(BM_CliArrange1000)
    ->ArgName("dry_run")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
