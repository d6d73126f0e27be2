// The floor of `korvex-cli info` over TIM files, as a program of its own so that it is timed as
// info is, a whole process: for each file one open, one fstat for the size, one read of the
// header and the CLUT block's header, one of the pixel block's header, and the line info prints
// (path, depth, pixel place and size, picture size, CLUT place and size). It checks only that
// the blocks it names fit in the file; it reads no pixel or colour.

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kTimId = 0x10;
constexpr uint32_t kHasClut = 8;
constexpr size_t kBlockHeader = 12; // length, x, y, width, height
constexpr const char* kDepths[] = {"4-bit", "8-bit", "15-bit", "24-bit"};

uint32_t U32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

unsigned U16(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8;
}

struct CBlock {
    uint32_t length;
    unsigned x, y, w, h;
};

CBlock BlockAt(const unsigned char* header) {
    return {U32(header), U16(header + 4), U16(header + 6), U16(header + 8), U16(header + 10)};
}

// Prints the file's line; false, with the reason on standard error, for a file it cannot take.
bool PrintHeader(const char* path) {
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        std::fprintf(stderr, "korvex-bench-header-reader: %s: cannot be read\n", path);
        if (file >= 0)
            ::close(file);
        return false;
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    // The TIM header and the first block's header come in one read.
    unsigned char head[8 + kBlockHeader];
    bool ok = S_ISREG(status.st_mode) && ::pread(file, head, sizeof head, 0) == sizeof head &&
              U32(head) == kTimId && (U32(head + 4) & ~uint32_t{kHasClut | 3}) == 0;
    const uint32_t flag = ok ? U32(head + 4) : 0;
    CBlock clut{};
    CBlock pixels = BlockAt(head + 8);
    uint64_t pixelsAt = 8;
    if (ok && (flag & kHasClut)) {
        clut = pixels;
        pixelsAt = 8 + uint64_t{clut.length};
        unsigned char pixelHead[kBlockHeader];
        ok = clut.length >= kBlockHeader && pixelsAt + kBlockHeader <= size &&
             ::pread(file, pixelHead, sizeof pixelHead, static_cast<off_t>(pixelsAt)) == sizeof pixelHead;
        pixels = BlockAt(pixelHead);
    }
    ::close(file);
    ok = ok && pixels.length >= kBlockHeader && pixelsAt + pixels.length <= size;
    if (!ok) {
        std::fprintf(stderr, "korvex-bench-header-reader: %s: is not a TIM image it can take\n", path);
        return false;
    }
    const unsigned depth = flag & 3;
    const unsigned width = depth == 0   ? pixels.w * 4
                           : depth == 1 ? pixels.w * 2
                           : depth == 2 ? pixels.w
                                        : pixels.w * 2 / 3;
    const std::string clutText = (flag & kHasClut)
                                     ? std::to_string(clut.x) + "\t" + std::to_string(clut.y) + "\t" +
                                           std::to_string(clut.w) + "\t" + std::to_string(clut.h)
                                     : "---\t---\t---\t---";
    std::printf("%s\t%s\t%u\t%u\t%u\t%u\t%u\t%u\t%s\n", path, kDepths[depth], pixels.x, pixels.y, pixels.w,
                pixels.h, width, pixels.h, clutText.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    for (int i = 1; i < argc; ++i)
        if (!PrintHeader(argv[i]))
            exitCode = 1;
    return exitCode;
}
