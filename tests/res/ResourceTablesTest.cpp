#include "Accelerators.h"
#include "Indicators.h"
#include "ListIcons.h"
#include "Menus.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CExpectedItem {
    std::string text;
    unsigned id;
};

std::vector<CExpectedItem> Items(const CMenuPopup& popup) {
    std::vector<CExpectedItem> items;
    for (const CMenuItem& item : popup.items)
        items.push_back({std::string(item.text), item.id});
    return items;
}

bool operator==(const CExpectedItem& a, const CExpectedItem& b) {
    return a.text == b.text && a.id == b.id;
}

TEST(MenuResources, MainMenuHoldsEveryItemInOrder) {
    const std::span<const CMenuPopup> menu = LoadMenu(IDR_MAINFRAME);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].title, "&File");
    EXPECT_EQ(menu[1].title, "&Edit");
    EXPECT_EQ(menu[2].title, "&View");
    EXPECT_EQ(menu[3].title, "&Help");

    const std::vector<CExpectedItem> file = Items(menu[0]);
    ASSERT_EQ(file.size(), 12u);
    const std::vector<CExpectedItem> fileHead = {{"&New Project\tCtrl+N", ID_FILE_NEW},
                                                 {"&Open Project...\tCtrl+O", ID_FILE_OPEN},
                                                 {"&Save Project\tCtrl+S", ID_FILE_SAVE},
                                                 {"Save Project &As...", ID_FILE_SAVE_AS},
                                                 {"", ID_SEPARATOR},
                                                 {"&Import TIM/BMP...\tCtrl+I", ID_FILE_IMPORT},
                                                 {"&Export TIM/BMP...\tCtrl+E", ID_FILE_EXPORT}};
    EXPECT_EQ(std::vector<CExpectedItem>(file.begin(), file.begin() + 7), fileHead);
    EXPECT_EQ(file[7].id, ID_FILE_EXPORT_ALL);
    EXPECT_NE(file[7].text.find("TIM"), std::string::npos);
    const std::vector<CExpectedItem> fileTail = {
        {"", ID_SEPARATOR}, {"       ", ID_FILE_MRU_FILE1}, {"", ID_SEPARATOR}, {"E&xit", ID_APP_EXIT}};
    EXPECT_EQ(std::vector<CExpectedItem>(file.begin() + 8, file.end()), fileTail);

    const std::vector<CExpectedItem> edit = {{"Edit &Palette...", ID_EDIT_PALETTE},
                                             {"&Delete TIM", ID_EDIT_DELETE_TIM},
                                             {"", ID_SEPARATOR},
                                             {"&Reposition TIM...", ID_EDIT_REPOSITION}};
    EXPECT_EQ(Items(menu[1]), edit);
    const std::vector<CExpectedItem> view = {
        {"1:2", ID_VIEW_ZOOM_HALF},     {"1:1", ID_VIEW_ZOOM_1}, {"2:1", ID_VIEW_ZOOM_2},
        {"4:1", ID_VIEW_ZOOM_4},        {"", ID_SEPARATOR},      {"&Toolbar", ID_VIEW_TOOLBAR},
        {"&Status", ID_VIEW_STATUS_BAR}};
    EXPECT_EQ(Items(menu[2]), view);
    EXPECT_EQ(Items(menu[3]), (std::vector<CExpectedItem>{{"&About Korvex...", ID_APP_ABOUT}}));
}

TEST(MenuResources, OnlyTheRecentFilePlaceholderIsGrayed) {
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME))
        for (const CMenuItem& item : popup.items)
            EXPECT_EQ(item.grayed, item.id == ID_FILE_MRU_FILE1) << item.text;
}

TEST(MenuResources, ContextMenuHasOnePopupWithPaletteThenReposition) {
    const std::span<const CMenuPopup> menu = LoadMenu(IDR_CONTEXT);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].title, "aaa");
    EXPECT_EQ(Items(menu[0]), (std::vector<CExpectedItem>{{"Edit &Palette...", ID_EDIT_PALETTE},
                                                          {"&Reposition TIM...", ID_EDIT_REPOSITION}}));
    EXPECT_TRUE(LoadMenu(999).empty());
}

TEST(AcceleratorResources, FifteenEntriesInResourceOrder) {
    std::vector<std::pair<std::string, unsigned>> entries;
    for (const CAccelerator& accelerator : LoadAccelerators(IDR_MAINFRAME)) {
        EXPECT_TRUE(accelerator.flags & ACCEL_VIRTKEY);
        entries.emplace_back(AcceleratorKeyName(accelerator), accelerator.command);
    }
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"Ctrl+C", ID_EDIT_COPY},     {"Ctrl+E", ID_FILE_EXPORT},      {"Ctrl+I", ID_FILE_IMPORT},
        {"Ctrl+N", ID_FILE_NEW},      {"Ctrl+O", ID_FILE_OPEN},        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+V", ID_EDIT_PASTE},    {"Alt+Backspace", ID_EDIT_UNDO}, {"Shift+Del", ID_EDIT_CUT},
        {"F6", ID_NEXT_PANE},         {"Shift+F6", ID_PREV_PANE},      {"Ctrl+Ins", ID_EDIT_COPY},
        {"Shift+Ins", ID_EDIT_PASTE}, {"Ctrl+X", ID_EDIT_CUT},         {"Ctrl+Z", ID_EDIT_UNDO},
    };
    EXPECT_EQ(entries, expected);
}

TEST(ToolbarResources, NineSlotsAndSevenImages) {
    const std::span<const unsigned> buttons = ToolbarButtons();
    EXPECT_EQ(std::vector<unsigned>(buttons.begin(), buttons.end()),
              (std::vector<unsigned>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_FILE_IMPORT,
                                     ID_FILE_EXPORT, ID_FILE_EXPORT_ALL, ID_SEPARATOR, ID_APP_ABOUT}));
    EXPECT_EQ(ToolbarBitmap().width, 7 * kToolbarImageWidth);
    EXPECT_EQ(ToolbarBitmap().height, kToolbarImageHeight);
    for (unsigned id : buttons) {
        if (id != ID_SEPARATOR) {
            EXPECT_FALSE(CommandTooltip(id).empty()) << id;
        }
    }
}

TEST(StatusBarResources, MessagePaneThenKanaCapsNumScroll) {
    EXPECT_EQ(std::vector<unsigned>(std::begin(s_indicators), std::end(s_indicators)),
              (std::vector<unsigned>{ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                     ID_INDICATOR_SCRL}));
}

TEST(ListIconResources, GreenDiscAndCrossedRedSquareOnWhite) {
    const CPixelArt& art = ListIconsBitmap();
    ASSERT_EQ(art.width, 2 * kListIconSize);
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
}

} // namespace
