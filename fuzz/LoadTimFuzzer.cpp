// Loads the input as a ".tim" file: the TIM reader, the conversion to the DIB form and the
// display bitmaps.

#include "FuzzSupport.h"
#include "TimEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SwallowMessages();
    CTimEntry entry;
    entry.path = CFuzzScratch::Get().Write("input.tim", data, size);
    std::string reason;
    const unsigned messagesBefore = SwallowedMessageCount();
    const bool loaded = entry.LoadFromFile(&reason);
    NoteOutcome(loaded);
    CheckHeaderLoadAgrees(entry, loaded, reason, SwallowedMessageCount() - messagesBefore);
    if (loaded) {
        // Owned like a project entry, so that the leak checker sees every block freed once.
        entry.ownsBuffers = 1;
        CheckLoadedEntry(entry);
    } else {
        CheckFailedLoad(entry);
    }
    return 0;
}
