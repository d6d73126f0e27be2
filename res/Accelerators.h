#pragma once

#include <span>
#include <string>

// Accelerator modifier flags, with the values of the classic accelerator resources.
enum : unsigned { ACCEL_VIRTKEY = 0x01, ACCEL_SHIFT = 0x04, ACCEL_CONTROL = 0x08, ACCEL_ALT = 0x10 };

struct CAccelerator {
    unsigned flags;   // ACCEL_VIRTKEY with any of ACCEL_SHIFT, ACCEL_CONTROL, ACCEL_ALT
    unsigned key;     // virtual-key code: 'A'..'Z', 0x08 Backspace, 0x2D Insert, 0x2E Delete, 0x75 F6
    unsigned command; // the command it sends
};

// Accelerator table IDR_MAINFRAME, in resource order; empty for an unknown ID.
std::span<const CAccelerator> LoadAccelerators(unsigned id);

// The key combination as text in the portable form "Ctrl+Shift+Alt+Key" ("Ctrl+C",
// "Alt+Backspace", "Shift+Del", "F6", "Shift+Ins").
std::string AcceleratorKeyName(const CAccelerator& accelerator);
