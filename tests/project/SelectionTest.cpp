/*
 * Drives the document's selection and compares it with the entry list and with what the recording
 * views were told. The fixture loads three TIM entries, and each test then selects, clears,
 * deletes or starts a new project. Selection membership is kept twice, as a pointer in the
 * selection and as a flag in the entry, so most tests end by checking that the two still agree.
 */
#include "DocFixtures.h"
#include "EntryListChange.h"

#include "ResourceIds.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every pointer of the selection points into the entry list, once, and exactly the
// selected entries carry the flag.
void ExpectSelectionInvariants(const CKorvexDoc& doc) {
    for (const CTimEntry* selected : doc.Selection()) {
        // Elements are compared by address, since two entries with equal contents are still
        // different selections. A count of 0 means a dangling pointer, which this loop finds
        // without reading through it.
        int found = 0;
        for (const CTimEntry& entry : doc.Entries())
            found += &entry == selected;
        EXPECT_EQ(found, 1);
        EXPECT_EQ(std::count(doc.Selection().begin(), doc.Selection().end(), selected), 1);
    }
    for (const CTimEntry& entry : doc.Entries()) {
        const bool inSelection =
            std::find(doc.Selection().begin(), doc.Selection().end(), &entry) != doc.Selection().end();
        EXPECT_EQ(entry.selected != 0, inSelection);
    }
}

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() {
        for (const char* name : {"a.tim", "b.tim", "c.tim"})
            AppendLoaded(views.doc, WriteTimFile(dir, name, Tim4At(0, 0)));
        // The view calls asserted below, such as exactly one deselectAllCalls, are counted from
        // here, after the entries were loaded.
        views.ResetViews();
    }
    // The index must be below the list's size, as the result is dereferenced. The pointer stays
    // valid while its own element lives, even when its neighbours are erased.
    const CTimEntry* Entry(int index) { return &*std::next(views.doc.Entries().begin(), index); }

    // Members are destroyed in reverse order, so the document and views go first and the directory
    // with their files last.
    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CDocWithViews views;
};

TEST_F(SelectionTest, AppendedElementOwnsAndTheTemporaryDoesNot) {
    CTimEntry loaded;
    loaded.path = WriteTimFile(dir, "d.tim", Tim4At(0, 0));
    ASSERT_TRUE(loaded.LoadFromFile());
    // Set on the source so that the check on the element proves appending does not carry the flag
    // over.
    loaded.selected = 1;
    views.doc.AppendEntry(loaded);
    const CTimEntry& element = views.doc.Entries().back();
    EXPECT_TRUE(element.ownsBuffers);
    EXPECT_FALSE(element.selected);
    EXPECT_FALSE(loaded.ownsBuffers);
    // The pixel buffer is handed over, not duplicated: both entries hold one pointer, but only the
    // element owns it.
    EXPECT_EQ(element.pPixData, loaded.pPixData);
    loaded.selected = 0;
}

TEST_F(SelectionTest, AddToSelectionTellsTheListOnceAndSendsNoHint) {
    views.doc.AddToSelection(Entry(1));
    // A repeated add changes neither the selection nor the list view's rows.
    views.doc.AddToSelection(Entry(1));
    views.doc.AddToSelection(Entry(2));
    EXPECT_EQ(views.doc.Selection(), (std::list<const CTimEntry*>{Entry(1), Entry(2)}));
    EXPECT_EQ(views.list.selectedRows, (std::vector<const CTimEntry*>{Entry(1), Entry(2)}));
    EXPECT_TRUE(views.map.updates.empty());
    EXPECT_FALSE(views.doc.IsModified());
    ExpectSelectionInvariants(views.doc);
}

TEST_F(SelectionTest, ClearSelectionEmptiesBeforeTheListRefreshes) {
    views.doc.AddToSelection(Entry(0));
    views.doc.AddToSelection(Entry(2));
    views.doc.ClearSelection();
    EXPECT_TRUE(views.doc.Selection().empty());
    EXPECT_EQ(views.list.deselectAllCalls, 1);
    // The size is the one the list view saw during the call, so 0 shows that the selection was
    // emptied before the view was told.
    EXPECT_EQ(views.list.selectionSizeAtDeselect, 0u);
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REFRESH});
    ExpectSelectionInvariants(views.doc);

    views.doc.ClearSelection(); // an empty selection still tells the list
    EXPECT_EQ(views.list.deselectAllCalls, 2);
}

TEST_F(SelectionTest, WithoutAListViewSelectionStillWorks) {
    views.doc.m_pListView = nullptr;
    views.doc.AddToSelection(Entry(0));
    views.doc.ClearSelection();
    EXPECT_TRUE(views.doc.Selection().empty());
    EXPECT_EQ(views.list.deselectAllCalls, 0);
    ExpectSelectionInvariants(views.doc);
}

TEST_F(SelectionTest, RemovalOfAForeignAddressRemovesNothing) {
    CTimEntry stranger;
    EXPECT_EQ(CEntryListChange::Removal("Delete", views.doc.Entries(), {&stranger, nullptr}), nullptr);
    // An unknown address beside a known one is skipped: only Entry(1) goes, and three entries
    // become two.
    auto removal = CEntryListChange::Removal("Delete", views.doc.Entries(), {&stranger, Entry(1)});
    ASSERT_NE(removal, nullptr);
    removal->Apply(views.doc);
    EXPECT_EQ(views.doc.Entries().size(), 2u);
}

// Under AddressSanitizer a pointer left behind would be caught as soon as it is used.
TEST_F(SelectionTest, NoPointerOutlivesDeleteOrNew) {
    const CTimEntry* middle = Entry(1);
    views.doc.AddToSelection(middle);
    views.doc.OnEditDeleteTim();
    ExpectSelectionInvariants(views.doc);
    EXPECT_EQ(views.doc.Entries().size(), 2u);
    for (const CTimEntry& entry : views.doc.Entries())
        EXPECT_NE(&entry, middle);

    // Only the head goes; the rest of a longer selection is deselected with it.
    const CTimEntry* rest = Entry(1);
    views.doc.AddToSelection(Entry(0));
    views.doc.AddToSelection(rest);
    views.doc.OnEditDeleteTim();
    ExpectSelectionInvariants(views.doc);
    ASSERT_EQ(views.doc.Entries().size(), 1u);
    EXPECT_EQ(&views.doc.Entries().front(), rest);
    // Selecting it again yields exactly one pointer, so the earlier deselection left neither a
    // stale flag nor a stale pointer.
    views.doc.AddToSelection(rest);
    EXPECT_EQ(views.doc.Selection(), std::list<const CTimEntry*>{rest});

    ASSERT_TRUE(views.doc.OnNewDocument());
    EXPECT_TRUE(views.doc.Entries().empty());
    EXPECT_TRUE(views.doc.Selection().empty());
    // With no entry left, these commands must cope with an empty selection.
    views.doc.HandleKey(VK_LEFT, 1, 0);
    views.doc.OnEditPalette();
    views.doc.OnFileExport();
    ExpectSelectionInvariants(views.doc);
}

} // namespace
