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
    ASSERT_EQ(file.size(), 18u);
    const std::vector<CExpectedItem> fileHead = {{"&New Project\tCtrl+N", ID_FILE_NEW},
                                                 {"&Open Project...\tCtrl+O", ID_FILE_OPEN},
                                                 {"&Save Project\tCtrl+S", ID_FILE_SAVE},
                                                 {"Save Project &As...", ID_FILE_SAVE_AS},
                                                 {"&Relative Image Paths", ID_FILE_RELATIVE_PATHS},
                                                 {"", ID_SEPARATOR},
                                                 {"&Import TIM/BMP...\tCtrl+I", ID_FILE_IMPORT},
                                                 {"&Export TIM/BMP...\tCtrl+E", ID_FILE_EXPORT}};
    EXPECT_EQ(std::vector<CExpectedItem>(file.begin(), file.begin() + 8), fileHead);
    EXPECT_EQ(file[8].id, ID_FILE_EXPORT_ALL);
    EXPECT_NE(file[8].text.find("TIM"), std::string::npos);
    const std::vector<CExpectedItem> fileTail = {
        {"", ID_SEPARATOR},
        {"Open &VRAM Reference...", ID_FILE_OPEN_REFERENCE},
        {"Re&fresh VRAM Reference from Emulator\tF5", ID_FILE_REFRESH_REFERENCE},
        {"&Take Texture out of VRAM Reference...", ID_FILE_TAKE_OUT_REFERENCE},
        {"&Close VRAM Reference", ID_FILE_CLOSE_REFERENCE},
        {"", ID_SEPARATOR},
        {"       ", ID_FILE_MRU_FILE1},
        {"", ID_SEPARATOR},
        {"E&xit", ID_APP_EXIT}};
    EXPECT_EQ(std::vector<CExpectedItem>(file.begin() + 9, file.end()), fileTail);

    const std::vector<CExpectedItem> edit = {{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
                                             {"&Redo\tCtrl+Y", ID_EDIT_REDO},
                                             {"", ID_SEPARATOR},
                                             {"Edit &Palette...", ID_EDIT_PALETTE},
                                             {"&Delete TIM", ID_EDIT_DELETE_TIM},
                                             {"", ID_SEPARATOR},
                                             {"&Reposition TIM...", ID_EDIT_REPOSITION},
                                             {"", ID_SEPARATOR},
                                             {"&Arrange VRAM...", ID_EDIT_ARRANGE}};
    EXPECT_EQ(Items(menu[1]), edit);
    const std::vector<CExpectedItem> view = {{"1:2", ID_VIEW_ZOOM_HALF},
                                             {"1:1", ID_VIEW_ZOOM_1},
                                             {"2:1", ID_VIEW_ZOOM_2},
                                             {"4:1", ID_VIEW_ZOOM_4},
                                             {"", ID_SEPARATOR},
                                             {"Reference &Layer", ID_VIEW_REFERENCE_LAYER},
                                             {"Reference Opacity 25 %", ID_VIEW_REFERENCE_25},
                                             {"Reference Opacity 50 %", ID_VIEW_REFERENCE_50},
                                             {"Reference Opacity 75 %", ID_VIEW_REFERENCE_75},
                                             {"Reference Opacity 100 %", ID_VIEW_REFERENCE_100},
                                             {"Reference as &Entries Read It", ID_VIEW_REFERENCE_DECODED},
                                             {"", ID_SEPARATOR},
                                             {"&Toolbar", ID_VIEW_TOOLBAR},
                                             {"&Status", ID_VIEW_STATUS_BAR}};
    EXPECT_EQ(Items(menu[2]), view);
    EXPECT_EQ(Items(menu[3]), (std::vector<CExpectedItem>{{"&About Korvex...", ID_APP_ABOUT}}));
}

TEST(MenuResources, OnlyTheRecentFilePlaceholderIsGrayed) {
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME))
        for (const CMenuItem& item : popup.items)
            EXPECT_EQ(item.grayed, item.id == ID_FILE_MRU_FILE1) << item.text;
}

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

    ASSERT_NE(FindMenuItem(IDR_MAINFRAME, ID_EDIT_REDO), nullptr);
    EXPECT_EQ(FindMenuItem(IDR_MAINFRAME, ID_EDIT_REDO)->text, "&Redo\tCtrl+Y");
    EXPECT_EQ(FindMenuItem(IDR_CONTEXT, ID_EDIT_UNDO), nullptr);
}

TEST(MenuResources, ContextMenuHasOnePopupWithPaletteThenReposition) {
    const std::span<const CMenuPopup> menu = LoadMenu(IDR_CONTEXT);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].title, "aaa");
    EXPECT_EQ(Items(menu[0]), (std::vector<CExpectedItem>{{"Edit &Palette...", ID_EDIT_PALETTE},
                                                          {"&Reposition TIM...", ID_EDIT_REPOSITION}}));
    EXPECT_TRUE(LoadMenu(999).empty());
}

TEST(AcceleratorResources, EveryEntryInResourceOrder) {
    std::vector<std::pair<std::string, unsigned>> entries;
    for (const CAccelerator& accelerator : LoadAccelerators(IDR_MAINFRAME)) {
        EXPECT_TRUE(accelerator.flags & ACCEL_VIRTKEY);
        entries.emplace_back(AcceleratorKeyName(accelerator), accelerator.command);
    }
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"Ctrl+C", ID_EDIT_COPY},   {"Ctrl+E", ID_FILE_EXPORT},
        {"Ctrl+I", ID_FILE_IMPORT}, {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},   {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+V", ID_EDIT_PASTE},  {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Del", ID_EDIT_CUT}, {"F5", ID_FILE_REFRESH_REFERENCE},
        {"F6", ID_NEXT_PANE},       {"Shift+F6", ID_PREV_PANE},
        {"Ctrl+Ins", ID_EDIT_COPY}, {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+X", ID_EDIT_CUT},    {"Ctrl+Z", ID_EDIT_UNDO},
        {"Ctrl+Y", ID_EDIT_REDO},   {"Ctrl+Shift+Z", ID_EDIT_REDO},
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

// The prompts and tooltips of the commands, the framework's texts and the key indicators,
// character for character.
TEST(StringTableResources, CommandAndFrameworkTextsAreQuotedExactly) {
    struct {
        unsigned first, last;
        std::string_view text;
    } cases[] = {
        {ID_FILE_IMPORT, ID_FILE_IMPORT, "TIM/BMP ファイルをインポートする\nｲﾝﾎﾟｰﾄ"},
        {ID_FILE_EXPORT, ID_FILE_EXPORT, "TIM/BMP ファイルをエクスポートする\nｴｸｽﾎﾟｰﾄ"},
        {ID_VIEW_ZOOM_HALF, ID_VIEW_ZOOM_HALF, "マップ表示を 1/2 倍にする"},
        {ID_VIEW_ZOOM_1, ID_VIEW_ZOOM_1, "マップ表示を等倍にする"},
        {ID_VIEW_ZOOM_2, ID_VIEW_ZOOM_2, "マップ表示を2倍にする"},
        {ID_VIEW_ZOOM_4, ID_VIEW_ZOOM_4, "マップ表示を4倍にする"},
        {ID_FILE_EXPORT_ALL, ID_FILE_EXPORT_ALL,
         "すべてのファイルをTIM形式でエクスポートする\nすべてTIMにｴｸｽﾎﾟｰﾄ"},
        {ID_EDIT_DELETE_TIM, ID_EDIT_DELETE_TIM, "選択したTIM/BMPを削除する"},
        {ID_EDIT_REPOSITION, ID_EDIT_REPOSITION, "選択した TIM のプロパティを編集する"},
        {ID_EDIT_PALETTE, ID_EDIT_PALETTE, "パレットを編集する"},
        {AFX_IDS_APP_TITLE, AFX_IDS_APP_TITLE, "korvex"},
        {AFX_IDS_IDLEMESSAGE, AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
        {ID_FILE_NEW, ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
        {ID_FILE_OPEN, ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
        {ID_FILE_CLOSE, ID_FILE_CLOSE, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
        {ID_FILE_SAVE, ID_FILE_SAVE, "作業中のﾌｧｲﾙを保存\n保存"},
        {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
        {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, "指定のﾌｧｲﾙを開く"},
        {ID_EDIT_CLEAR, ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
        {ID_EDIT_CLEAR_ALL, ID_EDIT_CLEAR_ALL, "すべて消去\nすべて消去"},
        {ID_EDIT_COPY, ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
        {ID_EDIT_CUT, ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
        {ID_EDIT_FIND, ID_EDIT_FIND, "指定した文字列の検索\n検索"},
        {ID_EDIT_PASTE, ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
        {ID_EDIT_REPEAT, ID_EDIT_REPEAT, "直前に行った動作を繰り返す\nﾘﾋﾟｰﾄ"},
        {ID_EDIT_REPLACE, ID_EDIT_REPLACE, "指定した文字列を他の文字列で置換\n置換"},
        {ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, "ﾌｧｲﾙ全体を選択\nすべて選択"},
        {ID_EDIT_UNDO, ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
        {ID_EDIT_REDO, ID_EDIT_REDO, "直前に行った動作を繰り返す\nやり直し"},
        {ID_WINDOW_SPLIT, ID_WINDOW_SPLIT, "作業中のｳｨﾝﾄﾞｳを分割\n分割"},
        {ID_APP_ABOUT, ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
        {ID_APP_EXIT, ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
        {ID_NEXT_PANE, ID_NEXT_PANE, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
        {ID_PREV_PANE, ID_PREV_PANE, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
        {ID_INDICATOR_EXT, ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, ID_INDICATOR_OVR, "上書"},
        {ID_INDICATOR_REC, ID_INDICATOR_REC, "記録"},
        {ID_INDICATOR_KANA, ID_INDICATOR_KANA, "ｶﾅ"},
        {ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
        {ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
        {61184, 61184, "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更"},
        {61185, 61185, "ｳｨﾝﾄﾞｳの位置を変更"},
        {61186, 61186, "ｳｨﾝﾄﾞｳをｱｲｺﾝ化する"},
        {61187, 61187, "ｳｨﾝﾄﾞｳを最大表示にする"},
        {61188, 61188, "次のｳｨﾝﾄﾞｳに切り替える"},
        {61189, 61189, "前のｳｨﾝﾄﾞｳに切り替える"},
        {61190, 61190, "作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示"},
        {61202, 61202, "ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す"},
        {61203, 61203, "ｱﾌﾟﾘｹｰｼｮﾝの切り替え"},
    };
    for (const auto& c : cases)
        for (unsigned id = c.first; id <= c.last; ++id)
            EXPECT_EQ(LoadString(id), c.text) << id;
    EXPECT_EQ(LoadString(IDR_MAINFRAME),
              "Korvex\n\nKorvex\nKorvex Project File (*.kpj)\n.kpj\nKorvex.Document\nKorvex Document");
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
