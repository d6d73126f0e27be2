// The automatic arrangement: how often everything fits when generated sprite sets fill a share
// of the VRAM the display buffers leave free, how large a free rectangle is left, and how long
// placing 1,000 entries takes. Times have no byte-copying baseline: a packer writes a few
// positions, so the time itself is the goal.

#include "Arrange.h"
#include "BenchSupport.h"
#include "FreeRects.h"
#include "ReservedPresets.h"
#include "SpriteSets.h"
#include "VramBlock.h"

#include <chrono>
#include <vector>

namespace {

constexpr uint64_t kSets = 40;

std::vector<CRect> DisplayBuffers() {
    const CReservedPreset* preset = FindReservedPreset("320x240-stacked");
    return {preset->areas.begin(), preset->areas.end()};
}

// The largest rectangle no block or reserved area takes, in words.
long LargestFreeArea(const CArrangement& arrangement, const std::vector<CRect>& reserved) {
    CFreeRects free({0, 0, kVramWidth, kVramHeight});
    for (const CRect& r : reserved)
        free.Occupy(r);
    for (const CArrangeItem& item : arrangement.items) {
        free.Occupy(item.pixels);
        if (item.hasClut)
            free.Occupy(item.clut);
    }
    return free.LargestArea();
}

// One operation arranges every set afresh ("all"); the counters say in how many of them every
// block found a place and how much of the free VRAM the largest free rectangle left is.
void BM_ArrangeFit(benchmark::State& state) {
    const double fill = static_cast<double>(state.range(0)) / 100.0;
    const std::vector<CRect> reserved = DisplayBuffers();
    std::vector<CSpriteSet> sets;
    for (uint64_t seed = 1; seed <= kSets; ++seed)
        sets.push_back(MakeSpriteSet(seed, fill, reserved));

    using Clock = std::chrono::steady_clock;
    double bestNs = 0;
    int fitted = 0;
    double largestShare = 0;
    double minLargestShare = 1;
    double filled = 0;
    size_t entries = 0;
    for (auto _ : state) {
        fitted = 0;
        largestShare = 0;
        minLargestShare = 1;
        filled = 0;
        entries = 0;
        const auto start = Clock::now();
        for (const CSpriteSet& set : sets) {
            const CArrangement a = ArrangeVram(set.items, {EArrangeMode::All, reserved});
            fitted += a.AllPlaced();
            const double share =
                static_cast<double>(LargestFreeArea(a, reserved)) / static_cast<double>(set.freeArea);
            largestShare += share;
            minLargestShare = std::min(minLargestShare, share);
            filled += static_cast<double>(set.blockArea) / static_cast<double>(set.freeArea);
            entries += set.items.size();
        }
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bestNs = bestNs == 0 ? ns : std::min(bestNs, ns);
    }
    const auto count = static_cast<double>(sets.size());
    state.counters["best_us"] = bestNs / 1000.0 / count; // per set
    state.counters["fit_share"] = fitted / count;
    state.counters["fill"] = filled / count;
    state.counters["entries_per_set"] = static_cast<double>(entries) / count;
    state.counters["largest_free_share"] = largestShare / count;
    state.counters["largest_free_share_min"] = minLargestShare;
    if (state.range(0) <= 80)
        SetTargetShare(state, 1.0);
}

// 1,000 entries of 16 to 32 texels, about 70 % of VRAM without reserved areas: everything
// placed afresh and, from a pile at one place, fixed.
void BM_Arrange1000(benchmark::State& state) {
    const auto mode = static_cast<EArrangeMode>(state.range(0));
    const std::vector<CRect> reserved;
    CSpriteRandom random(1000);
    std::vector<CArrangeItem> items;
    long area = 0;
    while (items.size() < 1000) {
        CArrangeItem item = RandomSprite(random, 32);
        if (mode == EArrangeMode::Fix) {
            // As an import leaves them: every picture at (320, 0), every CLUT at (0, 480).
            item.pixels = {320, 0, 320 + item.pixels.Width(), item.pixels.Height()};
            if (item.hasClut)
                item.clut = {0, 480, item.clut.Width(), 480 + item.clut.Height()};
        }
        area += BlockArea(item);
        items.push_back(item);
    }

    using Clock = std::chrono::steady_clock;
    double bestNs = 0;
    bool placed = false;
    for (auto _ : state) {
        const auto start = Clock::now();
        const CArrangement a = ArrangeVram(items, {mode, reserved});
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bestNs = bestNs == 0 ? ns : std::min(bestNs, ns);
        placed = a.AllPlaced();
        benchmark::DoNotOptimize(a.items.data());
    }
    state.counters["best_us"] = bestNs / 1000.0;
    state.counters["all_placed"] = placed;
    state.counters["fill"] = static_cast<double>(area) / static_cast<double>(FreeArea(reserved));
    SetTargetMicroseconds(state, 100'000);
    state.SetLabel(mode == EArrangeMode::All ? "all" : "fix, from a pile");
}

} // namespace

BENCHMARK(BM_ArrangeFit)
    ->ArgName("fill%")
    ->Arg(70)
    ->Arg(80)
    ->Arg(90)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arrange1000)
    ->ArgName("mode")
    ->Arg(static_cast<int>(EArrangeMode::All))
    ->Arg(static_cast<int>(EArrangeMode::Fix))
    ->Unit(benchmark::kMillisecond);
