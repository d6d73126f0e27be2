#pragma once

#include <span>
#include <string>
#include <string_view>

// Menu resources as data. In an item's text "&" marks the access key and a tab separates
// the key name shown at the right.
struct CMenuItem {
    std::string_view text;
    unsigned id;         // the command; ID_SEPARATOR (0) for a separator line
    bool grayed = false; // grayed in the resource itself
    bool IsSeparator() const { return id == 0; }
};

struct CMenuPopup {
    std::string_view title;
    std::span<const CMenuItem> items;
};

// Menu `id` (IDR_MAINFRAME, IDR_CONTEXT) as its popups in order; empty for an unknown ID.
std::span<const CMenuPopup> LoadMenu(unsigned id);

// The item of command `id` in menu `menuId`; null when the menu has none.
const CMenuItem* FindMenuItem(unsigned menuId, unsigned id);

// An item's text with `name` after its words and before its key name: "&Undo\tCtrl+Z" with
// "Move" gives "&Undo Move\tCtrl+Z". A "&" in the name stays a character; an empty name
// leaves the text as it is.
std::string MenuItemTextWithName(std::string_view text, std::string_view name);
