// The export path: loads the input (as a BMP when it starts with "BM", else as a TIM), writes it
// with WriteTim, WriteBmp and WritePng, loads the files again and compares what must survive the
// trip.

#include "FuzzSupport.h"
#include "TimEntry.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameBytes(const void* a, const void* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count) == 0;
}

// Filled in place: a returned copy would not own the blocks.
void LoadOwned(const std::string& path, CTimEntry& entry) {
    entry.path = path;
    const bool loaded = entry.LoadFromFile();
    FuzzCheck(loaded, "a file just written cannot be loaded again");
    entry.ownsBuffers = 1;
    CheckLoadedEntry(entry);
}

// Colour words the TIM form holds in full and the writer puts in the file: a block shorter than
// a row was padded from the bytes behind it, which a rewrite need not reproduce.
uint32_t ClutWordsWritten(const CTimEntry& e) {
    const uint32_t blockWords = (e.clutBnum - kTimBlockHeaderSize) / 2;
    return std::min(blockWords, e.ClutWordsHeld());
}

void CompareTimForms(const CTimEntry& original, const CTimEntry& back) {
    FuzzCheck(back.timFlag == original.timFlag && back.depth == original.depth, "TIM trip: flag or depth");
    FuzzCheck(back.pixBnum == original.pixBnum && back.pixX == original.pixX && back.pixY == original.pixY &&
                  back.pixW == original.pixW && back.pixH == original.pixH,
              "TIM trip: pixel header");
    FuzzCheck(SameBytes(back.pPixData, original.pPixData, original.pixBnum - kTimBlockHeaderSize),
              "TIM trip: pixel data");
    if (!original.HasClut())
        return;
    FuzzCheck(back.clutBnum == original.clutBnum && back.clutX == original.clutX &&
                  back.clutY == original.clutY && back.clutW == original.clutW &&
                  back.clutH == original.clutH,
              "TIM trip: CLUT header");
    FuzzCheck(SameBytes(back.pClut, original.pClut, size_t{ClutWordsWritten(original)} * 2),
              "TIM trip: CLUT words");
}

// The DIB form depends only on the pixel data and the shown CLUT row (or the grey ramp, whose
// low bits a BMP's palette loses when it is read again).
void CompareDibForms(const CTimEntry& original, const CTimEntry& back) {
    FuzzCheck(back.dibSize == original.dibSize &&
                  SameBytes(back.pDibBits, original.pDibBits, original.dibSize),
              "DIB trip: pixel rows");
    if (original.IsIndexed() && original.HasClut())
        FuzzCheck(SameBytes(back.pPalette, original.pPalette, ClutRowWords(original.depth) * sizeof(RGBQUAD)),
                  "DIB trip: palette");
}

// A PNG keeps every colour word but the STP bit of colours other than black.
uint16_t AfterPng(uint16_t word) {
    return (word & 0x7FFF) != 0 ? word & 0x7FFF : word;
}

void ComparePngTrip(const CTimEntry& original, const CTimEntry& back) {
    FuzzCheck(back.depth == original.depth && back.pixW == original.pixW && back.pixH == original.pixH,
              "PNG trip: size or depth");
    const size_t pictureBytes = size_t{original.pixW} * original.pixH * 2;
    if (original.IsIndexed()) {
        FuzzCheck(SameBytes(back.pPixData, original.pPixData, pictureBytes), "PNG trip: indices");
        const uint32_t colours = ClutRowWords(original.depth);
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t grey = GreyRampLevel(i, colours);
            const uint16_t ramp = ColourWord(grey, grey, grey);
            const uint16_t expected = original.HasClut() ? AfterPng(original.pClut[i])
                                      : ramp             ? ramp
                                                         : kStpBit;
            FuzzCheck(back.pClut[i] == expected, "PNG trip: CLUT words");
        }
        return;
    }
    for (size_t i = 0; i < pictureBytes; i += 2) {
        const auto word = static_cast<uint16_t>(original.pPixData[i] | original.pPixData[i + 1] << 8);
        FuzzCheck((back.pPixData[i] | back.pPixData[i + 1] << 8) == AfterPng(word), "PNG trip: colour words");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SwallowMessages();
    CFuzzScratch& scratch = CFuzzScratch::Get();
    const bool isBmp = size >= 2 && data[0] == 'B' && data[1] == 'M';

    CTimEntry entry;
    entry.path = scratch.Write(isBmp ? "input.bmp" : "input.tim", data, size);
    const bool loaded = entry.LoadFromFile();
    NoteOutcome(loaded);
    if (!loaded)
        return 0;
    entry.ownsBuffers = 1;

    const std::string timPath = scratch.Path("written.tim");
    FuzzCheck(entry.WriteTim(timPath), "WriteTim failed for a loaded entry");
    {
        CTimEntry back;
        LoadOwned(timPath, back);
        CompareTimForms(entry, back);
        const bool clutRowInFile = !entry.HasClut() || ClutWordsWritten(entry) >= ClutRowWords(entry.depth);
        if (!isBmp && clutRowInFile)
            CompareDibForms(entry, back);
    }

    const std::string bmpPath = scratch.Path("written.bmp");
    const bool hasPixels = entry.PictureWidth() > 0 && entry.pixH > 0;
    // A BMP cannot describe an empty picture, so none is written; any other one must load again
    // unchanged. A BMP has no 24-bit TIM form: it comes back as a 15-bit one.
    FuzzCheck(entry.WriteBmp(bmpPath) == hasPixels, "WriteBmp failed for a loaded entry");
    if (hasPixels && entry.depth != DEPTH_24BIT) {
        const unsigned messagesBefore = SwallowedMessageCount();
        CTimEntry back;
        LoadOwned(bmpPath, back);
        FuzzCheck(SwallowedMessageCount() == messagesBefore, "a BMP we wrote was rejected with a message");
        FuzzCheck(back.depth == entry.depth && back.pixW == entry.pixW && back.pixH == entry.pixH,
                  "BMP trip: size or depth");
        CompareDibForms(entry, back);
    }

    const std::string pngPath = scratch.Path("written.png");
    const bool pngWritten = entry.WritePng(pngPath);
    // A PNG cannot hold an empty picture either.
    FuzzCheck(pngWritten == hasPixels, "WritePng failed for a loaded entry");
    // An RGB PNG comes back as a 15-bit picture.
    if (pngWritten && entry.depth != DEPTH_24BIT) {
        CTimEntry back;
        LoadOwned(pngPath, back);
        ComparePngTrip(entry, back);
    }
    return 0;
}
