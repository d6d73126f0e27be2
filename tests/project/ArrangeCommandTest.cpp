// Edit > Arrange VRAM on the document: the dialog's choice, one step of the history, and a
// message naming the blocks that found no place or fit no texture page.
#include "DocFixtures.h"

#include "EntryPositionsChange.h"
#include "Overlap.h"
#include "ReservedPresets.h"
#include "ResourceIds.h"
#include "VramRules.h"

#include <gtest/gtest.h>

namespace {

// Only flag 2 is told apart here; 8 or another value starts from the 4-bit recipe. Sizes count
// 16-bit words, so 64 by 64 takes 8192 bytes of pixels, and starting the product with size_t keeps
// it out of int.
CTimRecipe TimOfSize(uint32_t flag, uint16_t pixW, uint16_t pixH) {
    CTimRecipe recipe = flag == 2 ? Tim15At(320, 0) : Tim4At(320, 0);
    recipe.pixW = pixW;
    recipe.pixH = pixH;
    recipe.pixels.assign(size_t{2} * pixW * pixH, 0);
    return recipe;
}

class ArrangeCommandTest : public ::testing::Test {
protected:
    // The tests go on using the returned reference after further calls, so they count on the
    // document not moving its entries as more are appended.
    CTimEntry& Add(const std::string& name, const CTimRecipe& recipe) {
        return AppendLoaded(views.doc, WriteTimFile(dir, name, recipe));
    }

    // Members are destroyed in reverse order, so views goes while the directory, the dialog and
    // the message box still exist. doc refers into views and has to be declared after it.
    CRecordingMessageBox messages;
    CScriptedArrangeDialog dialog;
    CTempDir dir;
    CDocWithViews views;
    CKorvexDoc& doc = views.doc;
};

} // namespace

TEST_F(ArrangeCommandTest, SpreadsAPileAsOneStepAndKeepsTheDisplayBuffersFree) {
    // Three images as an import leaves them: all at (320, 0) with their CLUTs at (0, 480).
    CTimEntry& first = Add("a.tim", Tim4At(320, 0));
    Add("b.tim", Tim4At(320, 0));
    Add("c.tim", TimOfSize(2, 64, 64));
    // Taken before the command runs, in entry order, so that the places after undo can be compared
    // with it one by one.
    const std::vector<CEntryPlace> pile = {PlaceOf(doc.Entries().front()),
                                           PlaceOf(*std::next(doc.Entries().begin())),
                                           PlaceOf(doc.Entries().back())};
    const auto preset = FindReservedPreset("320x240-stacked");
    ASSERT_NE(preset, nullptr);
    const std::vector<CRect> buffers(preset->areas.begin(), preset->areas.end());
    dialog.options = CArrangeOptions{EArrangeMode::Fix, buffers};
    // Loading may have marked the document and notified the views; clearing both leaves only the
    // command's own effects for the checks below.
    views.doc.SetModifiedFlag(false);
    views.ResetViews();

    ASSERT_TRUE(doc.OnUpdateEditArrange());
    EXPECT_TRUE(doc.OnCommand(ID_EDIT_ARRANGE));
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_TRUE(CheckVramRules(doc.Entries(), buffers).empty());
    for (const CTimEntry& entry : doc.Entries())
        EXPECT_FALSE(HasOverlap(doc.Entries(), &entry)) << entry.path;
    EXPECT_EQ(PlaceOf(first), pile[0]) << "the first breaks no rule, so fix leaves it";
    EXPECT_TRUE(doc.IsModified());
    // One hint for the whole step, although more than one entry has to move out of the pile.
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
    EXPECT_EQ(doc.History().StepCount(), 1u);
    EXPECT_EQ(doc.History().UndoName(), "Arrange VRAM");
    EXPECT_TRUE(messages.ids.empty());

    doc.OnCommand(ID_EDIT_UNDO);
    size_t i = 0;
    for (const CTimEntry& entry : doc.Entries())
        EXPECT_EQ(PlaceOf(entry), pile[i++]) << entry.path;
}

TEST_F(ArrangeCommandTest, CancelOrNothingToMoveChangesNothing) {
    EXPECT_FALSE(doc.OnUpdateEditArrange()) << "an empty project has nothing to arrange";
    Add("a.tim", Tim4At(320, 0));
    views.doc.SetModifiedFlag(false);
    views.ResetViews();

    doc.OnCommand(ID_EDIT_ARRANGE); // cancelled
    dialog.options = CArrangeOptions{};
    doc.OnCommand(ID_EDIT_ARRANGE); // fix: the one entry is where it may be
    // The dialog opened both times: accepting it is not enough to make a step, some block has to
    // move as well.
    EXPECT_EQ(dialog.runs, 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.History().StepCount(), 0u);
    EXPECT_TRUE(views.map.Hints().empty());
    EXPECT_TRUE(messages.ids.empty());
}

TEST_F(ArrangeCommandTest, NamesTheBlocksWithoutAPlaceAndThoseTooLargeForAPage) {
    // Wider than VRAM: no place anywhere (and too wide for a page as well).
    for (int i = 0; i < 22; ++i)
        Add("wide" + std::to_string(i) + ".tim", TimOfSize(2, 1030, 1));
    // Wider than a 4-bit page reaches: placed, with a warning.
    const CTimEntry& banner = Add("banner.tim", TimOfSize(8, 80, 8));
    dialog.options = CArrangeOptions{EArrangeMode::All, {}};

    doc.OnCommand(ID_EDIT_ARRANGE);
    // Stops the test on a mismatch, because texts[0] and texts[1] are read next. The blocks
    // without a place are reported first.
    ASSERT_EQ(messages.ids, (std::vector<unsigned>{IDS_ARRANGE_NOT_PLACED, IDS_ARRANGE_TOO_LARGE}));
    const std::string& notPlaced = messages.texts[0];
    EXPECT_NE(notPlaced.find(dir.File("wide0.tim") + " (pixels)\n"), std::string::npos) << notPlaced;
    // Of the 22 wide entries wide0 to wide19 are named, so wide20 is the first left out, and 22 -
    // 20 = 2 are only counted.
    EXPECT_EQ(notPlaced.find(dir.File("wide20.tim")), std::string::npos) << "twenty are listed by name";
    EXPECT_NE(notPlaced.find("and 2 more"), std::string::npos) << notPlaced;
    EXPECT_EQ(notPlaced.find("banner"), std::string::npos);
    EXPECT_NE(messages.texts[1].find(banner.path + " (pixels)"), std::string::npos) << messages.texts[1];
    EXPECT_EQ(messages.icons[1], MsgIcon::Information);
    EXPECT_FALSE(HasOverlap(doc.Entries(), &banner)) << "placed all the same";
}
