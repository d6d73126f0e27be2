#pragma once

#include <span>

// A dialog resource as plain data: the window and its controls in template order, which is
// also the tab order. Positions and sizes are in dialog units (a quarter of the dialog font's
// average character width horizontally, an eighth of its height vertically).

enum class CtlKind {
    GroupBox,      // frame with a title; takes no clicks
    Text,          // static text; takes no clicks
    Frame,         // empty static with a sunken border
    Edit,          // single-line edit with a border
    PushButton,    //
    DefPushButton, // the default push button
    AutoCheckBox,  // check box that toggles itself when clicked
    RadioButton,   // plain radio button: clicking it changes nothing
};

enum CtlStyle : unsigned {
    CTL_TABSTOP = 1u << 0,  // reached with the Tab key
    CTL_READONLY = 1u << 1, // edit: shows its text, takes no typing
    CTL_HIDDEN = 1u << 2,   // not visible; clicks over it reach the dialog
    CTL_NOTIFY = 1u << 3,   // static: takes the clicks over it for itself
};

// The ID of controls that the program never addresses.
constexpr int IDC_STATIC = -1;

struct CDialogItem {
    int id;
    CtlKind kind;
    const char* text;
    int x;
    int y;
    int cx;
    int cy;
    unsigned style;
};

struct CDialogTemplate {
    unsigned id;
    const char* caption;
    int cx;
    int cy;
    int pointSize;
    std::span<const CDialogItem> items;
};
