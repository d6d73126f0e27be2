#pragma once

#include "CurrentService.h"

class CTimEntry;

// What one session of the palette editor did, which names its step in the history.
enum class PaletteEdit { Colour, Transparency, ReverseAll };
struct CPaletteSession {
    // Every change counts, also one that a later change of the session took back.
    int edits = 0;
    PaletteEdit lastEdit = PaletteEdit::Colour;
    bool Changed() const { return edits > 0; }
};

// The two modal editors of one entry, behind an interface so that the document's commands
// run without a display: the GUI installs the real dialogs, tests a script.
class IEntryDialogs {
public:
    virtual ~IEntryDialogs() = default;
    // The TIM information dialog: IDOK after the typed positions were stored into `entry`,
    // IDCANCEL otherwise.
    virtual int RunTimInfo(CTimEntry& entry) = 0;
    // The palette editor, which changes `entry` in place; returns what it changed.
    virtual CPaletteSession RunPalette(CTimEntry& entry) = 0;
};

// The process's dialogs. Until some are installed, both are cancelled at once.
IEntryDialogs& CurrentEntryDialogs();
// Installs `dialogs` (nullptr restores the default) and returns the ones it replaces.
inline IEntryDialogs* SetCurrentEntryDialogs(IEntryDialogs* dialogs) {
    return CCurrentService<IEntryDialogs>::Set(dialogs);
}

// Installs dialogs for the lifetime of the guard.
using CScopedEntryDialogs = CScopedService<IEntryDialogs>;
