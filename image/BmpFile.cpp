#include "TimEntry.h"

#include "AtomicFile.h"
#include "FileHandle.h"
#include "LittleEndian.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// A rejection the user is told about in a message box; the reason repeats its text.
bool Reject(std::string* reason, unsigned messageId) {
    ShowMessage(messageId);
    return FailWithReason(reason, std::string(LoadString(messageId)));
}

// Not cleared: every block is filled from the file before it is used, or released.
uint8_t* AllocateBytes(size_t count) {
    try {
        return new uint8_t[count];
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void MaskColourBytes(RGBQUAD* palette, int count) {
    for (int i = 0; i < count; ++i) {
        palette[i].rgbBlue &= 0xFC;
        palette[i].rgbGreen &= 0xFC;
        palette[i].rgbRed &= 0xFC;
    }
}

} // namespace

bool CTimEntry::ReadBmp(std::string* reason) {
    CFileHandle file;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    const int64_t fileSize = file.Size();

    uint8_t fileHeader[kBmpFileHeaderSize];
    uint8_t info[kBmpInfoHeaderSize];
    if (!file.ReadFull(fileHeader, sizeof fileHeader))
        return FailWithReason(reason, "the file is shorter than a BMP file header");
    if (!file.ReadFull(info, sizeof info))
        return FailWithReason(reason, "the file is shorter than a BMP info header");

    const uint32_t offBits = ReadLE32(fileHeader + 10);
    const uint32_t infoSize = ReadLE32(info);
    const int32_t width = static_cast<int32_t>(ReadLE32(info + 4));
    const int32_t height = static_cast<int32_t>(ReadLE32(info + 8));
    const uint16_t planes = ReadLE16(info + 12);
    const uint16_t bitCount = ReadLE16(info + 14);
    const uint32_t compression = ReadLE32(info + 16);
    const uint32_t clrUsed = ReadLE32(info + 32);

    if (compression != 0)
        return Reject(reason, IDS_BMP_COMPRESSED);
    if (planes != 1)
        return Reject(reason, IDS_BMP_BAD_PLANES);

    pixX = 320;
    pixY = 0;
    pixH = static_cast<uint16_t>(height);

    uint32_t paletteEntries = 0;
    switch (bitCount) {
    case 4:
        if ((width & 3) != 0)
            return Reject(reason, IDS_BMP_BAD_WIDTH);
        if (clrUsed != 0 && clrUsed != 16)
            return Reject(reason, IDS_BMP_BAD_CLR_USED);
        paletteEntries = 16;
        break;
    case 8:
        if ((width & 1) != 0)
            return Reject(reason, IDS_BMP_BAD_WIDTH);
        if (clrUsed != 0 && clrUsed != 256)
            return Reject(reason, IDS_BMP_BAD_CLR_USED);
        paletteEntries = 256;
        break;
    case 24:
        break;
    default:
        return Reject(reason, IDS_BMP_BAD_BIT_COUNT);
    }

    // Sizes are checked against the file before anything is allocated.
    if (width <= 0 || height <= 0)
        return FailWithReason(reason,
                              "the bitmap's width or height is not positive (top-down bitmaps are not read)");
    const uint32_t unitsWide = bitCount == 4 ? width / 4 : bitCount == 8 ? width / 2 : width;
    if (unitsWide > UINT16_MAX || height > UINT16_MAX)
        return FailWithReason(reason, "the bitmap is larger than a TIM image can describe");

    const uint64_t stride = ((uint64_t{bitCount} * static_cast<uint32_t>(width) + 31) / 32) * 4;
    const uint64_t rowBytes = stride * static_cast<uint32_t>(height);
    const uint64_t paletteStart = kBmpFileHeaderSize + std::max(infoSize, kBmpInfoHeaderSize);
    const uint64_t paletteBytes = uint64_t{paletteEntries} * sizeof(RGBQUAD);
    uint64_t rowsStart = paletteStart + paletteBytes;
    if (offBits > rowsStart && offBits < static_cast<uint64_t>(fileSize))
        rowsStart = offBits;
    if (rowsStart > static_cast<uint64_t>(fileSize) ||
        rowBytes > static_cast<uint64_t>(fileSize) - rowsStart || rowBytes > INT32_MAX)
        return FailWithReason(reason, "the pixel rows run past the end of the file");

    const uint32_t bmiSize = kBmpInfoHeaderSize + static_cast<uint32_t>(paletteBytes);
    pBmi = AllocateBytes(bmiSize);
    pDibBits = AllocateBytes(static_cast<size_t>(rowBytes));
    if (pBmi == nullptr || pDibBits == nullptr)
        return FailWithReason(reason, "not enough memory for the bitmap");
    dibSize = static_cast<int32_t>(rowBytes);

    if (paletteEntries > 0) {
        pPalette = reinterpret_cast<RGBQUAD*>(pBmi + kBmpInfoHeaderSize);
        if (!file.SeekTo(static_cast<int64_t>(paletteStart)) || !file.ReadFull(pPalette, paletteBytes))
            return FailWithReason(reason, "the colour table is cut short");
        clutX = 0;
        clutY = 480;
        clutW = static_cast<uint16_t>(paletteEntries);
        clutH = 1;
        clutBnum = paletteEntries * 2 + kTimBlockHeaderSize;
    }
    depth = bitCount == 4 ? DEPTH_4BIT : bitCount == 8 ? DEPTH_8BIT : DEPTH_15BIT;
    if (bitCount != 24)
        timFlag = TimFlagOf(depth);
    pixW = static_cast<uint16_t>(unitsWide);
    pixBnum =
        static_cast<uint32_t>(uint64_t{unitsWide} * 2 * static_cast<uint32_t>(height) + kTimBlockHeaderSize);

    if (!file.SeekTo(static_cast<int64_t>(rowsStart)) ||
        !file.ReadFull(pDibBits, static_cast<size_t>(rowBytes)))
        return FailWithReason(reason, "the pixel rows are cut short");

    // Only the top five bits of a channel reach VRAM; the picture shows what the console will.
    if (paletteEntries > 0) {
        MaskColourBytes(pPalette, static_cast<int>(paletteEntries));
    } else {
        for (int32_t r = 0; r < height; ++r) {
            uint8_t* row = pDibBits + static_cast<size_t>(r) * stride;
            for (size_t i = 0; i < size_t{3} * static_cast<uint32_t>(width); ++i)
                row[i] &= 0xFC;
        }
    }

    file.Close();
    timId = kTimId;
    std::memcpy(pBmi, info, kBmpInfoHeaderSize);
    WriteLE32(pBmi, kBmpInfoHeaderSize);
    if (s_readBuildsDisplayBitmaps)
        BuildDisplayBitmaps();
    return true;
}

bool CTimEntry::WriteBmp(const std::string& targetPath, std::string* reason) const {
    if (PictureWidth() == 0 || pixH == 0)
        return FailWithReason(reason, kNoPixelsReason);
    if (pDibBits == nullptr || dibSize < 0 || (IsIndexed() && pPalette == nullptr))
        return FailWithReason(reason, kIncompleteImageReason);
    const uint32_t paletteBytes = ClutRowWords(depth) * static_cast<uint32_t>(sizeof(RGBQUAD));
    const uint32_t offBits = kBmpFileHeaderSize + kBmpInfoHeaderSize + paletteBytes;
    const int32_t width = PictureWidth();
    const uint16_t bitCount = depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24;

    uint8_t headers[kBmpFileHeaderSize + kBmpInfoHeaderSize] = {};
    headers[0] = 'B';
    headers[1] = 'M';
    WriteLE32(headers + 2, offBits + static_cast<uint32_t>(dibSize));
    WriteLE32(headers + 10, offBits);
    uint8_t* info = headers + kBmpFileHeaderSize;
    WriteLE32(info, kBmpInfoHeaderSize);
    WriteLE32(info + 4, static_cast<uint32_t>(width));
    WriteLE32(info + 8, pixH);
    WriteLE16(info + 12, 1);
    WriteLE16(info + 14, bitCount);

    CAtomicFile file;
    const bool written = file.Open(targetPath) && file.Write(headers, sizeof headers) &&
                         (paletteBytes == 0 || file.Write(pPalette, paletteBytes)) &&
                         file.Write(pDibBits, static_cast<size_t>(dibSize)) && file.Commit();
    return written || FailWithReason(reason, file.Error());
}
