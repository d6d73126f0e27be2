// Loads the input as a ".bmp" file: the BMP reader, the display bitmaps and the packing into
// the TIM form.

#include "FuzzSupport.h"
#include "TimEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SwallowMessages();
    CTimEntry entry;
    entry.path = CFuzzScratch::Get().Write("input.bmp", data, size);
    std::string reason;
    const unsigned messagesBefore = SwallowedMessageCount();
    const bool loaded = entry.LoadFromFile(&reason);
    NoteOutcome(loaded);
    const unsigned messages = SwallowedMessageCount() - messagesBefore;
    CheckHeaderLoadAgrees(entry, loaded, reason, messages);
    if (loaded) {
        entry.ownsBuffers = 1;
        CheckLoadedEntry(entry);
        FuzzCheck(messages == 0, "a BMP that loaded showed a rejection");
    } else {
        FuzzCheck(messages <= 1, "a rejected BMP showed more than one message");
        CheckFailedLoad(entry);
    }
    return 0;
}
