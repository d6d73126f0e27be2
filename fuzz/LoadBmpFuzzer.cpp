// Loads the input as a ".bmp" file: the BMP reader, the display bitmaps and the packing into
// the TIM form.

#include "FuzzSupport.h"
#include "TimEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SwallowMessages();
    CTimEntry entry;
    entry.path = CFuzzScratch::Get().Write("input.bmp", data, size);
    const unsigned messagesBefore = SwallowedMessageCount();
    const bool loaded = entry.LoadFromFile();
    NoteOutcome(loaded);
    if (loaded) {
        entry.ownsBuffers = 1;
        CheckLoadedEntry(entry);
        FuzzCheck(SwallowedMessageCount() == messagesBefore, "a BMP that loaded showed a rejection");
    } else {
        FuzzCheck(SwallowedMessageCount() - messagesBefore <= 1,
                  "a rejected BMP showed more than one message");
        CheckFailedLoad(entry);
    }
    return 0;
}
