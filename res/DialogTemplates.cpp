/*
 * Lays out the palette editor and the TIM information dialog as constant data, with no code that
 * runs. Each dialog has an array of controls, private to this source, and a public template that
 * adds the caption, size and font and refers to the array through a span. Row order matters, since
 * it is also the tab order. The header has to be included here: its extern declarations give the
 * const templates external linkage, which const objects at namespace scope otherwise lack.
 */
#include "DialogTemplates.h"

#include "ResourceIds.h"

namespace {

// The standard Windows values for OK and Cancel; both tables use the OK one.
constexpr int IDOK_BUTTON = 1;
constexpr int IDCANCEL_BUTTON = 2;

// Tab visits only the CTL_TABSTOP rows, in row order: Transparent, Reverse All, OK, then Edit
// Colour, although Edit Colour (y 172) sits above OK (y 190). Moving a row therefore changes the
// keyboard order even when its coordinates stay the same.
constexpr CDialogItem kPaletteItems[] = {
    {IDC_PAL_PREVIEW, CtlKind::Frame, "", 4, 4, 211, 220, CTL_NOTIFY},
    {IDC_PAL_GRID, CtlKind::Frame, "", 219, 4, 126, 143, CTL_NOTIFY | CTL_HIDDEN},
    {IDC_PAL_TRANSPARENT, CtlKind::AutoCheckBox, "Transparent", 220, 162, 58, 10, CTL_TABSTOP},
    {IDC_PAL_REVERSE_ALL, CtlKind::PushButton, "Reverse All", 292, 154, 50, 14, CTL_TABSTOP},
    {IDOK_BUTTON, CtlKind::DefPushButton, "OK", 293, 190, 50, 14, CTL_TABSTOP},
    {IDC_PAL_EDIT_COLOUR, CtlKind::PushButton, "Edit Colour...", 293, 172, 50, 14, CTL_TABSTOP},
    {IDC_PAL_SELECTED_LABEL, CtlKind::Text, "Selected:", 220, 152, 32, 8, 0},
    {IDC_PAL_SELECTED, CtlKind::Text, "Static", 253, 152, 18, 8, 0},
    // The CLUT row chooser; Page Up and Page Down do the same from the keyboard.
    {IDC_PAL_CLUT_ROW, CtlKind::Text, "", 220, 211, 70, 8, 0},
    {IDC_PAL_ROW_PREVIOUS, CtlKind::PushButton, "<", 293, 208, 24, 14, 0},
    {IDC_PAL_ROW_NEXT, CtlKind::PushButton, ">", 319, 208, 24, 14, 0},
};

// The "File Name" group comes last, so Tab reaches the file name after Cancel and the
// dialog opens in the pixel DX field.
constexpr CDialogItem kTimInfoItems[] = {
    {IDC_STATIC, CtlKind::GroupBox, "Pixel Information", 7, 44, 145, 56, 0},
    {IDC_STATIC, CtlKind::Text, "DX:", 14, 59, 11, 8, 0},
    {IDC_INFO_PIX_DX, CtlKind::Edit, "", 30, 56, 40, 14, CTL_TABSTOP},
    {IDC_STATIC, CtlKind::Text, "DY:", 14, 80, 11, 8, 0},
    {IDC_INFO_PIX_DY, CtlKind::Edit, "", 30, 77, 40, 14, CTL_TABSTOP},
    {IDC_STATIC, CtlKind::Text, "W:", 89, 58, 8, 8, 0},
    {IDC_INFO_PIX_W, CtlKind::Edit, "", 99, 56, 40, 14, CTL_TABSTOP | CTL_READONLY},
    {IDC_STATIC, CtlKind::Text, "H:", 90, 79, 8, 8, 0},
    {IDC_INFO_PIX_H, CtlKind::Edit, "", 98, 76, 40, 14, CTL_TABSTOP | CTL_READONLY},
    {IDC_STATIC, CtlKind::GroupBox, "CLUT Information", 7, 108, 145, 59, 0},
    {IDC_STATIC, CtlKind::Text, "DX:", 14, 125, 11, 8, 0},
    {IDC_INFO_CLUT_DX, CtlKind::Edit, "", 30, 122, 40, 14, CTL_TABSTOP},
    {IDC_STATIC, CtlKind::Text, "DY:", 14, 146, 11, 8, 0},
    {IDC_INFO_CLUT_DY, CtlKind::Edit, "", 30, 143, 40, 14, CTL_TABSTOP},
    {IDC_STATIC, CtlKind::Text, "W:", 89, 124, 8, 8, 0},
    {IDC_INFO_CLUT_W, CtlKind::Edit, "", 99, 122, 40, 14, CTL_TABSTOP | CTL_READONLY},
    {IDC_STATIC, CtlKind::Text, "H:", 90, 145, 8, 8, 0},
    {IDC_INFO_CLUT_H, CtlKind::Edit, "", 98, 142, 40, 14, CTL_TABSTOP | CTL_READONLY},
    {IDC_STATIC, CtlKind::GroupBox, "Colour Depth", 7, 174, 145, 33, 0},
    {IDC_INFO_DEPTH4, CtlKind::RadioButton, "4-bit", 13, 187, 30, 10, 0},
    {IDC_INFO_DEPTH8, CtlKind::RadioButton, "8-bit", 45, 187, 30, 10, 0},
    {IDC_INFO_DEPTH15, CtlKind::RadioButton, "15-bit", 77, 187, 33, 10, 0},
    {IDC_INFO_DEPTH24, CtlKind::RadioButton, "24-bit", 113, 187, 33, 10, 0},
    {IDOK_BUTTON, CtlKind::DefPushButton, "OK", 20, 214, 50, 14, CTL_TABSTOP},
    {IDCANCEL_BUTTON, CtlKind::PushButton, "Cancel", 86, 214, 50, 14, CTL_TABSTOP},
    {IDC_STATIC, CtlKind::GroupBox, "File Name", 7, 7, 145, 29, 0},
    {IDC_INFO_FILENAME, CtlKind::Edit, "", 14, 17, 129, 14, CTL_TABSTOP | CTL_READONLY},
};

} // namespace

// The span takes its length from the array, so a new row needs no count changed here. The
// right-most control, the grid, ends at 219 + 126 = 345 of the 349 units.
const CDialogTemplate g_paletteTemplate{IDD_PALETTE, "Edit Palette", 349, 230, 9, kPaletteItems};
// The width is 7 + 145 + 7: the group boxes with an equal margin on each side.
const CDialogTemplate g_timInfoTemplate{IDD_TIMINFO, "TIM Information", 159, 235, 9, kTimInfoItems};
