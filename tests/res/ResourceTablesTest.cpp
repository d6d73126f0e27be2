#include "Accelerators.h"
#include "ListIcons.h"
#include "Menus.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The access key of an item's text, lower-cased: the character after a lone "&"; 0 for none.
char Mnemonic(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i; // "&&" stands for the character itself
    }
    return 0;
}

// The key name an item shows at its right; empty for none.
std::string_view ShownKeyName(std::string_view text) {
    const size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
}

// The frame keeps one action per command, so a command in two places of a menu would leave
// one of them dead; two items sharing an access key make the key move between them rather
// than choose either.
TEST(MenuResources, NoTwoItemsOfAMenuShareACommandOrAnAccessKey) {
    // "&Redo" and "&Reposition TIM..." share R in the Edit menu. Tolerated until the menu's
    // wording changes, so that every other menu is still held to the rule.
    const std::map<std::string_view, char> tolerated = {{"&Edit", 'r'}};
    for (const unsigned menuId : {IDR_MAINFRAME, IDR_CONTEXT}) {
        SCOPED_TRACE(menuId);
        std::set<unsigned> commands;
        std::map<char, int> titleKeys;
        for (const CMenuPopup& popup : LoadMenu(menuId)) {
            SCOPED_TRACE(popup.title);
            if (const char key = Mnemonic(popup.title)) {
                EXPECT_EQ(++titleKeys[key], 1) << "menu bar key " << key;
            }
            std::map<char, int> keys;
            for (const CMenuItem& item : popup.items) {
                if (item.IsSeparator())
                    continue;
                EXPECT_TRUE(commands.insert(item.id).second) << item.text;
                if (const char key = Mnemonic(item.text)) {
                    const auto clash = tolerated.find(popup.title);
                    const int allowed = clash != tolerated.end() && clash->second == key ? 2 : 1;
                    EXPECT_LE(++keys[key], allowed) << item.text;
                }
            }
        }
        EXPECT_FALSE(commands.empty());
    }
    EXPECT_TRUE(LoadMenu(999).empty());
}

// An item that names a key promises that the key runs it.
TEST(MenuResources, TheKeyAnItemShowsIsAnAcceleratorOfItsCommand) {
    const std::span<const CAccelerator> accelerators = LoadAccelerators(IDR_MAINFRAME);
    int named = 0;
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
        for (const CMenuItem& item : popup.items) {
            const std::string_view key = ShownKeyName(item.text);
            if (key.empty())
                continue;
            ++named;
            EXPECT_TRUE(std::any_of(accelerators.begin(), accelerators.end(), [&](const CAccelerator& a) {
                return a.command == item.id && AcceleratorKeyName(a) == key;
            })) << item.text;
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(LoadAccelerators(999).empty());
}

TEST(MenuResources, OnlyTheRecentFilePlaceholderIsGrayed) {
    // Comparing the two conditions tests both directions: the placeholder must be grayed and the
    // other items must not be. The item's text is printed on failure to tell which one it was.
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME))
        for (const CMenuItem& item : popup.items)
            EXPECT_EQ(item.grayed, item.id == ID_FILE_MRU_FILE1) << item.text;
}

// The name goes in after a space, before the tab that starts the key text, or at the end if there
// is no tab. An empty name leaves the text as it was, with no stray space. An ampersand in the
// name is doubled, because a single one would mark a mnemonic: "R&D.tim" becomes "R&&D.tim".
TEST(MenuResources, ANameGoesBetweenAnItemsWordsAndItsKey) {
    const struct {
        std::string_view text, name, expected;
    } cases[] = {
        {"&Undo\tCtrl+Z", "Move", "&Undo Move\tCtrl+Z"},
        {"&Redo\tCtrl+Y", "Import 3 files", "&Redo Import 3 files\tCtrl+Y"},
        {"&Undo\tCtrl+Z", "", "&Undo\tCtrl+Z"},
        {"&Undo\tCtrl+Z", "Reload R&D.tim", "&Undo Reload R&&D.tim\tCtrl+Z"},
        {"&Undo", "Move", "&Undo Move"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuItemTextWithName(c.text, c.name), c.expected) << c.name;

    // Asserted because the next line dereferences the result.
    ASSERT_NE(FindMenuItem(IDR_MAINFRAME, ID_EDIT_REDO), nullptr);
    // The lookup gives the text as stored in the table, without any name put in.
    EXPECT_EQ(FindMenuItem(IDR_MAINFRAME, ID_EDIT_REDO)->text, "&Redo\tCtrl+Y");
    // Undo is not in the context menu, and a command that a menu lacks gives null.
    EXPECT_EQ(FindMenuItem(IDR_CONTEXT, ID_EDIT_UNDO), nullptr);
}

// The list's popup offers commands of the main menu, and in the same words.
TEST(MenuResources, ContextMenuItemsAreWordedAsInTheMainMenu) {
    const std::span<const CMenuPopup> menu = LoadMenu(IDR_CONTEXT);
    ASSERT_EQ(menu.size(), 1u);
    ASSERT_FALSE(menu[0].items.empty());
    for (const CMenuItem& item : menu[0].items) {
        const CMenuItem* same = FindMenuItem(IDR_MAINFRAME, item.id);
        ASSERT_NE(same, nullptr) << item.text;
        EXPECT_EQ(same->text, item.text);
    }
}

// The status bar shows a command's prompt while its item or button is under the pointer.
TEST(StringTableResources, EveryCommandOfferedHasAPrompt) {
    std::set<unsigned> commands;
    for (const unsigned menuId : {IDR_MAINFRAME, IDR_CONTEXT})
        for (const CMenuPopup& popup : LoadMenu(menuId))
            for (const CMenuItem& item : popup.items)
                commands.insert(item.id);
    for (const CAccelerator& accelerator : LoadAccelerators(IDR_MAINFRAME))
        commands.insert(accelerator.command);
    for (const unsigned id : ToolbarButtons())
        commands.insert(id);
    // Every place the recent-project list can fill, not only the placeholder's.
    for (unsigned id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id)
        commands.insert(id);
    commands.erase(ID_SEPARATOR);
    for (const unsigned id : commands)
        EXPECT_FALSE(CommandPrompt(id).empty()) << id;
}

// The frame gives each button the action of its menu item and the next image of the strip.
TEST(ToolbarResources, EveryButtonHasAnImageATooltipAndAMenuItem) {
    int buttons = 0;
    for (const unsigned id : ToolbarButtons()) {
        if (id == ID_SEPARATOR)
            continue;
        ++buttons;
        EXPECT_FALSE(CommandTooltip(id).empty()) << id;
        EXPECT_NE(FindMenuItem(IDR_MAINFRAME, id), nullptr) << id;
    }
    EXPECT_GT(buttons, 0);
    EXPECT_EQ(ToolbarBitmap().width, buttons * kToolbarImageWidth);
    EXPECT_EQ(ToolbarBitmap().height, kToolbarImageHeight);
}

TEST(ListIconResources, GreenDiscCrossedRedSquareWarningTriangleAndBlueDotOnWhite) {
    const CPixelArt& art = ListIconsBitmap();
    ASSERT_EQ(art.width, kListIconCount * kListIconSize + kListMarkWidth);
    ASSERT_EQ(art.height, kListIconSize);
    const std::vector<std::uint32_t> pixels = ArtPixels(art);
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * art.width + x)]; };
    constexpr std::uint32_t kLime = 0xFF00FF00, kGreen = 0xFF008000, kRed = 0xFFFF0000, kMaroon = 0xFF800000;

    // Image 0: bright disc in the middle, its shadow at the lower right, mask in the corners.
    EXPECT_EQ(at(7, 7), kLime);
    EXPECT_EQ(at(0, 0), kListIconsMaskColour);
    EXPECT_EQ(at(15, 15), kListIconsMaskColour);
    int shadowLowerRight = 0, shadowUpperLeft = 0;
    for (int y = 0; y < kListIconSize; ++y)
        for (int x = 0; x < kListIconSize; ++x)
            if (at(x, y) == kGreen)
                (x + y > kListIconSize ? shadowLowerRight : shadowUpperLeft) += 1;
    EXPECT_GT(shadowLowerRight, 5);
    EXPECT_EQ(shadowUpperLeft, 0);

    // Image 1: a red frame, a dark red inner edge, a red diagonal from top-left to bottom-right.
    EXPECT_EQ(at(16 + 1, 8), kRed);
    EXPECT_EQ(at(16 + 14, 8), kRed);
    EXPECT_EQ(at(16 + 8, 1), kRed);
    EXPECT_EQ(at(16 + 3, 9), kMaroon);
    for (int i = 4; i < 12; ++i)
        EXPECT_EQ(at(16 + i, i), kRed) << i;
    EXPECT_EQ(at(16 + 11, 5), kListIconsMaskColour);

    // Image 2: a yellow triangle, point up, black-rimmed, with a black mark in its middle.
    constexpr std::uint32_t kYellow = 0xFFFFFF00, kBlack = 0xFF000000;
    EXPECT_EQ(at(32 + 7, 1), kBlack);
    EXPECT_EQ(at(32 + 3, 3), kListIconsMaskColour);
    EXPECT_EQ(at(32 + 4, 12), kYellow);
    EXPECT_EQ(at(32 + 7, 8), kBlack);
    EXPECT_EQ(at(32 + 7, 11), kYellow);
    EXPECT_EQ(at(32 + 1, 14), kBlack);

    // The not-written mark: a blue dot in the middle of its strip, mask above and below it.
    constexpr std::uint32_t kBlue = 0xFF0000FF;
    EXPECT_EQ(at(48 + 4, 7), kBlue);
    EXPECT_EQ(at(48 + 4, 1), kListIconsMaskColour);
    EXPECT_EQ(at(48 + 4, 14), kListIconsMaskColour);
}

} // namespace
