/*
 * Drives the document's key, command and update handlers and checks three results together: the
 * entry's fields, the modified flag, and the hints each fake view recorded. Shift and the dialogs
 * are scripted, so a test sets the answer first, then acts, then reads what was asked. Views must
 * be reset after an entry is loaded and selected, so that the hints compared later come from the
 * action alone.
 */
#include "DocFixtures.h"

#include "ResourceIds.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

class EditingTest : public ::testing::Test {
protected:
    // Returns the element inside the document, not a copy, so tests can watch its fields and
    // compare its address. The reset comes last to drop whatever loading and selecting sent to the
    // views.
    CTimEntry& AddSelected(const CTimRecipe& recipe, const std::string& name = "a.tim") {
        CTimEntry& entry = AppendLoaded(views.doc, WriteTimFile(dir, name, recipe));
        views.doc.AddToSelection(&entry);
        views.ResetViews();
        return entry;
    }

    // Members are built in this order and destroyed in reverse: the scripted services and dialogs
    // are installed before the document exists and are still installed when it goes.
    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CScriptedEntryDialogs dialogs;
    CDocWithViews views;
};

enum class Field { X, Y };

// Sideways moves go by S, then round down to a multiple of S: left from 20 gives 12, so 8; right
// from 13 gives 21, so 16. A right move adds S only while position plus size is below 1023, but
// the rounding happens anyway, so 1013 with size 10 ends at 1008. Up and down go by one without
// rounding, and stop at 0 or once position plus size reaches 511.
struct NudgeCase {
    unsigned key;
    bool shift;
    // Matters with Shift: a DEPTH_15BIT entry then expects no move and no change in any direction,
    // while without Shift it steps as the others do.
    int32_t depth;
    uint16_t position; // X or Y of the block the key moves
    uint16_t size;     // W or H of that block
    uint16_t expected;
    // Not the same as "moved": left at 0 keeps its position and still counts as a change, while up
    // at 0 does not.
    bool modified;
};

// Every rule of the arrow keys, for the pixel block (S = 8) and the CLUT block (S = 16).
const NudgeCase kNudgeCases[] = {
    {VK_LEFT, false, DEPTH_4BIT, 16, 64, 8, true},
    {VK_LEFT, false, DEPTH_4BIT, 13, 64, 0, true},
    {VK_LEFT, false, DEPTH_4BIT, 5, 64, 0, true},
    {VK_LEFT, false, DEPTH_4BIT, 20, 64, 8, true},
    {VK_LEFT, false, DEPTH_4BIT, 0, 64, 0, true}, // no move, still a change
    {VK_RIGHT, false, DEPTH_4BIT, 13, 64, 16, true},
    {VK_RIGHT, false, DEPTH_4BIT, 960, 63, 960, true}, // 1023: the test fails, still a change
    {VK_RIGHT, false, DEPTH_4BIT, 1013, 10, 1008, true},
    {VK_RIGHT, false, DEPTH_4BIT, 959, 63, 960, true}, // 1022 passes: the right edge lands on 1023
    {VK_RIGHT, false, DEPTH_15BIT, 8, 16, 16, true},
    {VK_LEFT, true, DEPTH_4BIT, 24, 16, 0, true},
    {VK_RIGHT, true, DEPTH_4BIT, 24, 16, 32, true},
    {VK_RIGHT, true, DEPTH_8BIT, 768, 256, 768, true}, // 1024
    {VK_RIGHT, true, DEPTH_8BIT, 766, 256, 768, true}, // 1022 passes from off the grid
    {VK_LEFT, true, DEPTH_15BIT, 24, 16, 24, false},
    {VK_RIGHT, true, DEPTH_15BIT, 24, 16, 24, false},
    {VK_DOWN, false, DEPTH_4BIT, 400, 110, 401, true},
    {VK_DOWN, false, DEPTH_4BIT, 401, 110, 401, false}, // 511 reached
    {VK_UP, false, DEPTH_4BIT, 1, 10, 0, true},
    {VK_UP, false, DEPTH_4BIT, 0, 10, 0, false},
    {VK_DOWN, true, DEPTH_4BIT, 509, 1, 510, true},
    {VK_DOWN, true, DEPTH_4BIT, 510, 1, 510, false},
    {VK_UP, true, DEPTH_4BIT, 480, 1, 479, true},
    {VK_UP, true, DEPTH_15BIT, 480, 1, 480, false},
    {VK_DOWN, true, DEPTH_15BIT, 400, 1, 400, false},
};

TEST_F(EditingTest, ArrowKeysFollowTheNudgeRules) {
    for (const NudgeCase& c : kNudgeCases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.shift << " depth " << c.depth
                                          << " at " << c.position << " size " << c.size);
        // A new document for each case, so that no modified flag, selection or hint is carried
        // over from the case before.
        CDocWithViews fresh;
        CTimEntry entry;
        entry.depth = c.depth;
        entry.timFlag = TimFlagOf(c.depth);
        fresh.doc.AppendEntry(entry);
        // The key acts on the document's own element, not on the local `entry`, so the case's
        // values are written to and read from this one.
        CTimEntry& element = Arranged(fresh.doc.Entries().back());
        fresh.doc.AddToSelection(&element);
        fresh.ResetViews();
        const bool horizontal = c.key == VK_LEFT || c.key == VK_RIGHT;
        // Bound to the one field the key should move, so the same reference sets the start and
        // reads the result: Shift picks the CLUT block, the key picks the axis.
        uint16_t& position = c.shift ? (horizontal ? element.clutX : element.clutY)
                                     : (horizontal ? element.pixX : element.pixY);
        uint16_t& size = c.shift ? (horizontal ? element.clutW : element.clutH)
                                 : (horizontal ? element.pixW : element.pixH);
        position = c.position;
        size = c.size;
        // Taken once the case's values are in, so that any later difference is the key's doing.
        const CTimEntry before = element;
        // Shift reaches the document through the user services, not through the arguments of
        // HandleKey.
        services.shiftHeld = c.shift;

        // One call is one move, whatever repeat count and flags the key message carried.
        fresh.doc.HandleKey(c.key, 3, 0x4000);

        EXPECT_EQ(position, c.expected);
        EXPECT_EQ(fresh.doc.IsModified(), c.modified);
        // A change sends one rebuild to each view, even if the position stayed the same; otherwise
        // the views hear nothing.
        const std::vector<long> expectedHints =
            c.modified ? std::vector<long>{HINT_REBUILD} : std::vector<long>{};
        EXPECT_EQ(fresh.map.Hints(), expectedHints);
        EXPECT_EQ(fresh.list.Hints(), expectedHints);
        // The other block stays where it was.
        if (c.shift)
            EXPECT_TRUE(element.pixX == before.pixX && element.pixY == before.pixY);
        else
            EXPECT_TRUE(element.clutX == before.clutX && element.clutY == before.clutY);
    }
}

TEST_F(EditingTest, KeysWithoutSelectionDoNothingButTab) {
    // Loaded but not selected, so a key that fell back on the first entry would show up below.
    AppendLoaded(views.doc, WriteTimFile(dir, "a.tim", Tim4At(16, 16)));
    views.ResetViews();
    for (unsigned key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_BACK, VK_DELETE, 0x41u}) {
        views.doc.HandleKey(key, 1, 0);
    }
    EXPECT_EQ(views.doc.Entries().size(), 1u);
    EXPECT_EQ(views.doc.Entries().front().pixX, 16);
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_TRUE(views.map.updates.empty());
    EXPECT_TRUE(dialogs.timInfoEntries.empty());

    // Tab: from the list to the map, from anywhere else to the list.
    views.doc.HandleKey(VK_TAB, 1, 0);
    // Neither view has held the focus yet, so this Tab counts as coming from elsewhere.
    EXPECT_EQ(views.focus.owner, &views.list);
    views.doc.HandleKey(VK_TAB, 1, 0);
    EXPECT_EQ(views.focus.owner, &views.map);
    views.doc.HandleKey(VK_TAB, 1, 0);
    EXPECT_EQ(views.focus.owner, &views.list);
    EXPECT_FALSE(views.doc.IsModified());

    // Before a view has registered, Tab has nowhere to go.
    views.doc.m_pMapView = nullptr;
    // The list has the focus, so Tab would go to the map; without one the focus stays put.
    views.doc.HandleKey(VK_TAB, 1, 0);
    EXPECT_EQ(views.focus.owner, &views.list);
    views.doc.m_pListView = nullptr;
    views.doc.HandleKey(VK_TAB, 1, 0);
    EXPECT_EQ(views.focus.owner, &views.list);
}

TEST_F(EditingTest, DeleteByCommandAndKeysLeavesNoSelection) {
    // 0 stands for the menu command, the other two for the keys; all three must have the same
    // effect.
    for (unsigned key : {0u, VK_BACK, VK_DELETE}) {
        SCOPED_TRACE(key);
        CTimEntry& keep = AppendLoaded(views.doc, WriteTimFile(dir, "keep.tim", Tim4At(0, 0)));
        CTimEntry& gone = AddSelected(Tim4At(64, 0), "gone.tim");
        // Cleared just before the deletion, so that the flag found afterwards was set by it.
        views.doc.SetModifiedFlag(false);
        if (key == 0)
            views.doc.OnEditDeleteTim();
        else
            views.doc.HandleKey(key, 1, 0);
        ASSERT_EQ(views.doc.Entries().size(), 1u);
        EXPECT_EQ(&views.doc.Entries().front(), &keep);
        // Only the address is compared: the element behind `gone` has been erased and must not be
        // read.
        EXPECT_NE(&views.doc.Entries().front(), &gone);
        EXPECT_TRUE(views.doc.Selection().empty());
        EXPECT_FALSE(keep.selected);
        EXPECT_TRUE(views.doc.IsModified());
        EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
        EXPECT_EQ(views.list.Hints(), std::vector<long>{HINT_REBUILD});
        EXPECT_EQ(views.map.updates.front().first, nullptr);
        // Removes `keep`; otherwise the next round would end with two entries instead of one.
        views.doc.OnNewDocument();
    }
}

TEST_F(EditingTest, RepositionMarksModifiedOnlyOnOk) {
    CTimEntry& entry = AddSelected(Tim4At(0, 0));
    // The fake hands the typed place back only with IDOK, so this 200 goes no further.
    dialogs.timInfo = [](CTimEntry& e) {
        e.pixX = 200;
        return IDCANCEL;
    };
    views.doc.OnEditReposition();
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_TRUE(views.map.updates.empty());

    dialogs.timInfo = [](CTimEntry& e) {
        e.pixX = 128;
        return IDOK;
    };
    views.doc.HandleKey(VK_RETURN, 1, 0);
    EXPECT_EQ(entry.pixX, 128);
    EXPECT_TRUE(views.doc.IsModified());
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
    EXPECT_EQ(views.list.Hints(), std::vector<long>{HINT_REBUILD});

    views.doc.RepositionIfSelected();
    // One opening each for the command, Return and RepositionIfSelected, all shown the document's
    // own element.
    EXPECT_EQ(dialogs.timInfoEntries, (std::vector<const CTimEntry*>{&entry, &entry, &entry}));
    views.doc.ClearSelection();
    views.doc.RepositionIfSelected();
    EXPECT_EQ(dialogs.timInfoEntries.size(), 3u);
}

TEST_F(EditingTest, EditPaletteRefreshesAlwaysAndMarksOnlyAChange) {
    CTimEntry& entry = AddSelected(Tim4At(0, 0));
    // A session left at its defaults reports no edit; the views are refreshed all the same.
    dialogs.palette = [](CTimEntry&) { return CPaletteSession{}; };
    views.doc.OnEditPalette();
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REFRESH});

    dialogs.palette = [](CTimEntry& e) {
        // Edits the duplicate made by the fake, not the document's entry; the session returned
        // with it is what reports the change.
        e.pClut[0] ^= kStpBit;
        return CPaletteSession{1, PaletteEdit::Transparency};
    };
    views.doc.OnEditPalette();
    EXPECT_TRUE(views.doc.IsModified());
    // The views were not reset in between, so this counts both runs, the one without an edit
    // included.
    EXPECT_EQ(views.list.Hints(), (std::vector<long>{HINT_REFRESH, HINT_REFRESH}));
    EXPECT_EQ(dialogs.paletteEntries, (std::vector<const CTimEntry*>{&entry, &entry}));
}

TEST_F(EditingTest, ZoomCommandsReachTheMap) {
    for (unsigned id : {ID_VIEW_ZOOM_4, ID_VIEW_ZOOM_HALF, ID_VIEW_ZOOM_2, ID_VIEW_ZOOM_1})
        EXPECT_TRUE(views.doc.OnCommand(id));
    // The fake map records an index, not a factor: half is 0 and zoom 4 is 3.
    EXPECT_EQ(views.map.zooms, (std::vector<int>{3, 0, 2, 1}));
    EXPECT_FALSE(views.doc.IsModified());

    CKorvexDoc noMap;
    noMap.OnViewZoom(ID_VIEW_ZOOM_2); // nothing registered: nothing happens
}

TEST_F(EditingTest, UpdateHandlersFollowTheLists) {
    const unsigned needSelection[] = {ID_FILE_EXPORT, ID_EDIT_PALETTE, ID_EDIT_DELETE_TIM,
                                      ID_EDIT_REPOSITION};
    // Also checks that the document claims the command, so that false means disabled and not
    // unhandled.
    auto enabled = [this](unsigned id) {
        bool on = false;
        EXPECT_TRUE(views.doc.OnUpdateCommand(id, on)) << id;
        return on;
    };
    for (unsigned id : needSelection)
        EXPECT_FALSE(enabled(id));
    EXPECT_FALSE(enabled(ID_FILE_EXPORT_ALL));

    CTimEntry& entry = AppendLoaded(views.doc, WriteTimFile(dir, "a.tim", Tim4At(0, 0)));
    for (unsigned id : needSelection)
        EXPECT_FALSE(enabled(id));
    EXPECT_TRUE(enabled(ID_FILE_EXPORT_ALL));

    views.doc.AddToSelection(&entry);
    for (unsigned id : needSelection)
        EXPECT_TRUE(enabled(id));

    // False here means the document leaves the command to others, so the flag passed in carries no
    // answer.
    bool unused = false;
    EXPECT_FALSE(views.doc.OnUpdateCommand(ID_FILE_IMPORT, unused));
    EXPECT_FALSE(views.doc.OnUpdateCommand(ID_VIEW_ZOOM_1, unused));
    EXPECT_FALSE(views.doc.OnCommand(ID_FILE_SAVE));
}

} // namespace
