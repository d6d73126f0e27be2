// A VRAM reference: opening a zstd save state (of noise, and of VRAM as a game leaves it) and a
// PNG dump against unpacking the same data alone, and the map painted with the reference layer,
// and with the blocks read from the reference over it, against the same map without the layer.

#include "BenchImages.h"
#include "BenchSupport.h"
#include "MapPainter.h"
#include "PngFile.h"
#include "ReferenceFixtures.h"
#include "VramBlock.h"
#include "VramReference.h"

#include <stdexcept>

namespace {

// VRAM as a game leaves it: two 320 x 240 display buffers of shaded pictures, 4-bit texture
// pages of few distinct indices, CLUT rows, and unused words that stayed zero. zstd packs
// it to about a quarter; noise (PatternVram) it stores as raw blocks, so that unpacking noise
// is a memcpy.
std::vector<uint16_t> SceneVram() {
    std::vector<uint16_t> words(kReferenceBytes / 2, 0);
    uint32_t seed = 99;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            const int r = (x / 10 + y / 16) & 31, g = (y / 8) & 31, b = (x * y / 700 + (next() & 1)) & 31;
            words[static_cast<size_t>(y) * kReferenceWidth + x] = static_cast<uint16_t>(r | g << 5 | b << 10);
        }
    for (int y = 0; y < 256; ++y)
        for (int x = 320; x < 960; ++x) {
            // Each 16 x 16 tile uses four of its sixteen indices, in runs.
            const uint32_t tile = static_cast<uint32_t>((y / 16) * 64 + x / 4) * 2654435761u;
            uint16_t w = 0;
            for (int n = 0; n < 4; ++n)
                w = static_cast<uint16_t>(w | ((((tile >> ((next() & 3) * 4)) & 15) << (4 * n))));
            words[static_cast<size_t>(y) * kReferenceWidth + x] =
                (next() & 3) == 0 ? w : words[y * 1024 + x - 1];
        }
    for (int y = 480; y < 496; ++y)
        for (int x = 0; x < 256; ++x)
            words[static_cast<size_t>(y) * kReferenceWidth + x] = static_cast<uint16_t>(next() & 0xFFFF);
    return words;
}

void BM_ReferenceOpenZstdState(benchmark::State& state, bool scene) {
    const std::vector<uint8_t> data = StateData(WordBytes(scene ? SceneVram() : PatternVram()));
    const std::vector<uint8_t> file = StateFile(kStateZstd, data);
    const std::vector<uint8_t> frame(file.begin() + kSaveStateHeaderSize + 8, file.end());
    std::vector<uint8_t> unpacked(data.size());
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
    state.counters["packed_KiB"] = static_cast<double>(frame.size()) / 1024.0;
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

BENCHMARK_CAPTURE(BM_ReferenceOpenZstdState, noise, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceOpenZstdState, scene, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceOpenPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapWithReference)
    ->ArgNames({"zoom", "entries"})
    ->ArgsProduct({{1, 2}, {0, 5000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDecodedView)->ArgName("zoom")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
