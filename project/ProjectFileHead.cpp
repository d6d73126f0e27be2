/*
 * Tells TIM and BMP images from projects by their leading bytes. The path version only reads those
 * bytes and leaves the judging to ImageFormatOfHead, so an unreadable file and an unrecognised one
 * both give an empty name.
 */
#include "ProjectFileHead.h"

#include "FileHandle.h"
#include "LittleEndian.h"
#include "TimEntry.h"

#include <algorithm>
#include <array>

std::string_view ImageFormatOfHead(std::span<const uint8_t> head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M')
        return "BMP";
    if (head.size() < kProjectHeadSize || ReadLE32(head.data()) != kTimId)
        return {};
    // The first block's header: length, X, Y, W, H.
    const uint8_t* block = head.data() + kTimFileHeaderSize;
    const uint64_t width = ReadLE16(block + 8);
    const uint64_t height = ReadLE16(block + 10);
    // The 64-bit sizes keep the product from wrapping. A block of 64 x 256 words must state 12 + 2
    // x 64 x 256 = 32780.
    if (ReadLE32(block) == kTimBlockHeaderSize + 2 * width * height)
        return "TIM";
    return {};
}

std::string_view ImageFormatOfFile(const std::string& path) {
    CFileHandle file;
    if (!file.OpenRead(path))
        return {};
    std::array<uint8_t, kProjectHeadSize> head{};
    const size_t count = static_cast<size_t>(std::clamp<int64_t>(file.Remaining(), 0, kProjectHeadSize));
    if (!file.ReadFull(head.data(), count))
        return {};
    return ImageFormatOfHead(std::span(head.data(), count));
}

std::string NotAProjectReason(std::string_view imageFormat) {
    return "is a " + std::string(imageFormat) + " image, not a project";
}
