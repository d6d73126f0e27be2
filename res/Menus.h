#pragma once

#include <span>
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
