#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CRgbBitmap;

// Depth codes. A depth of 1 or 2 means that the entry has a CLUT block.
enum : int32_t { DEPTH_4BIT = 1, DEPTH_8BIT = 2, DEPTH_15BIT = 3, DEPTH_24BIT = 4 };

// Which block of an entry a map point hit.
enum : int { PART_PIXELS = 0, PART_CLUT = 1 };

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// Sizes of the file blocks, in bytes.
constexpr uint32_t kTimFileHeaderSize = 8;
constexpr uint32_t kTimBlockHeaderSize = 12;
constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr uint32_t kTimId = 0x10;

// Why a writer refuses an entry whose blocks are missing or shorter than their headers.
constexpr const char* kIncompleteImageReason = "the image's data is incomplete";

// Colour words: red in bits 0-4, green 5-9, blue 10-14, STP in bit 15.
constexpr uint16_t ColourWord(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
}
constexpr uint8_t WordRed(uint16_t w) {
    return static_cast<uint8_t>((w & 31) << 3);
}
constexpr uint8_t WordGreen(uint16_t w) {
    return static_cast<uint8_t>(((w >> 5) & 31) << 3);
}
constexpr uint8_t WordBlue(uint16_t w) {
    return static_cast<uint8_t>(((w >> 10) & 31) << 3);
}
constexpr uint16_t kStpBit = 0x8000;

// One image of a project, held in TIM form (headers, CLUT, TIM pixel data) and DIB form
// (BITMAPINFO block, palette, bottom-up rows), with two display bitmaps made from the DIB.
//
// A plain record: copies are shallow and share the heap blocks. Of all copies exactly one,
// the one whose `ownsBuffers` is set, frees them; only the document sets that flag, on the
// element it has just appended to its list.
class CTimEntry {
public:
    // DIB rows, bottom-up, each padded to a multiple of 4 bytes (DibStride); dibSize bytes.
    uint8_t* pDibBits = nullptr;
    int32_t dibSize = 0;
    // The colour table inside the pBmi block, right behind its 40-byte header; null at 15 bits.
    RGBQUAD* pPalette = nullptr;
    // The TIM file header: ID word (0x10) and flag word (depth, bit 3 for a CLUT block).
    uint32_t timId = 0;
    uint32_t timFlag = 0;
    // The pixel block: its length in bytes with its own 12-byte header; X in 16-bit VRAM words
    // (0..1023) and Y in rows (0..511); width in 16-bit words (4 pixels per word at 4 bits, 2 at
    // 8 bits, 1 at 15 bits) and height in rows.
    uint32_t pixBnum = 0;
    uint16_t pixX = 0;
    uint16_t pixY = 0;
    uint16_t pixW = 0;
    uint16_t pixH = 0;
    // TIM pixel data: pixBnum - 12 bytes, rows top-down, pixW words a row, not padded.
    uint8_t* pPixData = nullptr;
    // The CLUT block: its length in bytes with its 12-byte header; X in words, Y in rows;
    // width in colour words (16 or 256 a row) and height in rows.
    uint32_t clutBnum = 0;
    uint16_t clutX = 0;
    uint16_t clutY = 0;
    uint16_t clutW = 0;
    uint16_t clutH = 0;
    // The whole CLUT block as read (every row); pClut[0..15] or [0..255] is the row that
    // is shown and edited.
    uint16_t* pClut = nullptr;
    // The image file's full path.
    std::string path;
    int32_t depth = 0; // a DEPTH_ code; 0 until loaded
    uint8_t ownsBuffers = 0;
    uint8_t selected = 0; // set while the entry is in the document's selection
    // A 40-byte BITMAPINFOHEADER followed by the colour table (16 or 256 RGBQUADs, none at 15 bits).
    uint8_t* pBmi = nullptr;
    // The DIB as a picture, and the CLUT row as a clutW x 1 strip; either may be null.
    CRgbBitmap* pImageBitmap = nullptr;
    CRgbBitmap* pClutBitmap = nullptr;

    CTimEntry() = default;
    CTimEntry(const CTimEntry& other);
    CTimEntry& operator=(const CTimEntry& other);
    ~CTimEntry();

    bool HasClut() const { return depth == DEPTH_4BIT || depth == DEPTH_8BIT; }

    // Loads the file named by `path`, choosing the reader by its extension. On failure
    // `reason`, when given, says what was wrong in words a user understands; so do the
    // writers' (FileHandle.h says where the words come from).
    bool LoadFromFile(std::string* reason = nullptr);
    bool ReadTim(std::string* reason = nullptr);
    bool WriteTim(const std::string& targetPath, std::string* reason = nullptr);
    void PackDibToTim();
    bool ReadBmp(std::string* reason = nullptr);
    void UnpackTimToDib();
    bool WriteBmp(const std::string& targetPath, std::string* reason = nullptr) const;
    // A PNG becomes a TIM form as the console would draw it: indexed pictures keep their
    // palette order and indices (1, 2 or 4 bits give a 4-bit entry, 8 bits an 8-bit one), all
    // others give a 15-bit entry; alpha below 128 is the word 0x0000 (not drawn) and an opaque
    // colour that would be 0x0000 is 0x8000 (black that is drawn). Placed as a BMP is.
    bool ReadPng(std::string* reason = nullptr);
    // 4- and 8-bit entries as indexed PNG with their CLUT row as palette, 15-bit entries as
    // RGBA; the word 0x0000 is transparent, STP bits of other colours are not kept.
    bool WritePng(const std::string& targetPath, std::string* reason = nullptr) const;
    void BuildDisplayBitmaps();

    // Map hit test at zoom value z (1, 2, 4 or 8): the part hit and the grab offset.
    bool HitTest(const CPoint& point, CPoint& grabOffset, int& part, int z) const;

    // BITMAPINFOHEADER fields of pBmi.
    int32_t BmiWidth() const;
    int32_t BmiHeight() const;

    // The number of colour words the entry holds in pClut (at least one row).
    uint32_t ClutWordsHeld() const;
    // The bytes of the heap blocks and bitmaps the entry points at.
    size_t HeapBytes() const;

    // Exchanges everything but the two flags with `other`, so an element of the document's
    // list can take another image and keep its address, its selection and its ownership.
    // Both must own their buffers, or neither.
    void SwapImage(CTimEntry& other);

private:
    void CopyFieldsFrom(const CTimEntry& other);
    void ReleaseBuffers();
};

// The DIB row stride of a depth: the row width in bits rounded up to 32, in bytes.
uint32_t DibStride(int32_t depth, uint32_t pixW);
// CLUT words in one row for a depth: 16 or 256, else 0.
uint32_t ClutRowWords(int32_t depth);
// The text from the path's last '.' to its end, in lower case; empty without a '.'. This is
// how loading tells a file's kind, so writers choosing a format by name use it too.
std::string LowerExtension(const std::string& path);
// Whether LoadFromFile has a reader for the path's extension, in any letter case.
bool IsImageFileName(const std::string& path);
