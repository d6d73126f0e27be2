#pragma once

#include <string>

// Inside the platform layer only: how CAtomicFile has its temporaries removed when an ending
// signal stops the program (EndingSignals.cpp keeps them for the handler).
struct CTemporarySlot;

// Signals left to their default keep it with the removal added; a signal the program or its
// parent chose to ignore or handle stays so. An oversized file fails its write instead of
// ending the program, so that the temporary is removed as after any failed write.
void InstallTemporaryCleanup();
// Null when the path is too long: that temporary is then only removed by the program's own
// paths.
CTemporarySlot* RegisterTemporary(const std::string& path);
void UnregisterTemporary(CTemporarySlot*& slot);
