/*
 * Reads uncompressed 4, 8 and 24-bit BMP files into an entry's DIB form and writes that form back
 * out as a BMP. Both readers go through TakeBmpHeaders, which checks the headers against the
 * file's size, sets the entry's TIM header fields and notes offsets and sizes in a CBmpLayout.
 * ReadBmpHeaders stops there; ReadBmp goes on to allocate by that layout and fill the blocks. The
 * TIM pixel and CLUT blocks are not built here, only described. WriteBmp works from the DIB
 * blocks, so they must be in place before it is called.
 */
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
    // Turns a failed allocation into null, which ReadBmp reports as an ordinary failure with a
    // reason.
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

// Where a BMP file's parts lie, and its info header, as TakeBmpHeaders found them.
struct CBmpLayout {
    uint8_t info[kBmpInfoHeaderSize];
    uint64_t paletteStart = 0;
    // Stays 0 for a 24-bit file, which the later steps take to mean that there is no colour table.
    uint32_t paletteEntries = 0;
    uint64_t rowsStart = 0;
    uint64_t stride = 0;
    uint64_t rowBytes = 0;
};

// Takes the headers of the BMP file open in `file` into `entry` as the TIM form they become,
// and checks that the file holds the colour table and rows they describe.
bool TakeBmpHeaders(CFileHandle& file, CTimEntry& entry, CBmpLayout& layout, std::string* reason) {
    const int64_t fileSize = file.OpenedSize();
    uint8_t headers[kBmpFileHeaderSize + kBmpInfoHeaderSize];
    // A short file is read only as far as it goes, so the two tests below can tell the cases
    // apart: 20 bytes hold the 14-byte file header but not the 40-byte info header after it.
    const auto held = static_cast<size_t>(std::clamp<int64_t>(fileSize, 0, sizeof headers));
    const bool read = file.ReadFull(headers, held);
    if (!read || held < kBmpFileHeaderSize)
        return FailWithReason(reason, "the file is shorter than a BMP file header");
    if (held < sizeof headers)
        return FailWithReason(reason, "the file is shorter than a BMP info header");
    const uint8_t* info = headers + kBmpFileHeaderSize;
    std::memcpy(layout.info, info, kBmpInfoHeaderSize);

    const uint32_t offBits = ReadLE32(headers + 10);
    const uint32_t infoSize = ReadLE32(info);
    // Width and height are signed in the file: a top-down bitmap has a negative height, which is
    // refused further down.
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

    // A TIM row is made of 16-bit words, so a 4-bit width must be a multiple of 4 and an 8-bit
    // width a multiple of 2. A colour count of 0 stands for the full table; a shorter table is
    // refused, so the table size below is fixed by the depth.
    switch (bitCount) {
    case 4:
        if ((width & 3) != 0)
            return Reject(reason, IDS_BMP_BAD_WIDTH);
        if (clrUsed != 0 && clrUsed != 16)
            return Reject(reason, IDS_BMP_BAD_CLR_USED);
        layout.paletteEntries = 16;
        break;
    case 8:
        if ((width & 1) != 0)
            return Reject(reason, IDS_BMP_BAD_WIDTH);
        if (clrUsed != 0 && clrUsed != 256)
            return Reject(reason, IDS_BMP_BAD_CLR_USED);
        layout.paletteEntries = 256;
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
    // Width in 16-bit words, as the TIM header counts it: 12 pixels at 4 bits make 3 words, while
    // a 24-bit pixel becomes one word.
    const uint32_t unitsWide = bitCount == 4 ? width / 4 : bitCount == 8 ? width / 2 : width;
    if (unitsWide > UINT16_MAX || height > UINT16_MAX)
        return FailWithReason(reason, "the bitmap is larger than a TIM image can describe");

    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4, so 16 bytes. The 64-bit arithmetic keeps large sizes from wrapping before they are
    // checked.
    layout.stride = ((uint64_t{bitCount} * static_cast<uint32_t>(width) + 31) / 32) * 4;
    layout.rowBytes = layout.stride * static_cast<uint32_t>(height);
    layout.paletteStart = kBmpFileHeaderSize + std::max(infoSize, kBmpInfoHeaderSize);
    layout.rowsStart = layout.paletteStart + uint64_t{layout.paletteEntries} * sizeof(RGBQUAD);
    // The header's offset counts only if it lies past the colour table and inside the file;
    // otherwise the rows are taken to follow the table directly. With a 108-byte info header and
    // 16 colours the table ends at 14 + 108 + 64 = 186, so an offset of 192 skips a 6-byte gap.
    if (offBits > layout.rowsStart && offBits < static_cast<uint64_t>(fileSize))
        layout.rowsStart = offBits;
    // The first test must come first, since the subtraction in the second would wrap if the rows
    // began past the end. The INT32_MAX limit is there because dibSize is a signed 32-bit field.
    if (layout.rowsStart > static_cast<uint64_t>(fileSize) ||
        layout.rowBytes > static_cast<uint64_t>(fileSize) - layout.rowsStart || layout.rowBytes > INT32_MAX)
        return FailWithReason(reason, "the pixel rows run past the end of the file");

    // The TIM form the rows are packed into (PackDibToTim).
    entry.timId = kTimId;
    entry.depth = bitCount == 4 ? DEPTH_4BIT : bitCount == 8 ? DEPTH_8BIT : DEPTH_15BIT;
    entry.timFlag = TimFlagOf(entry.depth);
    // A BMP carries no VRAM position, so the picture and its CLUT get fixed ones.
    entry.pixX = 320;
    entry.pixY = 0;
    entry.pixW = static_cast<uint16_t>(unitsWide);
    entry.pixH = static_cast<uint16_t>(height);
    // Fits in 32 bits because the words of a row never take more room than its stride, and
    // rowBytes was limited above. A 12 x 3 picture at 4 bits gives 3 * 2 * 3 + 12 = 30.
    entry.pixBnum =
        static_cast<uint32_t>(uint64_t{unitsWide} * 2 * static_cast<uint32_t>(height) + kTimBlockHeaderSize);
    if (layout.paletteEntries > 0) {
        entry.clutX = 0;
        entry.clutY = 480;
        entry.clutW = static_cast<uint16_t>(layout.paletteEntries);
        entry.clutH = 1;
        entry.clutBnum = layout.paletteEntries * 2 + kTimBlockHeaderSize;
    }
    return true;
}

} // namespace

// Fills in the header fields without allocating or reading pixels; an unsupported format still
// brings up the message box.
bool CTimEntry::ReadBmpHeaders(std::string* reason) {
    CFileHandle file;
    CBmpLayout layout;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    return TakeBmpHeaders(file, *this, layout, reason);
}

// Overwrites the block pointers without freeing what they held, so the entry must not own blocks
// when this is called. On a failure part way, blocks already allocated stay in the entry and are
// not freed here.
bool CTimEntry::ReadBmp(std::string* reason) {
    CFileHandle file;
    CBmpLayout layout;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    if (!TakeBmpHeaders(file, *this, layout, reason))
        return false;

    const uint32_t paletteBytes = layout.paletteEntries * static_cast<uint32_t>(sizeof(RGBQUAD));
    // Header and colour table share one block, with pPalette pointing into it, so the palette must
    // not be freed on its own.
    pBmi = AllocateBytes(kBmpInfoHeaderSize + paletteBytes);
    pDibBits = AllocateBytes(static_cast<size_t>(layout.rowBytes));
    if (pBmi == nullptr || pDibBits == nullptr)
        return FailWithReason(reason, "not enough memory for the bitmap");
    dibSize = static_cast<int32_t>(layout.rowBytes);

    if (layout.paletteEntries > 0) {
        pPalette = reinterpret_cast<RGBQUAD*>(pBmi + kBmpInfoHeaderSize);
        if (!file.SeekTo(static_cast<int64_t>(layout.paletteStart)) || !file.ReadFull(pPalette, paletteBytes))
            return FailWithReason(reason, "the colour table is cut short");
    }
    if (!file.SeekTo(static_cast<int64_t>(layout.rowsStart)) ||
        !file.ReadFull(pDibBits, static_cast<size_t>(layout.rowBytes)))
        return FailWithReason(reason, "the pixel rows are cut short");

    // Only the top five bits of a channel reach VRAM; the picture shows what the console will.
    if (layout.paletteEntries > 0) {
        MaskColourBytes(pPalette, static_cast<int>(layout.paletteEntries));
    } else {
        // Covers the pixel bytes only; the padding at the row ends keeps what the file held.
        for (uint32_t r = 0; r < pixH; ++r) {
            uint8_t* row = pDibBits + r * layout.stride;
            for (size_t i = 0; i < size_t{3} * pixW; ++i)
                row[i] &= 0xFC;
        }
    }

    file.Close();
    std::memcpy(pBmi, layout.info, kBmpInfoHeaderSize);
    // The file's header may have been longer, but only its first 40 bytes are kept and the palette
    // follows them directly, so the size field has to say 40.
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
    // Depths without a palette give 0 here, and the rows then start right after the headers; at 4
    // bits they start at 14 + 40 + 64 = 118.
    const uint32_t paletteBytes = ClutRowWords(depth) * static_cast<uint32_t>(sizeof(RGBQUAD));
    const uint32_t offBits = kBmpFileHeaderSize + kBmpInfoHeaderSize + paletteBytes;
    const int32_t width = PictureWidth();
    // The DIB form holds 15-bit pictures as three bytes a pixel too, so they are written as
    // 24-bit.
    const uint16_t bitCount = depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24;

    // Fields not set below stay zero, which for compression means none and for the colour count
    // the full table, both accepted by TakeBmpHeaders.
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
    // The chain stops at the first failure, so Commit is reached only once the headers, palette
    // and rows have all been written.
    const bool written = file.Open(targetPath) && file.Write(headers, sizeof headers) &&
                         (paletteBytes == 0 || file.Write(pPalette, paletteBytes)) &&
                         file.Write(pDibBits, static_cast<size_t>(dibSize)) && file.Commit();
    return written || FailWithReason(reason, file.Error());
}
