#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTimEntry;

// What every fuzz target shares. A finding must end the process the same way under libFuzzer
// and in the plain replay programs, so checks abort rather than return.

// A folder of the process's own under the temporary folder, removed when the process ends.
// Inputs are written into it because the readers load from a path.
class CFuzzScratch {
public:
    static CFuzzScratch& Get();

    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const;
    // Writes `data` to the file `name` in the folder and returns its path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const;

    ~CFuzzScratch();
    CFuzzScratch(const CFuzzScratch&) = delete;
    CFuzzScratch& operator=(const CFuzzScratch&) = delete;

private:
    CFuzzScratch();
    std::string m_folder;
};

// The images the project seeds name, by absolute paths: the project target writes them there
// whole (a job of libFuzzer's -fork mode may read them while another writes), and never
// changes its working folder, which libFuzzer's own relative paths depend on.
constexpr const char* kFuzzImageFolder = "/tmp/korvex-fuzz-images";
std::string FuzzImagePath(const std::string& name);

// Installs, once, a message box that answers every message with OK (questions with No)
// and only counts them, so that rejections cost nothing and block no one.
void SwallowMessages();
unsigned SwallowedMessageCount();

// What a target made of its input: its file loaded (for open_project: the project opened) or was
// refused. Each target notes it once per input; the replay compares it with what a past finding
// must give.
enum class EFuzzOutcome { None, Loaded, Refused };
void NoteOutcome(bool loaded);
// The outcome noted since the last call, which it clears.
EFuzzOutcome TakeOutcome();

// Reports `what` and aborts when `ok` is false.
void FuzzCheck(bool ok, const char* what);

// The promises a successful load makes to the rest of the program: both forms present and
// consistent with the headers, so that conversions, drawing and export stay inside the blocks.
void CheckLoadedEntry(const CTimEntry& entry);

// A failed load keeps nothing: every block its reader allocated has been released.
void CheckFailedLoad(const CTimEntry& entry);

// LoadHeaders of the same file must say what the whole load said: refused with the same reason
// and as many messages, or read with the same header fields and picture size, and no block made.
// `whole` is the entry LoadFromFile loaded or refused, `messages` the messages that showed.
void CheckHeaderLoadAgrees(const CTimEntry& whole, bool loaded, const std::string& reason, unsigned messages);
