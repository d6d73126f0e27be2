/*
 * Converts PNG pictures to the TIM form of an entry and back. On reading, the PNG header first
 * sets the entry's depth and sizes, and the decoded pixels are then packed into buffers measured
 * from those fields. On writing, the entry's words are spread into a CPngPicture, which SavePng
 * encodes. Transparency and the word 0x0000 stand for each other in both directions.
 */
#include "TimEntry.h"

#include "FileHandle.h"
#include "LittleEndian.h"
#include "MessageBox.h"
#include "PngFile.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The console does not draw the word 0x0000, whatever its STP bit says for other colours, so
// that is what transparency becomes, and black that must be drawn gets the STP bit.
uint16_t ImportedWord(const CPngColour& c) {
    // There is no partial transparency here: alpha 127 gives 0x0000, alpha 128 a drawn colour.
    if (c.a < 128)
        return 0;
    // Colour words hold five bits a channel, so near-black such as 7, 7, 7 also comes out as 0 and
    // needs the STP bit to be drawn.
    const uint16_t word = ColourWord(c.r, c.g, c.b);
    return word != 0 ? word : kStpBit;
}

// The result has no place for the STP bit, so a word that carries it exports as a plain opaque
// colour.
CPngColour ExportedColour(uint16_t word) {
    if (word == 0)
        return {0, 0, 0, 0};
    return {WordRed(word), WordGreen(word), WordBlue(word), 255};
}

// The elements start uninitialised, so the caller must write every one. Null means the memory was
// refused.
template <typename T> std::unique_ptr<T[]> AllocateForOverwrite(size_t count) {
    try {
        return std::make_unique_for_overwrite<T[]>(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Image widths in a TIM count 16-bit words: 320 pixels take 80 words at 4 bits and 160 at 8 bits.
uint32_t PixelsPerWord(int32_t depth) {
    return depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 2 : 1;
}

// Takes the header of the PNG open in `reader` into `entry` as the TIM form it becomes,
// refusing a picture that form cannot hold.
bool TakePngHeader(const CPngReader& reader, CTimEntry& entry, std::string* reason) {
    const CPngHeader& header = reader.Header();
    // Indexed pictures of 1, 2 or 4 bits all become 4-bit; anything without a palette, grey
    // included, becomes 15-bit colour.
    const int32_t depth = !header.Indexed() ? DEPTH_15BIT : header.bitDepth == 8 ? DEPTH_8BIT : DEPTH_4BIT;
    // A row must fill whole words. At 4 bits a width of 6 leaves 2 pixels over and is refused.
    if (header.width % PixelsPerWord(depth) != 0) {
        ShowMessage(IDS_BMP_BAD_WIDTH);
        return FailWithReason(reason, std::string(LoadString(IDS_BMP_BAD_WIDTH)));
    }
    const uint32_t words = header.width / PixelsPerWord(depth);
    // Checked before the casts to 16 bits below, which would silently cut off larger values.
    if (words > UINT16_MAX || header.height > UINT16_MAX)
        return FailWithReason(reason, "the picture is larger than a TIM image can describe");

    entry.depth = depth;
    entry.timId = kTimId;
    entry.timFlag = TimFlagOf(depth);
    entry.pixX = 320;
    entry.pixY = 0;
    entry.pixW = static_cast<uint16_t>(words);
    entry.pixH = static_cast<uint16_t>(header.height);
    // The block length counts its own header, which WritePng subtracts again.
    entry.pixBnum = static_cast<uint32_t>(size_t{words} * header.height * 2 + kTimBlockHeaderSize);
    if (const uint32_t clutWords = ClutRowWords(depth); clutWords > 0) {
        entry.clutX = 0;
        entry.clutY = 480;
        entry.clutW = static_cast<uint16_t>(clutWords);
        entry.clutH = 1;
        entry.clutBnum = clutWords * 2 + kTimBlockHeaderSize;
    }
    return true;
}

} // namespace

// The rows are decoded but not kept, so damaged pixel data is refused here as well. The entry's
// fields are already set by the time that check can fail.
bool CTimEntry::ReadPngHeaders(std::string* reason) {
    CPngReader reader;
    return reader.Open(path, reason) && TakePngHeader(reader, *this, reason) && reader.CheckDecode(reason);
}

bool CTimEntry::ReadPng(std::string* reason) {
    CPngReader reader;
    CPngPicture picture;
    // The header is taken before decoding, so a picture that a TIM cannot hold is refused before
    // its pixels are unpacked.
    if (!reader.Open(path, reason) || !TakePngHeader(reader, *this, reason) ||
        !reader.Decode(picture, reason))
        return false;

    const size_t pixelCount = size_t{picture.width} * picture.height;
    // For 320 x 240 at 4 bits, pixW is 80 and this gives 38400 bytes, half the 76800 decoded
    // indices. The whole-word width rule makes that exact, so the nibble loop below always finds a
    // pair.
    const size_t dataBytes = size_t{pixW} * pixH * 2;
    auto pixels = AllocateForOverwrite<uint8_t>(dataBytes);
    const uint32_t clutWords = ClutRowWords(depth);
    auto clut = clutWords > 0 ? AllocateForOverwrite<uint16_t>(clutWords) : nullptr;
    if (!pixels || (clutWords > 0 && !clut))
        return FailWithReason(reason, "not enough memory for the picture");

    const uint8_t* in = picture.pixels.data();
    if (picture.layout == EPngLayout::Indexed) {
        // The palette keeps its order; entries the file does not have stay black (0x0000).
        for (uint32_t i = 0; i < clutWords; ++i)
            clut[i] = i < picture.palette.size() ? ImportedWord(picture.palette[i]) : 0;
        if (depth == DEPTH_8BIT) {
            std::copy(in, in + pixelCount, pixels.get());
        } else {
            // The left pixel of a TIM byte is its low nibble.
            for (size_t i = 0; i < dataBytes; ++i)
                pixels[i] = static_cast<uint8_t>((in[2 * i] & 15) | (in[2 * i + 1] & 15) << 4);
        }
    } else {
        // One pixel is one word here: four bytes of red, green, blue and alpha go in, two come
        // out.
        for (size_t i = 0; i < pixelCount; ++i, in += 4)
            WriteLE16(pixels.get() + 2 * i, ImportedWord({in[0], in[1], in[2], in[3]}));
    }

    // Ownership passes to the entry only now that nothing can fail; an early return above frees
    // both buffers.
    if (clutWords > 0)
        pClut = clut.release();
    pPixData = pixels.release();
    return true;
}

bool CTimEntry::WritePng(const std::string& targetPath, std::string* reason) const {
    if (PictureWidth() == 0 || pixH == 0)
        return FailWithReason(reason, kNoPixelsReason);
    const size_t dataBytes = size_t{pixW} * pixH * 2;
    // The test against the header size comes first because the subtraction is unsigned: a smaller
    // pixBnum would wrap to a huge value and pass. An indexed image that has a CLUT but no shown
    // row is refused, not written in grey.
    if (pPixData == nullptr || pixBnum < kTimBlockHeaderSize || pixBnum - kTimBlockHeaderSize < dataBytes ||
        (IsIndexed() && HasClut() && ShownClutRow() == nullptr))
        return FailWithReason(reason, "the image holds no pixels to write");

    CPngPicture picture;
    picture.width = static_cast<uint32_t>(PictureWidth());
    picture.height = pixH;
    // These sizes must agree with the layout set below, since SavePng compares the pixel count
    // with them.
    const size_t bytesPerPixel = IsIndexed() ? 1 : depth == DEPTH_24BIT ? 3 : 4;
    picture.pixels.resize(size_t{picture.width} * pixH * bytesPerPixel);
    uint8_t* out = picture.pixels.data();
    if (IsIndexed()) {
        picture.layout = EPngLayout::Indexed;
        picture.indexBits = depth == DEPTH_4BIT ? 4 : 8;
        const uint32_t colours = ClutRowWords(depth);
        // Null here means the image has no CLUT, as the check above ruled out the other case; the
        // palette is then a grey ramp.
        const uint16_t* row = ShownClutRow();
        // The palette gets the full row of colours, used or not, so no index can point past its
        // end.
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t grey = GreyRampLevel(i, colours);
            picture.palette.push_back(row ? ExportedColour(row[i]) : CPngColour{grey, grey, grey, 255});
        }
        if (depth == DEPTH_8BIT) {
            std::copy(pPixData, pPixData + dataBytes, out);
        } else {
            // The low nibble is the left pixel, so byte 0x21 gives index 1, then 2. SavePng packs
            // that pair as 0x12, because PNG puts the left pixel in the high bits.
            for (size_t i = 0; i < dataBytes; ++i) {
                *out++ = pPixData[i] & 15;
                *out++ = pPixData[i] >> 4;
            }
        }
    } else if (depth == DEPTH_24BIT) {
        // The TIM's bytes are red, green, blue already; each row starts on a word.
        picture.layout = EPngLayout::Rgb;
        // Input advances by whole words and output by whole pixels. A row of 2 words has 4 bytes,
        // room for one pixel and a spare byte that is not copied.
        for (uint32_t y = 0; y < pixH; ++y, out += size_t{picture.width} * 3) {
            const uint8_t* in = pPixData + size_t{y} * pixW * 2;
            std::copy(in, in + size_t{picture.width} * 3, out);
        }
    } else {
        picture.layout = EPngLayout::Rgba;
        for (size_t i = 0; i < dataBytes; i += 2, out += 4) {
            const CPngColour c = ExportedColour(ReadLE16(pPixData + i));
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
        }
    }
    return SavePng(picture, targetPath, reason);
}
