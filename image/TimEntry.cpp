/*
 * Copies, sizes and frees the raw heap blocks behind one TIM image, and answers questions about
 * its CLUT rows, its place on the map and its unwritten changes. Copying an entry shares its
 * blocks, and the destructor frees them only where ownsBuffers is set; Duplicate is the way to a
 * separate set. The free functions further down do the size arithmetic on plain numbers, and the
 * members feed them the entry's fields. Duplicate and HeapBytes work from the same block sizes, so
 * a change to how a block is allocated has to reach both. HasUnwrittenLayout compares against what
 * NoteLayoutOnDisk stored earlier.
 */
#include "TimEntry.h"

#include "LittleEndian.h"
#include "RgbBitmap.h"

#include <algorithm>
#include <utility>

CTimEntry::CTimEntry(const CTimEntry& other) {
    CopyFieldsFrom(other);
}

// The old pointers are overwritten without being freed and ownsBuffers keeps its value, so an
// entry that owns blocks must hand them over or release them first.
CTimEntry& CTimEntry::operator=(const CTimEntry& other) {
    if (this != &other)
        CopyFieldsFrom(other);
    return *this;
}

CTimEntry::~CTimEntry() {
    if (ownsBuffers)
        ReleaseBuffers();
}

// Every field but the two flags: the flags belong to the copy, not to the image.
void CTimEntry::CopyFieldsFrom(const CTimEntry& other) {
    pDibBits = other.pDibBits;
    dibSize = other.dibSize;
    pPalette = other.pPalette;
    timId = other.timId;
    timFlag = other.timFlag;
    pixBnum = other.pixBnum;
    pixX = other.pixX;
    pixY = other.pixY;
    pixW = other.pixW;
    pixH = other.pixH;
    pPixData = other.pPixData;
    clutBnum = other.clutBnum;
    clutX = other.clutX;
    clutY = other.clutY;
    clutW = other.clutW;
    clutH = other.clutH;
    pClut = other.pClut;
    clutRow = other.clutRow;
    path = other.path;
    depth = other.depth;
    pBmi = other.pBmi;
    pImageBitmap = other.pImageBitmap;
    pClutBitmap = other.pClutBitmap;
    layoutOnDisk = other.layoutOnDisk;
}

void CTimEntry::ReleaseBuffers() {
    delete[] pDibBits;
    pDibBits = nullptr;
    delete[] pClut;
    pClut = nullptr;
    delete[] pBmi;
    pBmi = nullptr;
    // Points into the pBmi block freed just above, so it is cleared and never deleted by itself.
    pPalette = nullptr;
    delete[] pPixData;
    pPixData = nullptr;
    delete pImageBitmap;
    pImageBitmap = nullptr;
    delete pClutBitmap;
    pClutBitmap = nullptr;
}

// Bytes 4 to 7 of a BITMAPINFOHEADER hold the width and bytes 8 to 11 the height, both
// little-endian and signed.
int32_t CTimEntry::BmiWidth() const {
    return pBmi ? static_cast<int32_t>(ReadLE32(pBmi + 4)) : 0;
}

int32_t CTimEntry::BmiHeight() const {
    return pBmi ? static_cast<int32_t>(ReadLE32(pBmi + 8)) : 0;
}

namespace {

// A null block stays null, while a block of zero elements gives a non-null pointer, so the copy
// keeps the difference between absent and empty.
template <class T> T* CopyOf(const T* block, size_t count) {
    if (block == nullptr)
        return nullptr;
    T* copy = new T[count];
    std::copy(block, block + count, copy);
    return copy;
}

} // namespace

std::unique_ptr<CTimEntry> CTimEntry::Duplicate() const {
    auto copy = std::make_unique<CTimEntry>(*this);
    copy->pDibBits = CopyOf(pDibBits, dibSize > 0 ? static_cast<size_t>(dibSize) : 0);
    copy->pPixData = CopyOf(pPixData, pixBnum > kTimBlockHeaderSize ? pixBnum - kTimBlockHeaderSize : 0);
    copy->pClut = CopyOf(pClut, ClutWordsHeld());
    copy->pBmi = CopyOf(pBmi, kBmpInfoHeaderSize + ClutRowWords(depth) * sizeof(RGBQUAD));
    // The shallow copy's palette still points into this entry's pBmi; it has to move to the same
    // offset in the new block.
    copy->pPalette = pPalette ? reinterpret_cast<RGBQUAD*>(copy->pBmi + kBmpInfoHeaderSize) : nullptr;
    // These still point at this entry's bitmaps, which the copy would delete once it is an owner.
    copy->pImageBitmap = nullptr;
    copy->pClutBitmap = nullptr;
    // Set only when no pointer is shared any more: if an allocation above throws, the copy's
    // destructor must not free this entry's blocks.
    copy->ownsBuffers = 1;
    if (pImageBitmap || pClutBitmap)
        copy->BuildDisplayBitmaps();
    return copy;
}

void CTimEntry::SwapImage(CTimEntry& other) {
    // The copy takes no flags, so it frees nothing when it goes.
    const CTimEntry mine(*this);
    CopyFieldsFrom(other);
    // CopyFieldsFrom carries layoutOnDisk along, so after both calls the two records sit crossed,
    // and the swap below puts each back.
    other.CopyFieldsFrom(mine);
    // Exchanging images reads and writes no file: each keeps what its file holds.
    std::swap(layoutOnDisk, other.layoutOnDisk);
}

size_t CTimEntry::HeapBytes() const {
    const auto bitmapBytes = [](const CRgbBitmap* bitmap) {
        return bitmap
                   ? size_t{4} * static_cast<size_t>(bitmap->Width()) * static_cast<size_t>(bitmap->Height())
                   : 0;
    };
    size_t bytes = bitmapBytes(pImageBitmap) + bitmapBytes(pClutBitmap);
    if (pDibBits && dibSize > 0)
        bytes += static_cast<size_t>(dibSize);
    if (pPixData && pixBnum > kTimBlockHeaderSize)
        bytes += pixBnum - kTimBlockHeaderSize;
    if (pClut)
        bytes += size_t{ClutWordsHeld()} * sizeof(uint16_t);
    if (pBmi)
        bytes += kBmpInfoHeaderSize + ClutRowWords(depth) * sizeof(RGBQUAD);
    return bytes;
}

namespace {

// A length shorter than the header counts as no data; the plain unsigned subtraction would wrap to
// a huge size.
uint32_t BlockDataBytes(uint32_t bnum) {
    return bnum > kTimBlockHeaderSize ? bnum - kTimBlockHeaderSize : 0;
}

} // namespace

uint32_t CTimEntry::ClutWordsHeld() const {
    if (!HasClut() || pClut == nullptr)
        return 0;
    return ClutWordsNeeded(depth, clutW, clutH, BlockDataBytes(clutBnum));
}

namespace {

// The CLUT words the file's block holds; ClutWordsHeld may hold more, up to the end of the last
// row one can show, which no file keeps.
uint32_t ClutWordsInBlock(const CTimEntry& entry) {
    // An odd last byte counts as a word: 5 data bytes give 3 words.
    return std::min(entry.ClutWordsHeld(), (BlockDataBytes(entry.clutBnum) + 1) / 2);
}

} // namespace

void CTimEntry::NoteLayoutOnDisk() {
    const uint16_t* clut = pClut;
    layoutOnDisk = CLayoutOnDisk{pixX, pixY, clutX, clutY,
                                 std::vector<uint16_t>(clut, clut + (clut ? ClutWordsInBlock(*this) : 0))};
}

bool CTimEntry::HasUnwrittenLayout() const {
    if (!layoutOnDisk)
        return false;
    const CLayoutOnDisk& disk = *layoutOnDisk;
    if (disk.pixX != pixX || disk.pixY != pixY)
        return true;
    if (HasClut() && (disk.clutX != clutX || disk.clutY != clutY))
        return true;
    const uint32_t words = pClut ? ClutWordsInBlock(*this) : 0;
    // The size test must come first, as std::equal reads as many words from pClut as the note
    // holds.
    return words != disk.clut.size() || !std::equal(disk.clut.begin(), disk.clut.end(), pClut);
}

uint32_t CTimEntry::ClutRows() const {
    return HasClut() ? ClutRowsOf(clutW, clutH, BlockDataBytes(clutBnum)) : 0;
}

uint32_t CTimEntry::ClutRowLength() const {
    return HasClut() ? ClutRowLengthOf(depth, clutW) : 0;
}

uint16_t* CTimEntry::ShownClutRow() const {
    if (!HasClut() || pClut == nullptr)
        return nullptr;
    return pClut + size_t{clutRow} * clutW;
}

int32_t CTimEntry::PictureWidth() const {
    return PictureWidthOf(depth, pixW);
}

void CTimEntry::ShowClutRow(uint32_t row) {
    const uint32_t rows = ClutRows();
    clutRow = static_cast<uint16_t>(rows == 0 ? 0 : std::min(row, rows - 1));
    const uint16_t* words = ShownClutRow();
    // Reads a full 16 or 256 words even when clutW is smaller; ClutWordsNeeded counts that reach
    // past the row.
    if (IsIndexed() && pPalette != nullptr && words != nullptr)
        for (uint32_t i = 0; i < ClutRowWords(depth); ++i)
            pPalette[i] = RGBQUAD{WordBlue(words[i]), WordGreen(words[i]), WordRed(words[i]), 0};
    BuildDisplayBitmaps();
}

// Only rows that fit whole count: 300 bytes are 150 words, so with clutW 64 and clutH 4 the result
// is 2. It is never below 1, which ClutWordsNeeded relies on when it subtracts 1.
uint32_t ClutRowsOf(uint16_t clutW, uint16_t clutH, uint32_t blockBytes) {
    const uint32_t blockWords = (blockBytes + 1) / 2;
    const uint32_t fit = clutW == 0 ? 1 : blockWords / clutW;
    return std::max<uint32_t>(1, std::min<uint32_t>(clutH, fit));
}

uint32_t ClutRowLengthOf(int32_t depth, uint16_t clutW) {
    const uint32_t indexed = ClutRowWords(depth);
    return indexed != 0 ? indexed : std::min<uint32_t>(clutW, 256);
}

// Narrow rows can reach past the block: at 8 bits, 16 x 16 words in 512 bytes make 256 words, but
// the last row starts at 240 and is read for 256, so 496 are needed.
uint32_t ClutWordsNeeded(int32_t depth, uint16_t clutW, uint16_t clutH, uint32_t blockBytes) {
    const uint32_t lastRowStart = (ClutRowsOf(clutW, clutH, blockBytes) - 1) * uint32_t{clutW};
    return std::max((blockBytes + 1) / 2, lastRowStart + ClutRowLengthOf(depth, clutW));
}

uint32_t TimFlagOf(int32_t depth) {
    switch (depth) {
    case DEPTH_4BIT:
        return kTimFlagClut | 0;
    case DEPTH_8BIT:
        return kTimFlagClut | 1;
    case DEPTH_24BIT:
        return 3;
    default:
        return 2;
    }
}

int32_t PictureWidthOf(int32_t depth, uint32_t pixW) {
    switch (depth) {
    case DEPTH_4BIT:
        return static_cast<int32_t>(pixW * 4);
    case DEPTH_8BIT:
        return static_cast<int32_t>(pixW * 2);
    case DEPTH_24BIT:
        // A word is two bytes and a pixel three: 5 words are 10 bytes, giving 3 pixels with one
        // byte left over.
        return static_cast<int32_t>(pixW * 2 / 3);
    default:
        return static_cast<int32_t>(pixW);
    }
}

uint8_t GreyRampLevel(uint32_t i, uint32_t n) {
    // With 16 shades the step is 17, so index 15 gives 255; the test on n avoids dividing by zero.
    return static_cast<uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
}

// Zoom counts in halves, so z = 2 is one to one. Where the blocks overlap the pixel block wins,
// and on a miss part and grabOffset stay untouched.
bool CTimEntry::HitTest(const CPoint& point, CPoint& grabOffset, int& part, int z) const {
    auto scaled = [z](int u) { return (u * z) / 2; };
    auto blockRect = [&](int x, int y, int w, int h) {
        CRect r;
        r.left = scaled(x);
        r.top = scaled(y);
        r.right = r.left + scaled(w);
        r.bottom = r.top + scaled(h);
        return r;
    };

    CPoint origin;
    if (blockRect(pixX, pixY, pixW, pixH).Contains(point)) {
        part = PART_PIXELS;
        origin = {pixX, pixY};
    } else {
        if (!HasClut() || !blockRect(clutX, clutY, clutW, clutH).Contains(point))
            return false;
        part = PART_CLUT;
        origin = {clutX, clutY};
    }
    // Added to the pointer's position, this gives the block's scaled corner: at z = 4 a block at x
    // 320 starts at 640, so a hit at 650 gives -10.
    grabOffset = {scaled(origin.x) - point.x, scaled(origin.y) - point.y};
    return true;
}

// Indexed rows take two bytes a word, so 3 words are 6 bytes, padded to 8. Other depths take three
// bytes a pixel, 15-bit included: 5 pixels are 15 bytes, padded to 16.
uint32_t DibStride(int32_t depth, uint32_t pixW) {
    if (depth == DEPTH_4BIT || depth == DEPTH_8BIT)
        return ((pixW + 1) / 2) * 4;
    const auto width = static_cast<uint32_t>(PictureWidthOf(depth, pixW));
    return ((3 * width + 3) / 4) * 4;
}

bool DibSizeFits(int32_t depth, uint32_t pixW, uint32_t pixH) {
    // Multiplied in 64 bits, since a 32-bit product could wrap and pass the test.
    return uint64_t{DibStride(depth, pixW)} * pixH <= INT32_MAX;
}

uint32_t ClutRowWords(int32_t depth) {
    if (depth == DEPTH_4BIT)
        return 16;
    if (depth == DEPTH_8BIT)
        return 256;
    return 0;
}
