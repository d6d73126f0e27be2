/*
 * Keeps the main menu and the context menu as nested constant tables: popups that point at arrays
 * of items. LoadMenu picks a menu by its ID, FindMenuItem searches it for a command, and
 * MenuItemTextWithName builds a text with a name added. The tables never change, so the spans and
 * pointers handed out stay valid for the whole run. The key names after the tab are only text; the
 * shortcuts themselves are in the accelerator table, and the two must be kept in step.
 */
#include "Menus.h"

#include "ResourceIds.h"

#include <algorithm>

namespace {

// IsSeparator knows this item by its ID of 0.
constexpr CMenuItem kSeparator{"", ID_SEPARATOR};

constexpr CMenuItem kFileItems[] = {
    {"&New Project\tCtrl+N", ID_FILE_NEW},
    {"&Open Project...\tCtrl+O", ID_FILE_OPEN},
    {"&Save Project\tCtrl+S", ID_FILE_SAVE},
    {"Save Project &As...", ID_FILE_SAVE_AS},
    // Checked: a save stores image paths relative to the project file's folder.
    {"&Relative Image Paths", ID_FILE_RELATIVE_PATHS},
    kSeparator,
    {"&Import TIM/BMP...\tCtrl+I", ID_FILE_IMPORT},
    {"&Export TIM/BMP...\tCtrl+E", ID_FILE_EXPORT},
    {"Export A&ll as TIM", ID_FILE_EXPORT_ALL},
    kSeparator,
    {"Open &VRAM Reference...", ID_FILE_OPEN_REFERENCE},
    {"Re&fresh VRAM Reference from Emulator\tF5", ID_FILE_REFRESH_REFERENCE},
    {"&Take Texture out of VRAM Reference...", ID_FILE_TAKE_OUT_REFERENCE},
    {"&Close VRAM Reference", ID_FILE_CLOSE_REFERENCE},
    kSeparator,
    // Stands in for the recent-project list while it is empty.
    {"       ", ID_FILE_MRU_FILE1, true},
    kSeparator,
    {"E&xit", ID_APP_EXIT},
};

constexpr CMenuItem kEditItems[] = {
    // The name of the step to be undone or redone follows the word while there is one.
    {"&Undo\tCtrl+Z", ID_EDIT_UNDO},
    {"&Redo\tCtrl+Y", ID_EDIT_REDO},
    kSeparator,
    {"Edit &Palette...", ID_EDIT_PALETTE},
    {"&Delete TIM", ID_EDIT_DELETE_TIM},
    kSeparator,
    {"&Reposition TIM...", ID_EDIT_REPOSITION},
    kSeparator,
    {"&Arrange VRAM...", ID_EDIT_ARRANGE},
};

constexpr CMenuItem kViewItems[] = {
    {"1:2", ID_VIEW_ZOOM_HALF},
    {"1:1", ID_VIEW_ZOOM_1},
    {"2:1", ID_VIEW_ZOOM_2},
    {"4:1", ID_VIEW_ZOOM_4},
    kSeparator,
    {"Reference &Layer", ID_VIEW_REFERENCE_LAYER},
    {"Reference Opacity 25 %", ID_VIEW_REFERENCE_25},
    {"Reference Opacity 50 %", ID_VIEW_REFERENCE_50},
    {"Reference Opacity 75 %", ID_VIEW_REFERENCE_75},
    {"Reference Opacity 100 %", ID_VIEW_REFERENCE_100},
    {"Reference as &Entries Read It", ID_VIEW_REFERENCE_DECODED},
    kSeparator,
    {"&Toolbar", ID_VIEW_TOOLBAR},
    {"&Status", ID_VIEW_STATUS_BAR},
};

constexpr CMenuItem kHelpItems[] = {
    {"&About Korvex...", ID_APP_ABOUT},
};

constexpr CMenuPopup kMainMenu[] = {
    {"&File", kFileItems},
    {"&Edit", kEditItems},
    {"&View", kViewItems},
    {"&Help", kHelpItems},
};

// These items repeat texts and commands of the Edit menu, so a choice here sends the same command.
constexpr CMenuItem kContextItems[] = {
    {"Edit &Palette...", ID_EDIT_PALETTE},
    {"&Reposition TIM...", ID_EDIT_REPOSITION},
};

// The title is never shown: the list opens the popup itself.
constexpr CMenuPopup kContextMenu[] = {
    {"aaa", kContextItems},
};

} // namespace

std::span<const CMenuPopup> LoadMenu(unsigned id) {
    switch (id) {
    case IDR_MAINFRAME:
        return kMainMenu;
    case IDR_CONTEXT:
        return kContextMenu;
    default:
        return {};
    }
}

// Takes the first match in popup order. Asking for ID_SEPARATOR finds a separator line if the menu
// has one, not null.
const CMenuItem* FindMenuItem(unsigned menuId, unsigned id) {
    for (const CMenuPopup& popup : LoadMenu(menuId))
        for (const CMenuItem& item : popup.items)
            if (item.id == id)
                return &item;
    return nullptr;
}

std::string MenuItemTextWithName(std::string_view text, std::string_view name) {
    if (name.empty())
        return std::string(text);
    // Without a tab, find returns npos, and substr(npos) further down would throw; the minimum
    // moves the split to the end of the text, leaving an empty tail. In "&Undo\tCtrl+Z" the split
    // is at 5.
    const size_t tab = std::min(text.find('\t'), text.size());
    std::string result(text.substr(0, tab));
    result += ' ';
    // A doubled & is shown as one plain character, while a single one would mark an access key:
    // A&B becomes A&&B.
    for (const char c : name) {
        if (c == '&')
            result += '&';
        result += c;
    }
    result += text.substr(tab);
    return result;
}
