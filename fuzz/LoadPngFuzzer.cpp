// Loads the input as a ".png" file: the PNG reader, the import's rules, the DIB form and the
// display bitmaps. A picture that loads is exported as PNG and loaded again: the import makes
// only colour words a PNG can carry, so the trip must give back every word and index.

#include "FuzzSupport.h"
#include "TimEntry.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SwallowMessages();
    CFuzzScratch& scratch = CFuzzScratch::Get();
    CTimEntry entry;
    entry.path = scratch.Write("input.png", data, size);
    std::string reason;
    const unsigned messagesBefore = SwallowedMessageCount();
    const bool loaded = entry.LoadFromFile(&reason);
    const unsigned messages = SwallowedMessageCount() - messagesBefore;
    CheckHeaderLoadAgrees(entry, loaded, reason, messages);
    if (!loaded) {
        FuzzCheck(messages <= 1, "a rejected PNG showed more than one message");
        CheckFailedLoad(entry);
        return 0;
    }
    entry.ownsBuffers = 1;
    CheckLoadedEntry(entry);
    FuzzCheck(messages == 0, "a PNG that loaded showed a rejection");

    const std::string written = scratch.Path("written.png");
    FuzzCheck(entry.WritePng(written), "WritePng failed for a loaded PNG");
    CTimEntry back;
    back.path = written;
    FuzzCheck(back.LoadFromFile(), "a PNG we wrote does not load");
    back.ownsBuffers = 1;
    FuzzCheck(back.depth == entry.depth && back.pixW == entry.pixW && back.pixH == entry.pixH &&
                  back.pixBnum == entry.pixBnum,
              "PNG trip: depth or size");
    FuzzCheck(std::memcmp(back.pPixData, entry.pPixData, entry.pixBnum - kTimBlockHeaderSize) == 0,
              "PNG trip: pixel data");
    if (entry.HasClut())
        FuzzCheck(std::memcmp(back.pClut, entry.pClut, ClutRowWords(entry.depth) * 2) == 0, "PNG trip: CLUT");
    return 0;
}
