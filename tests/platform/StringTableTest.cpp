/*
 * Pins down the parts of the program's texts that must not change, such as placeholders, key words
 * and file patterns, and checks what formatting and command lookups make of those texts.
 */
#include "StringTable.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

TEST(StringTable, MessagesCarryTheirFixedFragments) {
    struct {
        unsigned id;
        std::vector<std::string> fragments;
    } cases[] = {
        {IDS_BMP_BAD_WIDTH, {"4"}},
        {IDS_BMP_COMPRESSED, {"KORVEX", "BI_RGB"}},
        {IDS_BMP_BAD_PLANES, {"1"}},
        {IDS_BMP_BAD_BIT_COUNT, {"4-bit, 8-bit, 24-bit"}},
        {IDS_ALREADY_IN_PROJECT, {"(%s)"}},
        {IDS_EXPORT_ALL_FAILED, {"(%s)"}},
        {IDS_CONVERT_BMP_QUESTION, {"BMP", " TIM "}},
        {IDS_COL_NAME, {"TIM File List"}},
        {AFX_IDS_APP_TITLE, {"korvex"}},
        {AFX_IDS_IDLEMESSAGE, {"ﾚﾃﾞｨ"}},
    };
    for (const auto& c : cases) {
        std::string text(LoadString(c.id));
        size_t from = 0;
        // `from` moves past each match, so fragments have to appear in the listed order without
        // overlapping. A missing one leaves it in place, and the remaining fragments are still
        // checked.
        for (const auto& f : c.fragments) {
            size_t at = text.find(f, from);
            EXPECT_NE(at, std::string::npos) << c.id << " lacks \"" << f << "\"";
            from = at == std::string::npos ? from : at + f.size();
        }
    }
    EXPECT_EQ(LoadString(IDS_EXPORT_ALL_DONE).substr(0, 3), "%d ");
    std::string notProject(LoadString(IDS_NOT_A_PROJECT));
    EXPECT_EQ(notProject.rfind("KORVEX ", 0), 0u);
    // The search starts at 1 and wants a space in front, so the name at the very start does not
    // count and a second mention is required.
    EXPECT_NE(notProject.find(" KORVEX ", 1), std::string::npos);
    EXPECT_EQ(LoadString(IDS_FILE_FILTER), "PlayStation TIM(*.tim)|*.tim|Windows Bitmap(*.bmp)|*.bmp|PNG "
                                           "image(*.png)|*.png|All Files(*.*)|*.*||");
}

TEST(StringTable, FormatsOnePlaceholderAndSplitsCommandLines) {
    EXPECT_EQ(FormatString(IDS_ALREADY_IN_PROJECT, "/a/b.tim"),
              "This file is already in the project (/a/b.tim).");
    // The placeholder is %d, yet the value is passed as text.
    EXPECT_EQ(FormatString(IDS_EXPORT_ALL_DONE, "3").substr(0, 2), "3 ");
    EXPECT_EQ(CommandPrompt(ID_FILE_IMPORT), "TIM/BMP ファイルをインポートする");
    EXPECT_EQ(CommandTooltip(ID_FILE_IMPORT), "ｲﾝﾎﾟｰﾄ");
    EXPECT_EQ(CommandTooltip(ID_VIEW_ZOOM_1), "");
    EXPECT_EQ(LoadString(4242), "");
}
