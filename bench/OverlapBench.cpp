// The list view's full refresh: every row asks HasOverlap, so the cost grows with the square of
// the number of entries. The baseline fills one byte per row (the overlap icon it decides).

#include "BenchImages.h"
#include "BenchSupport.h"
#include "Overlap.h"

#include <vector>

namespace {

void BM_OverlapRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::list<CTimEntry> entries = PlacedEntries(count);
    std::vector<uint8_t> icons(count);
    RunAgainstBaseline(state, EBaseline::Memset, count, [&] {
        size_t row = 0;
        for (const CTimEntry& entry : entries)
            icons[row++] = HasOverlap(entries, &entry);
        benchmark::DoNotOptimize(icons.data());
    });
    size_t overlapping = 0;
    for (uint8_t icon : icons)
        overlapping += icon;
    state.counters["overlapping"] = static_cast<double>(overlapping);
    state.counters["pairs"] = static_cast<double>(count) * static_cast<double>(count);
}

} // namespace

BENCHMARK(BM_OverlapRefresh)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
