// Loading an image that fills VRAM (1024 x 512 words) at each depth: a TIM through its DIB form
// to the display bitmap, and a BMP to its TIM form. The files are read from the page cache.
// Target: within 3x a memcpy of the bytes the load writes.

#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "TimEntry.h"

namespace {

// Image files are generated into the benchmark folder and each is then loaded over and over
// through CTimEntry. The two BM_ functions write their three files on first use and pass one path
// to BenchLoad. That function loads the file once untimed, to prove it readable and to get the
// byte count for the baseline, before the timed loads start.
constexpr uint16_t kVramWords = 1024;
constexpr uint16_t kVramRows = 512;

// A linear congruential generator with a fixed seed, so every run loads the same bytes. Bits 16 to
// 23 are taken because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

std::string WriteTim(uint32_t flag) {
    CTimRecipe s;
    s.flag = flag;
    if (flag == 9) {
        s.clutBnum = 524;
        s.clutW = 256;
        s.clut.assign(256, 0x1234);
    }
    s.pixX = 0;
    s.pixW = kVramWords;
    s.pixH = kVramRows;
    s.pixels = Pattern(size_t{kVramWords} * kVramRows * 2);
    const std::string path = CBenchFolder::Get().File("vram-" + std::to_string(flag) + ".tim");
    WriteFileBytes(path, MakeTim(s));
    return path;
}

std::string WriteBmp(uint16_t bitCount) {
    CBmpRecipe s;
    s.bitCount = bitCount;
    // Keeps a row as wide as VRAM in 16-bit words: 4096 pixels at 4 bits, 2048 at 8 bits. At 24
    // bits a pixel counts as one word, so the width stays 1024.
    s.width = kVramWords * (bitCount == 4 ? 4 : bitCount == 8 ? 2 : 1);
    s.height = kVramRows;
    s.rows = Pattern(size_t{BmpStride(bitCount, s.width)} * kVramRows);
    const std::string path = CBenchFolder::Get().File("vram-" + std::to_string(bitCount) + ".bmp");
    WriteFileBytes(path, MakeBmp(s));
    return path;
}

void BenchLoad(benchmark::State& state, const std::string& path) {
    CTimEntry probe;
    probe.path = path;
    if (!probe.LoadFromFile()) {
        state.SkipWithError("the benchmark file does not load");
        return;
    }
    probe.ownsBuffers = 1;
    RunAgainstBaseline(state, EBaseline::Memcpy, LoadedBytes(probe), [&path] {
        // A fresh entry per call, so its construction and destruction belong to the measured work.
        CTimEntry entry;
        entry.path = path;
        benchmark::DoNotOptimize(entry.LoadFromFile());
        entry.ownsBuffers = 1;
    });
    SetTarget(state, 3);
}

void BM_LoadTim(benchmark::State& state, uint32_t flag) {
    // Static, so repeated calls of the benchmark reuse the files. The first call writes all three,
    // whichever flag it has, and their order must match the indexes below.
    static const std::string paths[] = {WriteTim(8), WriteTim(9), WriteTim(2)};
    BenchLoad(state, paths[flag == 8 ? 0 : flag == 9 ? 1 : 2]);
}

void BM_LoadBmp(benchmark::State& state, uint16_t bitCount) {
    static const std::string paths[] = {WriteBmp(4), WriteBmp(8), WriteBmp(24)};
    BenchLoad(state, paths[bitCount == 4 ? 0 : bitCount == 8 ? 1 : 2]);
}

} // namespace

BENCHMARK_CAPTURE(BM_LoadTim, 4bit, 8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTim, 8bit, 9u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTim, 15bit, 2u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBmp, 4bit, uint16_t{4})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBmp, 8bit, uint16_t{8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBmp, 24bit, uint16_t{24})->Unit(benchmark::kMillisecond);
