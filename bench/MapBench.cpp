// The VRAM map's painting into its off-screen picture: a full repaint (background and every
// entry) at each zoom with 0 and 200 entries, the hint-1 repaint (every entry again over the
// picture), and one mouse-move step of a drag (the old outline off, the new one on).

#include "BenchImages.h"
#include "BenchSupport.h"
#include "MapPainter.h"
#include "VramBlock.h"

namespace {

std::unique_ptr<CRgbBitmap> Picture(int zoomIndex) {
    return CRgbBitmap::Create(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
}

size_t PictureBytes(const CRgbBitmap& picture) {
    return size_t{4} * static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
}

// The map pixels the entries' pictures and CLUT strips cover.
size_t EntryBytes(const std::list<CTimEntry>& entries, int zoomIndex) {
    size_t pixels = 0;
    for (const CTimEntry& e : entries) {
        pixels +=
            static_cast<size_t>(Scaled(e.pixW, zoomIndex)) * static_cast<size_t>(Scaled(e.pixH, zoomIndex));
        if (e.HasClut())
            pixels += static_cast<size_t>(Scaled(e.clutW, zoomIndex)) *
                      static_cast<size_t>(Scaled(e.clutH, zoomIndex));
    }
    return 4 * pixels;
}

const std::list<CTimEntry>& Entries(size_t count) {
    static const std::list<CTimEntry> none;
    static const std::list<CTimEntry> many = LoadedEntries(200);
    return count == 0 ? none : many;
}

void BM_MapFullRepaint(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    const std::list<CTimEntry>& entries = Entries(static_cast<size_t>(state.range(1)));
    const std::list<const CTimEntry*> selection;
    auto picture = Picture(zoomIndex);
    RunAgainstBaseline(state, EBaseline::Memset, PictureBytes(*picture), [&] {
        CDC dc(*picture);
        DrawBackground(dc, zoomIndex);
        DrawEntries(dc, entries, selection, zoomIndex);
    });
}

void BM_MapHint1Repaint(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    const std::list<CTimEntry>& entries = Entries(200);
    const std::list<const CTimEntry*> selection;
    auto picture = Picture(zoomIndex);
    CDC background(*picture);
    DrawBackground(background, zoomIndex);
    RunAgainstBaseline(state, EBaseline::Memset, EntryBytes(entries, zoomIndex), [&] {
        CDC dc(*picture);
        DrawEntries(dc, entries, selection, zoomIndex);
    });
}

// One entry is dragged by one pixel; the project holds 0 or 200 other entries, which the step
// must not touch.
void BM_MapDragStep(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    std::list<CTimEntry> dragged = LoadedEntries(1);
    dragged.front().selected = 1;
    const std::list<const CTimEntry*> selection{&dragged.front()};
    const std::list<CTimEntry>& others = Entries(static_cast<size_t>(state.range(1)));
    auto picture = Picture(zoomIndex);
    CDC dc(*picture);
    DrawBackground(dc, zoomIndex);
    DrawEntries(dc, others, {}, zoomIndex);
    DrawEntries(dc, dragged, selection, zoomIndex);

    const CRect frame = DragRect(dragged.front(), PART_PIXELS, {0, 0}, zoomIndex);
    const size_t outlinePixels = 2 * static_cast<size_t>(frame.Width() + frame.Height());
    CPoint at{100, 100};
    DrawDragOutlines(dc, selection, PART_PIXELS, at, zoomIndex);
    RunAgainstBaseline(state, EBaseline::Memset, 2 * 4 * outlinePixels, [&] {
        DrawDragOutlines(dc, selection, PART_PIXELS, at, zoomIndex);
        at.x = at.x == 100 ? 101 : 100;
        DrawDragOutlines(dc, selection, PART_PIXELS, at, zoomIndex);
    });
    state.counters["outline_px"] = static_cast<double>(outlinePixels);
    // What the step should cost: the same per outline pixel at every zoom and entry count.
    state.counters["ns_per_px"] = state.counters["best_us"] * 1000.0 / static_cast<double>(2 * outlinePixels);
}

} // namespace

BENCHMARK(BM_MapFullRepaint)
    ->ArgNames({"zoom", "entries"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapHint1Repaint)->ArgName("zoom")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDragStep)
    ->ArgNames({"zoom", "entries"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
