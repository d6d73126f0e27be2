#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CAtomicFileBatch;
class CFileHandle;
class CRgbBitmap;

// Depth codes. A depth of 1 or 2 is an indexed picture, whose colours come from a CLUT row or,
// when the file has no CLUT block, a grey ramp; whether there is a CLUT block is the flag's bit 3.
enum : int32_t { DEPTH_4BIT = 1, DEPTH_8BIT = 2, DEPTH_15BIT = 3, DEPTH_24BIT = 4 };

// The TIM flag word: the depth in bits 0-1 (0 to 3 for 4, 8, 15 and 24 bits) and bit 3 set
// when a CLUT block follows the file header. Other bits set are refused.
constexpr uint32_t kTimFlagClut = 8;
constexpr uint32_t kTimFlagDepthMask = 3;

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
// A TIM may hold a CLUT and a pixel block of no pixels; a BMP or PNG picture cannot be empty.
constexpr const char* kNoPixelsReason = "the image has no pixels, and a BMP or PNG picture cannot be empty";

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

// The image formats Korvex reads and writes, told by the path's extension in any letter case:
// the one place that ties names to formats, for loading and for every writer that picks one.
enum class EImageFormat { Unknown, Tim, Bmp, Png };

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
    // The TIM file header: ID word (0x10) and flag word (kTimFlagClut, kTimFlagDepthMask).
    uint32_t timId = 0;
    uint32_t timFlag = 0;
    // The pixel block: its length in bytes with its own 12-byte header; X in 16-bit VRAM words
    // (0..1023) and Y in rows (0..511); width in 16-bit words (4 pixels per word at 4 bits, 2 at
    // 8 bits, 1 at 15 bits, 2 pixels per 3 words at 24 bits) and height in rows.
    uint32_t pixBnum = 0;
    uint16_t pixX = 0;
    uint16_t pixY = 0;
    uint16_t pixW = 0;
    uint16_t pixH = 0;
    // TIM pixel data: pixBnum - 12 bytes, rows top-down, pixW words a row, not padded.
    uint8_t* pPixData = nullptr;
    // The CLUT block: its length in bytes with its 12-byte header; X in words, Y in rows;
    // width in colour words (16 or 256 a row) and height in rows; all zero without a CLUT block.
    uint32_t clutBnum = 0;
    uint16_t clutX = 0;
    uint16_t clutY = 0;
    uint16_t clutW = 0;
    uint16_t clutH = 0;
    // The whole CLUT block as read (every row, ClutWordsHeld() words); the shown row starts
    // clutRow x clutW words in (ShownClutRow()) and is what the picture's palette is made from.
    uint16_t* pClut = nullptr;
    // The CLUT row the picture is shown with, 0 to ClutRows() - 1; a choice of the session,
    // never written anywhere.
    uint16_t clutRow = 0;
    // The image file's full path.
    std::string path;
    int32_t depth = 0; // a DEPTH_ code; 0 until loaded
    uint8_t ownsBuffers = 0;
    uint8_t selected = 0; // set while the entry is in the document's selection
    // A 40-byte BITMAPINFOHEADER followed by the colour table (16 or 256 RGBQUADs, none at 15 and
    // 24 bits).
    uint8_t* pBmi = nullptr;
    // The DIB as a picture, and the CLUT block as a strip of clutW x ClutRows() (the rows the
    // block holds); either may be null.
    CRgbBitmap* pImageBitmap = nullptr;
    CRgbBitmap* pClutBitmap = nullptr;

    // What the entry's own TIM file holds of what the layout changes: both places and the CLUT
    // block's words. Noted when the file is read and when the program writes it; none for an
    // entry read from a BMP or PNG, whose file holds no place.
    struct CLayoutOnDisk {
        uint16_t pixX = 0;
        uint16_t pixY = 0;
        uint16_t clutX = 0;
        uint16_t clutY = 0;
        std::vector<uint16_t> clut;
    };
    std::optional<CLayoutOnDisk> layoutOnDisk;
    // The layout as it stands is what the own TIM file holds now.
    void NoteLayoutOnDisk();
    // Whether a place or a CLUT word differs from what the own TIM file holds, so that closing
    // the project would lose it.
    bool HasUnwrittenLayout() const;

    CTimEntry() = default;
    CTimEntry(const CTimEntry& other);
    CTimEntry& operator=(const CTimEntry& other);
    ~CTimEntry();

    // A CLUT block in the file (and so in VRAM), whatever the depth.
    bool HasClut() const { return (timFlag & kTimFlagClut) != 0; }
    // A picture of CLUT indices (4 or 8 bits), with a palette in the DIB form.
    bool IsIndexed() const { return depth == DEPTH_4BIT || depth == DEPTH_8BIT; }
    // Pixels across the picture: 24-bit pictures hold as many whole pixels as their words have
    // room for.
    int32_t PictureWidth() const;

    // The CLUT rows one can choose to show: those that start inside the block, at least one;
    // 0 without a CLUT block.
    uint32_t ClutRows() const;
    // The colour words of one row that the palette editor shows: 16 or 256 for indexed
    // pictures, the row's width (at most 256) for direct-colour ones.
    uint32_t ClutRowLength() const;
    // The shown row's first word; null without a CLUT block.
    uint16_t* ShownClutRow() const;
    // Shows the picture with CLUT row `row` (kept inside 0 to ClutRows() - 1): the palette is
    // made again from that row's words and the display bitmaps are rebuilt.
    void ShowClutRow(uint32_t row);

    // Loads the file named by `path`, choosing the reader by its extension. On failure
    // `reason`, when given, says what was wrong in words a user understands; so do the
    // writers' (FileHandle.h says where the words come from).
    bool LoadFromFile(std::string* reason = nullptr);
    // Reads only what the header fields need, and refuses exactly the files LoadFromFile refuses,
    // with its reasons and messages (unless memory runs out): a TIM's or BMP's headers checked
    // against the file's size, a PNG decoded through its last row into one row buffer. The header
    // fields come out as LoadFromFile leaves them; no block or bitmap is made, so the picture's
    // size is PictureWidth() x pixH, not BmiWidth() x BmiHeight().
    bool LoadHeaders(std::string* reason = nullptr);
    bool ReadTim(std::string* reason = nullptr);
    bool WriteTim(const std::string& targetPath, std::string* reason = nullptr);
    // The same for a TIM file written beside a user's image: when the target already holds a
    // TIM, whatever follows its first image (more images, as some tools write them) follows
    // the new one. With a batch the file joins it, complete, and the batch's Commit puts it in
    // place.
    bool RewriteTim(const std::string& targetPath, std::string* reason = nullptr,
                    CAtomicFileBatch* batch = nullptr);
    void PackDibToTim();
    bool ReadBmp(std::string* reason = nullptr);
    void UnpackTimToDib();
    bool WriteBmp(const std::string& targetPath, std::string* reason = nullptr) const;
    // A PNG becomes a TIM form as the console would draw it: indexed pictures keep their
    // palette order and indices (1, 2 or 4 bits give a 4-bit entry, 8 bits an 8-bit one), all
    // others give a 15-bit entry; alpha below 128 is the word 0x0000 (not drawn) and an opaque
    // colour that would be 0x0000 is 0x8000 (black that is drawn). Placed as a BMP is.
    bool ReadPng(std::string* reason = nullptr);
    // 4- and 8-bit entries as indexed PNG with their shown CLUT row as palette (the grey ramp,
    // opaque, without a CLUT block), 15-bit entries as RGBA, 24-bit ones as RGB; the word 0x0000
    // is transparent, STP bits of other colours are not kept.
    bool WritePng(const std::string& targetPath, std::string* reason = nullptr) const;
    // WriteTim, WriteBmp or WritePng as `format` says; false for Unknown, with the reason.
    bool WriteAs(EImageFormat format, const std::string& targetPath, std::string* reason = nullptr);
    void BuildDisplayBitmaps();
    // Whether reading an image (ReadBmp, UnpackTimToDib) builds its display bitmaps. A process
    // that shows nothing, the command line, turns it off for the whole run and calls
    // BuildDisplayBitmaps itself for what it draws.
    static inline bool s_readBuildsDisplayBitmaps = true;

    // Map hit test at zoom value z (1, 2, 4 or 8): the part hit and the grab offset.
    bool HitTest(const CPoint& point, CPoint& grabOffset, int& part, int z) const;

    // BITMAPINFOHEADER fields of pBmi.
    int32_t BmiWidth() const;
    int32_t BmiHeight() const;

    // The number of colour words the entry holds in pClut: the block, and at least up to the end
    // of the last row one can show.
    uint32_t ClutWordsHeld() const;
    // The bytes of the heap blocks and bitmaps the entry points at.
    size_t HeapBytes() const;

    // A copy with blocks and pictures of its own, which it owns: an editor changes it without
    // touching the entry until its change is taken over.
    std::unique_ptr<CTimEntry> Duplicate() const;

    // Exchanges everything but the two flags and the layout on disk with `other`, so an element
    // of the document's list can take another image and keep its address, its selection, its
    // ownership and what is known of its file. Both must own their buffers, or neither.
    void SwapImage(CTimEntry& other);

private:
    // The header phases of ReadTim, ReadBmp and ReadPng, which read the data after them.
    bool ReadTimHeaders(std::string* reason);
    bool ReadBmpHeaders(std::string* reason);
    bool ReadPngHeaders(std::string* reason);
    bool WriteTimFile(const std::string& targetPath, CFileHandle* following, std::string* reason,
                      CAtomicFileBatch* batch = nullptr);
    void CopyFieldsFrom(const CTimEntry& other);
    void ReleaseBuffers();
};

// Where the first image of the TIM file open in `file` ends, as the reader would take it;
// -1 when the file does not start with a whole TIM image (ID word, type flag, blocks).
int64_t TimImageEnd(CFileHandle& file);
// Whether the file at `path`, or the file a link there leads to, starts with a TIM image.
bool HoldsTimImage(const std::string& path);

// The DIB row stride of a depth: the row width in bits rounded up to 32, in bytes.
uint32_t DibStride(int32_t depth, uint32_t pixW);
// Whether the DIB rows of a picture of pixW x pixH words are few enough bytes for dibSize to
// count; a TIM or PNG picture with more cannot be loaded.
bool DibSizeFits(int32_t depth, uint32_t pixW, uint32_t pixH);
// The flag of a TIM of a depth as our readers of other formats make it: a CLUT block for 4 and
// 8 bits, none for 15 and 24.
uint32_t TimFlagOf(int32_t depth);
// Pixels across a picture of pixW words.
int32_t PictureWidthOf(int32_t depth, uint32_t pixW);
// CLUT words in one row for a depth: 16 or 256, else 0.
uint32_t ClutRowWords(int32_t depth);
// The grey of index i of a ramp of n shades, 0 black and n - 1 white, when an indexed picture
// has no CLUT.
uint8_t GreyRampLevel(uint32_t i, uint32_t n);
// For a CLUT block of clutW x clutH words with `blockBytes` data bytes: the rows one can show,
// the words of a row the palette uses, and the words it must be held in (the block, and every
// row one can show, read from its start for a row's length).
uint32_t ClutRowsOf(uint16_t clutW, uint16_t clutH, uint32_t blockBytes);
uint32_t ClutRowLengthOf(int32_t depth, uint16_t clutW);
uint32_t ClutWordsNeeded(int32_t depth, uint16_t clutW, uint16_t clutH, uint32_t blockBytes);
// The text from the path's last '.' to its end, in lower case; empty without a '.'. This is
// how loading tells a file's kind, so writers choosing a format by name use it too.
std::string LowerExtension(const std::string& path);
// The format ImageFormatOf gives the path (EImageFormat above).
EImageFormat ImageFormatOf(const std::string& path);
// Whether LoadFromFile has a reader for the path's extension.
bool IsImageFileName(const std::string& path);
// The format of data that comes without a name, told by its first bytes: a TIM's ID word
// 0x10, a BMP's "BM", the PNG signature; Unknown for anything else. The readers check the rest.
EImageFormat ImageFormatOfContent(std::span<const uint8_t> head);
// The extension that ImageFormatOf reads as `format` (".tim", ".bmp", ".png"); empty for Unknown.
std::string ImageExtensionOf(EImageFormat format);
