#pragma once

#include "CurrentService.h"

class CTimEntry;

// The two modal editors of one entry, behind an interface so that the document's commands
// run without a display: the GUI installs the real dialogs, tests a script.
class IEntryDialogs {
public:
    virtual ~IEntryDialogs() = default;
    // The TIM information dialog: IDOK after the typed positions were stored into `entry`,
    // IDCANCEL otherwise.
    virtual int RunTimInfo(CTimEntry& entry) = 0;
    // The palette editor, which changes `entry` in place; returns whether it changed anything.
    virtual bool RunPalette(CTimEntry& entry) = 0;
};

// The process's dialogs. Until some are installed, both are cancelled at once.
IEntryDialogs& CurrentEntryDialogs();
// Installs `dialogs` (nullptr restores the default) and returns the ones it replaces.
inline IEntryDialogs* SetCurrentEntryDialogs(IEntryDialogs* dialogs) {
    return CCurrentService<IEntryDialogs>::Set(dialogs);
}

// Installs dialogs for the lifetime of the guard.
using CScopedEntryDialogs = CScopedService<IEntryDialogs>;
