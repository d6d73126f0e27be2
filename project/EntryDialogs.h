#pragma once

#include "CurrentService.h"
#include "TimEntry.h"
#include "VramBlock.h"

#include <memory>

// What one session of the palette editor did, which names its step in the history.
enum class PaletteEdit { Colour, Transparency, ReverseAll };
struct CPaletteSession {
    // Every change counts, also one that a later change of the session took back.
    int edits = 0;
    PaletteEdit lastEdit = PaletteEdit::Colour;
    bool Changed() const { return edits > 0; }
};

// What the palette editor gives back: what it did, and the copy of the entry it did it to
// (null when it did not run), whose CLUT words, palette and shown row the document takes over.
struct CPaletteResult {
    CPaletteSession session;
    std::unique_ptr<CTimEntry> edited;
};

// The two modal editors of one entry, behind an interface so that the document's commands
// run without a display: the GUI installs the real dialogs, tests a script.
class IEntryDialogs {
public:
    virtual ~IEntryDialogs() = default;
    // The TIM information dialog for `entry`, starting from `typed` (its place): IDOK with the
    // positions typed in `typed`, IDCANCEL otherwise.
    virtual int RunTimInfo(const CTimEntry& entry, CEntryPlace& typed) = 0;
    // The palette editor on a copy of `entry`.
    virtual CPaletteResult RunPalette(const CTimEntry& entry) = 0;
};

// The process's dialogs. Until some are installed, both are cancelled at once.
IEntryDialogs& CurrentEntryDialogs();
// Installs `dialogs` (nullptr restores the default) and returns the ones it replaces.
inline IEntryDialogs* SetCurrentEntryDialogs(IEntryDialogs* dialogs) {
    return CCurrentService<IEntryDialogs>::Set(dialogs);
}

// Installs dialogs for the lifetime of the guard.
using CScopedEntryDialogs = CScopedService<IEntryDialogs>;
