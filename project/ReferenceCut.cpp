/*
 * Turns texture page values and CLUT IDs into rectangles of VRAM words, then copies such
 * rectangles out of a VRAM reference into a TIM entry. Typed text goes through ParseGpuValue to
 * the numeric CutFromTexturePage, which fills a CReferenceCut; CutFromReference takes that cut, or
 * one given directly as a rectangle, and checks it against VRAM itself. Each stage stops at its
 * first failed check and reports it through the optional reason.
 */
#include "ReferenceCut.h"

#include "FileHandle.h"
#include "LittleEndian.h"
#include "VramBlock.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

int TexelsPerWord(int depthBits) {
    return depthBits == 4 ? 4 : depthBits == 8 ? 2 : 1;
}

std::string Area(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

bool InsideVram(int x, int y, int w, int h) {
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= kVramWidth && y + h <= kVramHeight;
}

} // namespace

std::optional<uint32_t> ParseGpuValue(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short to count as a prefix, so it is read as decimal, stops at the x and
    // is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes no sign, space or prefix of its own for an unsigned value.
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // Stopping before the end refuses trailing text such as "26a"; the last test refuses values
    // that fit 32 bits but not 16, such as 65536.
    if (text.empty() || error != std::errc() || stop != end || value > 0xFFFF)
        return std::nullopt;
    return value;
}

int TexturePageDepthBits(uint32_t tpage) {
    static constexpr int kDepthBits[] = {4, 8, 15, 0};
    return kDepthBits[(tpage >> 7) & 3];
}

bool CutFromTexturePage(uint32_t tpage, int u, int v, int w, int h, std::optional<uint32_t> clutId,
                        int clutRows, CReferenceCut& cut, std::string* reason) {
    const int depthBits = TexturePageDepthBits(tpage);
    if (depthBits == 0)
        return FailWithReason(reason, "the texture page's depth bits 7-8 are 3, which is reserved");
    const int perWord = TexelsPerWord(depthBits);
    // VRAM is addressed in words, so a cut can't begin or end inside one. At 4 bits U = 6 is
    // refused, while U = 8 is word 2 of the page.
    if (u % perWord != 0 || w % perWord != 0)
        return FailWithReason(reason, "at " + std::to_string(depthBits) +
                                          " bits U and W must be multiples of " + std::to_string(perWord) +
                                          ", a word's texels");
    if (u < 0 || v < 0 || w <= 0 || h <= 0 || u + w > 256 || v + h > 256)
        return FailWithReason(reason,
                              "texels " + Area(u, v, w, h) + " are not inside the 256 x 256 texture page");
    // The cut is reset only after every check has passed, so a refusal leaves the caller's cut as
    // it was.
    cut = {};
    // For 0x1A the low four bits are 10 and bit 4 is set, so the page starts at (640, 256) with
    // 4-bit texels; U = 32 adds 8 words, giving X = 648.
    cut.x = static_cast<int>(tpage & 15) * 64 + u / perWord;
    cut.y = static_cast<int>((tpage >> 4) & 1) * 256 + v;
    cut.width = w / perWord;
    cut.height = h;
    cut.depthBits = depthBits;
    cut.clutRows = clutRows;
    if (clutId) {
        cut.hasClut = true;
        // CLUT ID 0x7801 gives X = 1 x 16 = 16 and row 0x7801 >> 6 = 480.
        cut.clutX = static_cast<int>(*clutId & 63) * 16;
        cut.clutY = static_cast<int>(*clutId >> 6);
    }
    return true;
}

bool CutFromTexturePage(const CTexturePageCut& typed, CReferenceCut& cut, std::string* reason) {
    const auto parsed = [reason](const std::string& text, std::string_view what) {
        const std::optional<uint32_t> value = ParseGpuValue(text);
        if (!value)
            FailWithReason(reason,
                           std::string(what) + " \"" + text + "\" is not " + std::string(kGpuValueExpected));
        return value;
    };
    const std::optional<uint32_t> tpage = parsed(typed.texturePage, "the texture page value");
    if (!tpage)
        return false;
    std::optional<uint32_t> clutId;
    // An empty CLUT ID skips the parse and means no CLUT; only text that is present and refused
    // ends the call.
    if (!typed.clutId.empty() && !(clutId = parsed(typed.clutId, "the CLUT ID")))
        return false;
    return CutFromTexturePage(*tpage, typed.u, typed.v, typed.width, typed.height, clutId, typed.clutRows,
                              cut, reason);
}

// All refusals up to the reference's own come before the first write to the entry, so they leave
// it untouched. Only a failed unpacking at the end returns false with the entry already filled.
bool CutFromReference(const CVramReference& reference, const CReferenceCut& cut, CTimEntry& entry,
                      std::string* reason) {
    if (cut.depthBits != 4 && cut.depthBits != 8 && cut.depthBits != 15)
        return FailWithReason(reason, "the depth must be 4, 8 or 15 bits");
    if (!InsideVram(cut.x, cut.y, cut.width, cut.height))
        return FailWithReason(reason, "the rectangle " + Area(cut.x, cut.y, cut.width, cut.height) +
                                          " is not inside the 1024 x 512 VRAM");
    const bool indexed = cut.depthBits != 15;
    if (cut.hasClut && !indexed)
        return FailWithReason(reason, "a 15-bit texture has no CLUT");
    const int clutWords = cut.depthBits == 4 ? 16 : 256;
    // The CLUT's full width must fit: an 8-bit one at X = 784 would end at 1040 and is refused,
    // though a 4-bit one there fits. The row count matters only when there is a CLUT.
    if (cut.hasClut && (cut.clutRows < 1 || !InsideVram(cut.clutX, cut.clutY, clutWords, cut.clutRows)))
        return FailWithReason(reason, "the CLUT " + Area(cut.clutX, cut.clutY, clutWords, cut.clutRows) +
                                          " is not inside the 1024 x 512 VRAM");
    if (indexed && !reference.HasStpBits())
        return FailWithReason(
            reason, "a PNG reference lost bit 15 of every word, so its " + std::to_string(cut.depthBits) +
                        "-bit indices are incomplete; only 15-bit textures can be taken from it");

    entry.timId = kTimId;
    entry.depth = cut.depthBits == 4 ? DEPTH_4BIT : cut.depthBits == 8 ? DEPTH_8BIT : DEPTH_15BIT;
    // The depth constants lie one above the TIM's mode number, so a 4-bit image with a CLUT gets
    // flag 8.
    entry.timFlag = static_cast<uint32_t>(entry.depth - 1) | (cut.hasClut ? kTimFlagClut : 0);
    entry.pixX = static_cast<uint16_t>(cut.x);
    entry.pixY = static_cast<uint16_t>(cut.y);
    entry.pixW = static_cast<uint16_t>(cut.width);
    entry.pixH = static_cast<uint16_t>(cut.height);
    const size_t pixelWords = size_t{entry.pixW} * entry.pixH;
    entry.pixBnum = static_cast<uint32_t>(kTimBlockHeaderSize + pixelWords * 2);
    entry.pPixData = new uint8_t[pixelWords * 2];
    // Pixel words are stored as little-endian bytes, packed row after row without the reference's
    // stride; the CLUT below is kept as 16-bit values instead.
    for (int r = 0; r < cut.height; ++r)
        for (int c = 0; c < cut.width; ++c)
            WriteLE16(entry.pPixData +
                          (static_cast<size_t>(r) * static_cast<size_t>(cut.width) + static_cast<size_t>(c)) *
                              2,
                      reference.At(cut.x + c, cut.y + r));
    if (cut.hasClut) {
        entry.clutX = static_cast<uint16_t>(cut.clutX);
        entry.clutY = static_cast<uint16_t>(cut.clutY);
        entry.clutW = static_cast<uint16_t>(clutWords);
        entry.clutH = static_cast<uint16_t>(cut.clutRows);
        const size_t words = size_t{entry.clutW} * entry.clutH;
        entry.clutBnum = static_cast<uint32_t>(kTimBlockHeaderSize + words * 2);
        entry.pClut = new uint16_t[words];
        for (int r = 0; r < cut.clutRows; ++r)
            for (int c = 0; c < clutWords; ++c)
                entry.pClut[static_cast<size_t>(r) * clutWords + c] =
                    reference.At(cut.clutX + c, cut.clutY + r);
    }
    entry.ownsBuffers = 1;
    // Unpacking comes last because it works from the TIM fields and blocks filled above; a null
    // pDibBits afterwards is the sign that it failed.
    entry.UnpackTimToDib();
    if (entry.pDibBits == nullptr)
        return FailWithReason(reason, "not enough memory for the image");
    return true;
}
