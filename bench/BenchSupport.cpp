#include "BenchSupport.h"

#include "RgbBitmap.h"
#include "TimEntry.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

double BaselineNanoseconds(EBaseline kind, size_t bytes) {
    if (bytes == 0)
        return 1.0;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes, 0);
    using Clock = std::chrono::steady_clock;
    // Enough repetitions per round to last about 2 ms, so that tiny sizes are measurable.
    size_t reps = 1;
    double best = 0;
    for (int round = 0; round < 24; ++round) {
        const auto start = Clock::now();
        for (size_t i = 0; i < reps; ++i) {
            if (kind == EBaseline::Memcpy)
                std::memcpy(target.data(), source.data(), bytes);
            else
                std::memset(target.data(), static_cast<int>(i), bytes);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        const double perRep = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                              static_cast<double>(reps);
        if (round == 0)
            reps = std::max<size_t>(1, static_cast<size_t>(2e6 / std::max(perRep, 1.0)));
        else
            best = round == 1 ? perRep : std::min(best, perRep);
    }
    return best;
}

const CBenchFolder& CBenchFolder::Get() {
    static CBenchFolder folder;
    return folder;
}

CBenchFolder::CBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a folder for the benchmark files");
    m_path = pattern;
}

CBenchFolder::~CBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

size_t LoadedBytes(const CTimEntry& e) {
    const size_t bitmap =
        e.pImageBitmap ? size_t{4} * static_cast<size_t>(e.pImageBitmap->Width() * e.pImageBitmap->Height())
                       : 0;
    return (e.pixBnum - kTimBlockHeaderSize) + static_cast<size_t>(e.dibSize) + bitmap;
}
