// A VRAM reference: opening a zstd save state and a PNG dump against unpacking the same data
// alone, and the map painted with the reference layer, and with the blocks read from the
// reference over it, against the same map without the layer.

#include "BenchImages.h"
#include "BenchSupport.h"
#include "MapPainter.h"
#include "PngFile.h"
#include "ReferenceFixtures.h"
#include "VramBlock.h"
#include "VramReference.h"

#include <stdexcept>

namespace {

const std::vector<uint8_t>& UnpackedState() {
    static const std::vector<uint8_t> data = StateData(RawVramBytes(PatternVram()));
    return data;
}

void BM_ReferenceOpenZstdState(benchmark::State& state) {
    const std::vector<uint8_t> file = StateFile(kStateZstd, UnpackedState());
    const std::vector<uint8_t> frame(file.begin() + kSaveStateHeaderSize + 8, file.end());
    std::vector<uint8_t> unpacked(UnpackedState().size());
    RunAgainst(
        state, "vs ZSTD_decompress", kReferenceBytes,
        [&] {
            CVramReference reference;
            benchmark::DoNotOptimize(ParseVramReference(file.data(), file.size(), reference));
        },
        [&] {
            return BestNanoseconds([&] {
                benchmark::DoNotOptimize(
                    ZSTD_decompress(unpacked.data(), unpacked.size(), frame.data(), frame.size()));
            });
        });
    SetTarget(state, 1.5);
}

void BM_ReferenceOpenPng(benchmark::State& state) {
    const std::vector<uint8_t> file = PngVramBytes(PatternVram());
    RunAgainst(
        state, "vs CPngReader decode", kReferenceBytes,
        [&] {
            CVramReference reference;
            benchmark::DoNotOptimize(ParseVramReference(file.data(), file.size(), reference));
        },
        [&] {
            return BestNanoseconds([&] {
                CPngReader reader;
                CPngPicture picture;
                benchmark::DoNotOptimize(reader.Open(file.data(), file.size()) && reader.Decode(picture));
            });
        });
    SetTarget(state, 1.5);
}

// The 5,000 tiny images of the other large-project benchmarks, loaded.
std::list<CTimEntry> TinyEntries(size_t count) {
    std::list<CTimEntry> entries;
    for (const std::string& path : TinyImageFiles(count)) {
        CTimEntry loaded;
        loaded.path = path;
        if (!loaded.LoadFromFile())
            throw std::runtime_error("a benchmark image does not load");
        if (loaded.pImageBitmap == nullptr)
            loaded.BuildDisplayBitmaps();
        CTimEntry& element = entries.emplace_back();
        element = loaded;
        element.ownsBuffers = 1;
    }
    return entries;
}

void BM_MapWithReference(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    static const std::list<CTimEntry> none;
    static const std::list<CTimEntry> many = TinyEntries(5000);
    const std::list<CTimEntry>& entries = state.range(1) == 0 ? none : many;
    CVramReference reference;
    reference.words = PatternVram();
    const CReferenceLayer layer{&reference, kDefaultReferenceOpacity};
    auto picture = CRgbBitmap::Create(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
    const auto paint = [&](const CReferenceLayer* shown) {
        CDC dc(*picture);
        PaintMap(dc, entries, {}, zoomIndex, shown);
    };
    RunAgainst(
        state, "vs the map without it", size_t{4} * picture->Width() * picture->Height(),
        [&] { paint(&layer); }, [&] { return BestNanoseconds([&] { paint(nullptr); }); });
    SetTarget(state, 1.5);
}

// View > Reference as Entries Read It over the layer, as the map paints it once the pictures
// are kept (the first paint after a load or a refresh makes them); the `rebuild_us` counter is
// a paint that makes every picture afresh, as each paint did before they were kept.
void BM_MapDecodedView(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    static const std::list<CTimEntry> entries = TinyEntries(5000);
    CVramReference reference;
    reference.words = PatternVram();
    const CReferenceLayer layer{&reference, kDefaultReferenceOpacity};
    CDecodedEntries decoded(&reference);
    auto picture = CRgbBitmap::Create(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
    const auto paint = [&] {
        CDC dc(*picture);
        DrawBackground(dc, zoomIndex, &layer);
        DrawEntries(dc, entries, {}, zoomIndex, &decoded);
    };
    RunAgainst(state, "vs the map without the layer", size_t{4} * picture->Width() * picture->Height(), paint,
               [&] {
                   return BestNanoseconds([&] {
                       CDC dc(*picture);
                       PaintMap(dc, entries, {}, zoomIndex);
                   });
               });
    state.counters["rebuild_us"] = BestNanoseconds([&] {
                                       decoded.Changed();
                                       paint();
                                   }) /
                                   1000.0;
    if (decoded.KeptPictures() != entries.size())
        state.SkipWithError("not every block was decoded");
    SetTarget(state, 1.5);
}

} // namespace

BENCHMARK(BM_ReferenceOpenZstdState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceOpenPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapWithReference)
    ->ArgNames({"zoom", "entries"})
    ->ArgsProduct({{1, 2}, {0, 5000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDecodedView)->ArgName("zoom")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
