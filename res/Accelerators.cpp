/*
 * Keeps the program's keyboard shortcuts as a constant table and spells a shortcut out as text.
 * Several keys may send the same command: Ctrl+C and Ctrl+Insert both copy. LoadAccelerators
 * returns a view of the static table, so the caller owns nothing.
 */
#include "Accelerators.h"

#include "ResourceIds.h"

namespace {

constexpr unsigned kKeyBackspace = 0x08;
constexpr unsigned kKeyInsert = 0x2D;
constexpr unsigned kKeyDelete = 0x2E;
constexpr unsigned kKeyF5 = 0x74;
constexpr unsigned kKeyF6 = 0x75;

constexpr unsigned kCtrl = ACCEL_VIRTKEY | ACCEL_CONTROL;
constexpr unsigned kShift = ACCEL_VIRTKEY | ACCEL_SHIFT;
constexpr unsigned kAlt = ACCEL_VIRTKEY | ACCEL_ALT;

constexpr CAccelerator kMainAccelerators[] = {
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, 'E', ID_FILE_EXPORT},
    {kCtrl, 'I', ID_FILE_IMPORT},
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kAlt, kKeyBackspace, ID_EDIT_UNDO},
    {kShift, kKeyDelete, ID_EDIT_CUT},
    {ACCEL_VIRTKEY, kKeyF5, ID_FILE_REFRESH_REFERENCE},
    {ACCEL_VIRTKEY, kKeyF6, ID_NEXT_PANE},
    {kShift, kKeyF6, ID_PREV_PANE},
    {kCtrl, kKeyInsert, ID_EDIT_COPY},
    {kShift, kKeyInsert, ID_EDIT_PASTE},
    {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'Z', ID_EDIT_UNDO},
    {kCtrl, 'Y', ID_EDIT_REDO},
    {kCtrl | ACCEL_SHIFT, 'Z', ID_EDIT_REDO},
};

// Letters reach the default, as their virtual-key codes equal their ASCII codes. Another key needs
// a case of its own: without one F5, 0x74, would come out as a lower-case t.
std::string KeyName(unsigned key) {
    switch (key) {
    case kKeyBackspace:
        return "Backspace";
    case kKeyInsert:
        return "Ins";
    case kKeyDelete:
        return "Del";
    case kKeyF5:
        return "F5";
    case kKeyF6:
        return "F6";
    default:
        return std::string(1, static_cast<char>(key));
    }
}

} // namespace

std::span<const CAccelerator> LoadAccelerators(unsigned id) {
    if (id == IDR_MAINFRAME)
        return kMainAccelerators;
    return {};
}

// The modifiers are tested in a fixed order, so kCtrl | ACCEL_SHIFT with Z gives Ctrl+Shift+Z.
std::string AcceleratorKeyName(const CAccelerator& accelerator) {
    std::string name;
    if (accelerator.flags & ACCEL_CONTROL)
        name += "Ctrl+";
    if (accelerator.flags & ACCEL_SHIFT)
        name += "Shift+";
    if (accelerator.flags & ACCEL_ALT)
        name += "Alt+";
    return name + KeyName(accelerator.key);
}
