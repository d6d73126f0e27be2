#include "TimEntry.h"

#include "LittleEndian.h"
#include "RgbBitmap.h"

#include <algorithm>

CTimEntry::CTimEntry(const CTimEntry& other) {
    CopyFieldsFrom(other);
}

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
    path = other.path;
    depth = other.depth;
    pBmi = other.pBmi;
    pImageBitmap = other.pImageBitmap;
    pClutBitmap = other.pClutBitmap;
}

void CTimEntry::ReleaseBuffers() {
    delete[] pDibBits;
    pDibBits = nullptr;
    delete[] pClut;
    pClut = nullptr;
    delete[] pBmi;
    pBmi = nullptr;
    pPalette = nullptr;
    delete[] pPixData;
    pPixData = nullptr;
    delete pImageBitmap;
    pImageBitmap = nullptr;
    delete pClutBitmap;
    pClutBitmap = nullptr;
}

int32_t CTimEntry::BmiWidth() const {
    return pBmi ? static_cast<int32_t>(ReadLE32(pBmi + 4)) : 0;
}

int32_t CTimEntry::BmiHeight() const {
    return pBmi ? static_cast<int32_t>(ReadLE32(pBmi + 8)) : 0;
}

void CTimEntry::SwapImage(CTimEntry& other) {
    // The copy takes no flags, so it frees nothing when it goes.
    const CTimEntry mine(*this);
    CopyFieldsFrom(other);
    other.CopyFieldsFrom(mine);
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

uint32_t CTimEntry::ClutWordsHeld() const {
    uint32_t rowWords = ClutRowWords(depth);
    if (rowWords == 0 || pClut == nullptr)
        return 0;
    uint32_t blockBytes = clutBnum > kTimBlockHeaderSize ? clutBnum - kTimBlockHeaderSize : 0;
    return std::max(rowWords, (blockBytes + 1) / 2);
}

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
    grabOffset = {scaled(origin.x) - point.x, scaled(origin.y) - point.y};
    return true;
}

uint32_t DibStride(int32_t depth, uint32_t pixW) {
    if (depth == DEPTH_4BIT || depth == DEPTH_8BIT)
        return ((pixW + 1) / 2) * 4;
    return ((3 * pixW + 3) / 4) * 4;
}

uint32_t ClutRowWords(int32_t depth) {
    if (depth == DEPTH_4BIT)
        return 16;
    if (depth == DEPTH_8BIT)
        return 256;
    return 0;
}
