// The overlap icons of a whole list. BM_OverlapRefresh is what a refresh after a moved block
// costs: the index computed again, then one answer per row. BM_OverlapPairwise asks the
// pairwise rule for every row, the way the list did before the index, so its cost grows with
// the square of the entries. The baseline fills one byte per row (the icon it decides).

#include "BenchImages.h"
#include "BenchSupport.h"
#include "Overlap.h"

#include <vector>

namespace {

size_t CountOverlapping(const std::vector<uint8_t>& icons) {
    size_t overlapping = 0;
    for (uint8_t icon : icons)
        overlapping += icon;
    return overlapping;
}

void BM_OverlapRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::list<CTimEntry> entries = TinyLayout(count);
    CTimEntry& moved = entries.back();
    COverlapIndex index;
    std::vector<uint8_t> icons(count);
    RunAgainstBaseline(state, EBaseline::Memset, count, [&] {
        // Moved one column there and back in turn: every refresh computes again.
        moved.pixX = static_cast<uint16_t>(moved.pixX ^ 1);
        index.Update(entries);
        size_t row = 0;
        for (const CTimEntry& entry : entries)
            icons[row++] = index.HasOverlap(&entry);
        benchmark::DoNotOptimize(icons.data());
    });
    state.counters["overlapping"] = static_cast<double>(CountOverlapping(icons));
    SetTargetMicroseconds(state, 10'000);
}

void BM_OverlapPairwise(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::list<CTimEntry> entries = TinyLayout(count);
    std::vector<uint8_t> icons(count);
    RunAgainstBaseline(state, EBaseline::Memset, count, [&] {
        size_t row = 0;
        for (const CTimEntry& entry : entries)
            icons[row++] = HasOverlap(entries, &entry);
        benchmark::DoNotOptimize(icons.data());
    });
    state.counters["overlapping"] = static_cast<double>(CountOverlapping(icons));
}

} // namespace

BENCHMARK(BM_OverlapRefresh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapPairwise)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
