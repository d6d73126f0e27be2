/*
 * Provides the benchmarks' reference times, their scratch folder and the byte count of a loaded
 * image. The folder is created on the first Get() and removed with its contents when statics are
 * destroyed at normal exit.
 */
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
    // Callers divide by this time, so zero bytes gives 1 ns rather than a zero divisor.
    if (bytes == 0)
        return 1.0;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes, 0);
    int fill = 0;
    return BestNanoseconds([&] {
        if (kind == EBaseline::Memcpy)
            std::memcpy(target.data(), source.data(), bytes);
        else
            std::memset(target.data(), fill++, bytes);
        benchmark::DoNotOptimize(target.data());
    });
}

const CBenchFolder& CBenchFolder::Get() {
    static CBenchFolder folder;
    return folder;
}

CBenchFolder::CBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so m_path is taken only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a folder for the benchmark files");
    m_path = pattern;
}

CBenchFolder::~CBenchFolder() {
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

size_t LoadedBytes(const CTimEntry& e) {
    // Four bytes a pixel: a 16 by 16 bitmap adds 1024.
    const size_t bitmap =
        e.pImageBitmap ? size_t{4} * static_cast<size_t>(e.pImageBitmap->Width() * e.pImageBitmap->Height())
                       : 0;
    return (e.pixBnum - kTimBlockHeaderSize) + static_cast<size_t>(e.dibSize) + bitmap;
}
