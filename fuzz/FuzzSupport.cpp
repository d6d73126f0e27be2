/*
 * Gives the fuzz targets a scratch folder for readers that load from a path, a message box that
 * counts instead of showing, a slot for the outcome, and the checks on what a load left behind. A
 * target installs the box, writes its input, loads it, then passes the entry and the number of
 * messages counted meanwhile to the checks. Count and outcome are shared by the whole process: the
 * count is never reset, so callers subtract two readings, while taking the outcome clears it. The
 * checks end in FuzzCheck, which aborts at the first broken promise.
 */
#include "FuzzSupport.h"

#include "MessageBox.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <utility>

namespace {

class CSwallowingMessageBox final : public IMessageBox {
public:
    int Show(unsigned, const std::string&, MsgIcon, MsgButtons buttons, const CFileFailure*) override {
        ++m_count;
        return buttons == MsgButtons::Ok ? IDOK : IDNO;
    }
    unsigned Count() const { return m_count; }

private:
    unsigned m_count = 0;
};

CSwallowingMessageBox g_swallowingBox;
EFuzzOutcome g_outcome = EFuzzOutcome::None;

} // namespace

CFuzzScratch& CFuzzScratch::Get() {
    static CFuzzScratch scratch;
    return scratch;
}

CFuzzScratch::CFuzzScratch() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string;
    // afterwards it holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-fuzz-XXXXXX").string();
    FuzzCheck(::mkdtemp(pattern.data()) != nullptr, "cannot create a scratch folder");
    m_folder = pattern;
}

CFuzzScratch::~CFuzzScratch() {
    // The error_code form reports a failed removal without throwing, since an exception leaving a
    // destructor would terminate the process. After FuzzCheck aborts, this destructor does not run
    // and the folder stays.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::string CFuzzScratch::Path(const std::string& name) const {
    return m_folder + "/" + name;
}

std::string CFuzzScratch::Write(const std::string& name, const uint8_t* data, size_t size) const {
    const std::string path = Path(name);
    // Targets reuse one name for each input, so truncation keeps the tail of a longer earlier
    // input out of a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also sees a write error that appears only
    // then.
    out.close();
    FuzzCheck(out.good(), "cannot write the input to the scratch folder");
    return path;
}

std::string FuzzImagePath(const std::string& name) {
    return std::string(kFuzzImageFolder) + "/" + name;
}

void SwallowMessages() {
    // The static's initialiser runs once; the comma expression installs the box and yields true,
    // so later calls change nothing.
    static const bool installed = (SetCurrentMessageBox(&g_swallowingBox), true);
    (void)installed;
}

unsigned SwallowedMessageCount() {
    return g_swallowingBox.Count();
}

void NoteOutcome(bool loaded) {
    g_outcome = loaded ? EFuzzOutcome::Loaded : EFuzzOutcome::Refused;
}

EFuzzOutcome TakeOutcome() {
    // Clearing while reading makes a target that notes nothing give None, not the previous input's
    // outcome.
    return std::exchange(g_outcome, EFuzzOutcome::None);
}

void FuzzCheck(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "korvex fuzz check failed: %s\n", what);
    std::abort();
}

void CheckLoadedEntry(const CTimEntry& e) {
    FuzzCheck(e.timId == kTimId, "loaded entry: timId is not 0x10");
    FuzzCheck(e.depth >= DEPTH_4BIT && e.depth <= DEPTH_24BIT, "loaded entry: unknown depth");
    FuzzCheck(e.pDibBits != nullptr && e.pBmi != nullptr && e.pPixData != nullptr,
              "loaded entry: a block is missing");
    // The first comparison keeps the subtraction from wrapping. Widths count 16-bit words: 16 x 8
    // needs 256 bytes, so pixBnum must be at least 268 with the 12-byte header.
    FuzzCheck(e.pixBnum >= kTimBlockHeaderSize &&
                  e.pixBnum - kTimBlockHeaderSize >= uint64_t{e.pixW} * e.pixH * 2,
              "loaded entry: the pixel data is shorter than width x height");
    FuzzCheck(static_cast<uint64_t>(e.dibSize) == uint64_t{DibStride(e.depth, e.pixW)} * e.pixH,
              "loaded entry: dibSize is not stride x height");
    // Converts words to pixels: a pixW of 16 gives 64 at 4 bits, 32 at 8 bits, 10 at 24 bits (32 /
    // 3 rounded down) and 16 otherwise.
    const int64_t unitsWide = e.depth == DEPTH_4BIT    ? int64_t{e.pixW} * 4
                              : e.depth == DEPTH_8BIT  ? e.pixW * 2
                              : e.depth == DEPTH_24BIT ? e.pixW * 2 / 3
                                                       : e.pixW;
    FuzzCheck(e.BmiWidth() == unitsWide && e.BmiHeight() == e.pixH,
              "loaded entry: the DIB header disagrees with the TIM header");
    FuzzCheck(e.IsIndexed() == (e.pPalette != nullptr), "loaded entry: a palette where there are no indices");
    if (e.HasClut()) {
        FuzzCheck(e.pClut != nullptr, "loaded entry: CLUT missing");
        FuzzCheck(e.clutRow < e.ClutRows(), "loaded entry: the shown CLUT row is outside the block");
        // Rows start clutW words apart, but the last needs only ClutRowLength() words: 3 rows with
        // clutW 256 and a row length of 16 need 2 * 256 + 16 = 528.
        FuzzCheck(e.ClutWordsHeld() >= (e.ClutRows() - 1) * uint64_t{e.clutW} + e.ClutRowLength(),
                  "loaded entry: the last CLUT row one can show is not held whole");
        FuzzCheck(e.clutBnum >= kTimBlockHeaderSize, "loaded entry: CLUT length below 12");
    } else {
        FuzzCheck(e.pClut == nullptr, "loaded entry without a CLUT block holds CLUT words");
    }
    // The display bitmaps may be absent; their sizes are checked only when they exist.
    if (e.pImageBitmap)
        FuzzCheck(e.pImageBitmap->Width() == e.BmiWidth() && e.pImageBitmap->Height() == e.BmiHeight(),
                  "loaded entry: the display bitmap has the wrong size");
    if (e.pClutBitmap)
        FuzzCheck(e.HasClut() && e.pClutBitmap->Width() == e.clutW &&
                      e.pClutBitmap->Height() == static_cast<int>(e.ClutRows()),
                  "loaded entry: the CLUT strip has the wrong size");
}

void CheckFailedLoad(const CTimEntry& e) {
    FuzzCheck(e.pDibBits == nullptr && e.pPixData == nullptr && e.pClut == nullptr && e.pBmi == nullptr &&
                  e.pPalette == nullptr && e.pImageBitmap == nullptr && e.pClutBitmap == nullptr,
              "a failed load left blocks behind");
}

// Loads the file at whole.path again, so it must still hold the same bytes. This load adds to the
// message count too, so the caller must take `messages` before it.
void CheckHeaderLoadAgrees(const CTimEntry& whole, bool loaded, const std::string& reason,
                           unsigned messages) {
    CTimEntry headers;
    headers.path = whole.path;
    std::string headerReason;
    const unsigned messagesBefore = SwallowedMessageCount();
    FuzzCheck(headers.LoadHeaders(&headerReason) == loaded, "the header load and the whole load disagree");
    FuzzCheck(headerReason == reason, "the header load gives another reason");
    FuzzCheck(SwallowedMessageCount() - messagesBefore == messages, "the header load shows other messages");
    FuzzCheck(headers.pPixData == nullptr && headers.pClut == nullptr && headers.pBmi == nullptr &&
                  headers.pDibBits == nullptr && headers.pImageBitmap == nullptr &&
                  headers.pClutBitmap == nullptr,
              "the header load made a block");
    if (!loaded)
        return;
    FuzzCheck(headers.timId == whole.timId && headers.timFlag == whole.timFlag &&
                  headers.depth == whole.depth,
              "the header load: another ID, flag or depth");
    FuzzCheck(headers.pixX == whole.pixX && headers.pixY == whole.pixY && headers.pixW == whole.pixW &&
                  headers.pixH == whole.pixH && headers.pixBnum == whole.pixBnum,
              "the header load: another pixel block header");
    FuzzCheck(headers.clutX == whole.clutX && headers.clutY == whole.clutY && headers.clutW == whole.clutW &&
                  headers.clutH == whole.clutH && headers.clutBnum == whole.clutBnum,
              "the header load: another CLUT block header");
    // The header load has no DIB header, so its width is worked out from the TIM fields and
    // compared with the whole load's DIB.
    FuzzCheck(headers.PictureWidth() == whole.BmiWidth() && headers.pixH == whole.BmiHeight(),
              "the header load: another picture size");
}
