#include "DocFixtures.h"

#include "DocManager.h"
#include "ResourceIds.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// A saved project of two TIM entries and a BMP entry, the first TIM selected.
struct CSavedProject {
    CSavedProject() : manager(views.doc) {
        a = &AppendLoaded(Doc(), WriteTimFile(dir, "a.tim", Tim4At(64, 0)));
        b = &AppendLoaded(Doc(), WriteTimFile(dir, "b.tim", Tim4At(128, 0, 16, 481)));
        bmp = &AppendLoaded(Doc(), WriteBmpFile(dir, "c.bmp"));
        Doc().AddToSelection(a);
        Save();
        Doc().SetPathName(project);
    }
    CKorvexDoc& Doc() { return views.doc; }
    // Saved with No to the conversion question, and nothing recorded of it.
    void Save() {
        messages.answers = {IDNO};
        EXPECT_TRUE(Doc().OnSaveDocument(project));
        messages.ids.clear();
        messages.texts.clear();
        messages.icons.clear();
    }
    void Select(CTimEntry* entry) {
        Doc().ClearSelection();
        Doc().AddToSelection(entry);
    }
    std::vector<std::vector<uint8_t>> Files() const {
        std::vector<std::vector<uint8_t>> files;
        for (const char* name : {"a.tim", "b.tim", "c.bmp", "p.kpj"})
            files.push_back(ReadFileBytes(dir.File(name)));
        return files;
    }

    CTempDir dir;
    const std::string project = dir.File("p.kpj");
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CScriptedEntryDialogs dialogs;
    CDocWithViews views;
    CDocManager manager;
    CTimEntry* a = nullptr;
    CTimEntry* b = nullptr;
    CTimEntry* bmp = nullptr;
};

// What a TIM file holds once the program has written the entry there.
std::vector<uint8_t> TimOf(CTimEntry& entry) {
    CTempDir out;
    EXPECT_TRUE(entry.WriteTim(out.File("x.tim")));
    return ReadFileBytes(out.File("x.tim"));
}

// Whether an entry differs from its own TIM file follows every change, Undo and Redo, and the
// writes of that file; a BMP entry's file holds no place, so it never counts.
TEST(UnwrittenEntries, EachTimEntryKnowsWhetherItsFileHoldsIt) {
    CSavedProject p;
    CKorvexDoc& doc = p.Doc();
    EXPECT_TRUE(doc.UnwrittenEntries().empty());
    doc.HandleKey(VK_RIGHT, 1, 0);
    EXPECT_EQ(doc.UnwrittenEntries(), std::vector<const CTimEntry*>{p.a});
    doc.OnEditUndo();
    EXPECT_FALSE(doc.HasUnwrittenEntries()) << "back to what the file holds";
    doc.OnEditRedo();
    EXPECT_TRUE(p.a->HasUnwrittenLayout());

    // A palette edit counts by the CLUT words it changed.
    p.dialogs.palette = [](CTimEntry& e) {
        e.pClut[3] ^= kStpBit;
        return CPaletteSession{1, PaletteEdit::Transparency};
    };
    p.Select(p.b);
    doc.OnEditPalette();
    EXPECT_EQ(doc.UnwrittenEntries(), (std::vector<const CTimEntry*>{p.a, p.b}));

    p.bmp->pixX = 512;
    EXPECT_FALSE(p.bmp->HasUnwrittenLayout()) << "a BMP holds no place";

    // Export to the entry's own file writes it; to another file it does not.
    p.Select(p.a);
    p.services.saveAnswers = {p.dir.File("copy.tim"), p.a->path};
    doc.OnFileExport();
    EXPECT_TRUE(p.a->HasUnwrittenLayout());
    doc.OnFileExport();
    EXPECT_FALSE(p.a->HasUnwrittenLayout());
    // Undone after the write, the move is what the file no longer matches.
    doc.OnEditUndo();
    EXPECT_FALSE(p.b->HasUnwrittenLayout());
    EXPECT_FALSE(p.a->HasUnwrittenLayout());
    doc.OnEditUndo();
    EXPECT_TRUE(p.a->HasUnwrittenLayout());

    // Export All rewrites every TIM entry's own file.
    EXPECT_EQ(doc.ExportAllAsTim(), 3);
    EXPECT_FALSE(doc.HasUnwrittenEntries());
}

// The closing question of a saved project whose TIM entries hold changes their files do not:
// Yes writes them all, No leaves every file, Cancel stops; a project with nothing unwritten
// asks nothing.
TEST(UnwrittenEntries, ClosingAsksToWriteWhatOnlyTheWindowHolds) {
    const auto nudge = [](CSavedProject& p) { p.Doc().HandleKey(VK_RIGHT, 1, 0); };
    const struct {
        const char* what;
        std::function<void(CSavedProject&)> change;
        bool savedAfter;
        std::vector<int> answers;
        std::vector<unsigned> asked;
        bool goesOn;
        bool written;
    } cases[] = {
        {"a move, Yes", nudge, true, {IDYES}, {IDS_UNWRITTEN_ONE}, true, true},
        {"a move, No", nudge, true, {IDNO}, {IDS_UNWRITTEN_ONE}, true, false},
        {"a move, Cancel", nudge, true, {IDCANCEL}, {IDS_UNWRITTEN_ONE}, false, false},
        {"a palette edit and a move, Yes",
         [nudge](CSavedProject& p) {
             p.b->pClut[0] = 0x7FFF;
             nudge(p);
         },
         true,
         {IDYES},
         {IDS_UNWRITTEN_MANY},
         true,
         true},
        {"a BMP entry moved", [](CSavedProject& p) { p.bmp->pixX = 512; }, true, {}, {}, true, false},
        {"nothing changed", [](CSavedProject&) {}, true, {}, {}, true, false},
        {"unsaved and unwritten, No then Yes",
         nudge,
         false,
         {IDNO, IDYES},
         {IDS_SAVE_CHANGES, IDS_UNWRITTEN_ONE},
         true,
         true},
        {"unsaved and unwritten, Cancel at the save question",
         nudge,
         false,
         {IDCANCEL},
         {IDS_SAVE_CHANGES},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSavedProject p;
        c.change(p);
        if (c.savedAfter)
            p.Save();
        std::vector<std::vector<uint8_t>> expected = p.Files();
        for (CTimEntry* entry : {p.a, p.b})
            if (c.written && entry->HasUnwrittenLayout())
                expected[entry == p.a ? 0 : 1] = TimOf(*entry);
        const std::vector<const CTimEntry*> unwritten = p.Doc().UnwrittenEntries();
        p.messages.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(p.manager.SaveModified(), c.goesOn);
        EXPECT_EQ(p.messages.ids, c.asked);
        EXPECT_EQ(p.Files(), expected);
        EXPECT_EQ(p.Doc().UnwrittenEntries(), c.written ? std::vector<const CTimEntry*>{} : unwritten);
    }
}

TEST(UnwrittenEntries, TheQuestionCountsTheImages) {
    CSavedProject p;
    p.Doc().HandleKey(VK_RIGHT, 1, 0);
    p.b->pClut[0] ^= kStpBit;
    p.Save();
    p.messages.answers = {IDCANCEL};
    EXPECT_FALSE(p.manager.FileNew());
    ASSERT_EQ(p.messages.texts.size(), 1u);
    EXPECT_EQ(
        p.messages.texts[0],
        "2 images have moves or palette edits that are only in this window. Write them to their TIM files?");
    EXPECT_EQ(p.messages.icons[0], MsgIcon::Question);
    EXPECT_EQ(p.Doc().Entries().size(), 3u) << "Cancel keeps the project open";
}

// One file that cannot be written stops the close with its name, and no other file is written
// either: the layout on disk stays one whole.
TEST(UnwrittenEntries, AFailedWriteNamesTheFileAndWritesNothing) {
    CSavedProject p;
    p.Doc().HandleKey(VK_RIGHT, 1, 0);
    p.Select(p.b);
    p.Doc().HandleKey(VK_RIGHT, 1, 0);
    p.Save();
    const std::vector<uint8_t> before = ReadFileBytes(p.a->path);
    std::filesystem::remove(p.b->path);
    std::filesystem::create_directory(p.b->path);
    p.messages.answers = {IDYES};

    EXPECT_FALSE(p.manager.SaveModified());
    ASSERT_EQ(p.messages.ids, (std::vector<unsigned>{IDS_UNWRITTEN_MANY, IDS_WRITE_FAILED}));
    EXPECT_NE(p.messages.texts[1].find(p.b->path), std::string::npos) << p.messages.texts[1];
    EXPECT_EQ(ReadFileBytes(p.a->path), before) << "all or none";
    EXPECT_EQ(p.Doc().UnwrittenEntries(), (std::vector<const CTimEntry*>{p.a, p.b}));
}

} // namespace
