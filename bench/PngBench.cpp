// PNG reading and writing of a picture of 1024 x 512 pixels (indexed and RGBA), and the whole
// render of the map at 4:1 (paint, encode, write). The floor of any PNG reader or writer is
// zlib inflating or deflating the picture's rows, so that is the baseline here, timed in the
// same run on the same rows: deflate at level 1 (the fastest), inflate of that stream.
// Targets: reading and writing within 2x, the render within 2.5x.

#include "AtomicFile.h"
#include "BenchImages.h"
#include "BenchSupport.h"
#include "MapPainter.h"
#include "PngFile.h"

#include <zlib.h>

#include <stdexcept>

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;

// Pixel art as a texture atlas holds it: 32 x 32 tiles of one colour each, outlined, with a
// band of shades and a sprinkle of single pixels of any colour.
CPngPicture Atlas(EPngLayout layout) {
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    CPngPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.layout = layout;
    for (int i = 0; i < 256; ++i)
        picture.palette.push_back({static_cast<uint8_t>(next()), static_cast<uint8_t>(next()),
                                   static_cast<uint8_t>(next()), static_cast<uint8_t>(i == 0 ? 0 : 255)});
    std::vector<uint8_t> tileColour((kWidth / 32) * (kHeight / 32));
    for (uint8_t& colour : tileColour)
        colour = static_cast<uint8_t>(next());

    const size_t bytesPerPixel = layout == EPngLayout::Indexed ? 1 : 4;
    picture.pixels.resize(size_t{kWidth} * kHeight * bytesPerPixel);
    uint8_t* out = picture.pixels.data();
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x, out += bytesPerPixel) {
            uint32_t index = tileColour[(y / 32) * (kWidth / 32) + x / 32];
            if (x % 32 == 0 || y % 32 == 0)
                index = 1;
            else if (y % 32 > 24)
                index = (index + x % 8) & 255;
            if (next() % 16 == 0)
                index = next() & 255;
            if (layout == EPngLayout::Indexed) {
                *out = static_cast<uint8_t>(index);
            } else {
                const CPngColour& c = picture.palette[index];
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = c.a;
            }
        }
    }
    if (layout != EPngLayout::Indexed)
        picture.palette.clear();
    return picture;
}

// The rows as a PNG holds them before compression: a filter byte (0) before each row.
std::vector<uint8_t> FilteredRows(const uint8_t* pixels, size_t rowBytes, size_t rows) {
    std::vector<uint8_t> stream;
    stream.reserve((rowBytes + 1) * rows);
    for (size_t y = 0; y < rows; ++y) {
        stream.push_back(0);
        stream.insert(stream.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    return stream;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, std::vector<uint8_t>& into) {
    uLongf size = static_cast<uLongf>(into.size());
    if (compress2(into.data(), &size, data.data(), static_cast<uLong>(data.size()), 1) != Z_OK)
        throw std::runtime_error("zlib cannot compress the benchmark rows");
    return {into.begin(), into.begin() + static_cast<ptrdiff_t>(size)};
}

double DeflateNanoseconds(const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(rows.size())));
    return BestNanoseconds([&] { benchmark::DoNotOptimize(Deflate(rows, out)); });
}

double InflateNanoseconds(const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> scratch(compressBound(static_cast<uLong>(rows.size())));
    const std::vector<uint8_t> compressed = Deflate(rows, scratch);
    std::vector<uint8_t> out(rows.size());
    return BestNanoseconds([&] {
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size()));
        benchmark::DoNotOptimize(out.data());
    });
}

const CPngPicture& Picture(EPngLayout layout) {
    static const CPngPicture indexed = Atlas(EPngLayout::Indexed);
    static const CPngPicture rgba = Atlas(EPngLayout::Rgba);
    return layout == EPngLayout::Indexed ? indexed : rgba;
}

std::vector<uint8_t> PictureRows(const CPngPicture& picture) {
    return FilteredRows(picture.pixels.data(), picture.pixels.size() / picture.height, picture.height);
}

void BM_PngRead(benchmark::State& state, EPngLayout layout) {
    const CPngPicture& picture = Picture(layout);
    const std::string path =
        CBenchFolder::Get().File(layout == EPngLayout::Indexed ? "read8.png" : "read32.png");
    if (!SavePng(picture, path)) {
        state.SkipWithError("cannot write the benchmark picture");
        return;
    }
    RunAgainst(
        state, "vs zlib inflate", picture.pixels.size(),
        [&] {
            CPngReader reader;
            CPngPicture decoded;
            benchmark::DoNotOptimize(reader.Open(path) && reader.Decode(decoded));
        },
        [&] { return InflateNanoseconds(PictureRows(picture)); });
    SetTarget(state, 2);
}

void BM_PngWrite(benchmark::State& state, EPngLayout layout) {
    const CPngPicture& picture = Picture(layout);
    const std::string path = CBenchFolder::Get().File("write.png");
    RunAgainst(
        state, "vs zlib deflate -1", picture.pixels.size(),
        [&] { benchmark::DoNotOptimize(SavePng(picture, path)); },
        [&] { return DeflateNanoseconds(PictureRows(picture)); });
    SetTarget(state, 2);
}

// The map at 4:1, 4096 x 2048 pixels, with 200 images on it, as `render --zoom 4:1 -o` makes it.
void BM_RenderPng(benchmark::State& state) {
    static const std::list<CTimEntry> entries = LoadedEntries(200);
    constexpr int kZoom4 = 3;
    const std::string path = CBenchFolder::Get().File("map.png");
    const auto sample = RenderMap(kZoom4, entries, {});
    const size_t width = static_cast<size_t>(sample->Width());
    std::vector<uint8_t> rgb;
    rgb.reserve(width * static_cast<size_t>(sample->Height()) * 3);
    for (int y = 0; y < sample->Height(); ++y) {
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = sample->Row(y)[x];
            rgb.insert(rgb.end(), {PixelRed(p), PixelGreen(p), PixelBlue(p)});
        }
    }
    RunAgainst(
        state, "vs zlib deflate -1", rgb.size(),
        [&] {
            const auto map = RenderMap(kZoom4, entries, {});
            const std::vector<uint8_t> png = EncodePng(*map);
            CAtomicFile file;
            benchmark::DoNotOptimize(file.Open(path) && file.Write(png.data(), png.size()) && file.Commit());
        },
        [&] {
            return DeflateNanoseconds(
                FilteredRows(rgb.data(), width * 3, static_cast<size_t>(sample->Height())));
        });
    SetTarget(state, 2.5);
}

} // namespace

BENCHMARK_CAPTURE(BM_PngRead, indexed, EPngLayout::Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngRead, rgba, EPngLayout::Rgba)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngWrite, indexed, EPngLayout::Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngWrite, rgba, EPngLayout::Rgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);
