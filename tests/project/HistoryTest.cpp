#include "DocFixtures.h"

#include "EntryListChange.h"
#include "EntryPositionsChange.h"
#include "EntryReplace.h"
#include "EntryState.h"
#include "Menus.h"
#include "ReferenceFixtures.h"
#include "ResourceIds.h"
#include "RgbBitmap.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// The whole project as a user could tell it apart: the entries in order, at their
// addresses (the views and older steps hold those), with every field, block and picture,
// and the selection (whose flags on the entries always match it).
struct CProjectState {
    std::vector<const CTimEntry*> order;
    std::vector<std::vector<uint8_t>> entries;
    std::vector<const CTimEntry*> selection;
};

CProjectState StateOf(const CKorvexDoc& doc) {
    CProjectState state;
    for (const CTimEntry& entry : doc.Entries()) {
        state.order.push_back(&entry);
        std::vector<uint8_t> bytes = EntryState(entry);
        if (const CRgbBitmap* picture = entry.pImageBitmap) {
            const auto* pixels = reinterpret_cast<const uint8_t*>(picture->Bits());
            bytes.insert(bytes.end(), pixels, pixels + size_t{4} * picture->Width() * picture->Height());
        }
        state.entries.push_back(std::move(bytes));
    }
    state.selection.assign(doc.Selection().begin(), doc.Selection().end());
    for (const CTimEntry& entry : doc.Entries())
        EXPECT_EQ(entry.selected != 0,
                  std::count(state.selection.begin(), state.selection.end(), &entry) == 1);
    return state;
}

// Compares entry by entry, so that a failure names the entry instead of printing every byte.
::testing::AssertionResult SameEntries(const CProjectState& actual, const CProjectState& expected) {
    // The addresses are compared first. Equal order vectors have equal lengths, and StateOf adds
    // one block of bytes per entry, so the loop can index both sides. The selection is left out,
    // since Undo does not restore it; tests compare it on their own.
    if (actual.order != expected.order)
        return ::testing::AssertionFailure() << "the entries or their order differ";
    for (size_t i = 0; i < actual.entries.size(); ++i)
        if (actual.entries[i] != expected.entries[i])
            return ::testing::AssertionFailure() << "entry " << i << " differs";
    return ::testing::AssertionSuccess();
}

// Three entries, the first selected, unmodified, with files beside them for imports.
struct CProject {
    CProject() {
        a = &AppendLoaded(views.doc, WriteTimFile(dir, "a.tim", Tim4At(64, 16, 0, 480)));
        b = &AppendLoaded(views.doc, WriteTimFile(dir, "b.tim", Tim4At(128, 32, 16, 481)));
        c = &AppendLoaded(views.doc, WriteTimFile(dir, "c.tim", Tim15At(256, 64)));
        views.doc.AddToSelection(a);
        views.ResetViews();
        // Every key comes long after the one before, so each is a step of its own unless a
        // test sets a clock of its own.
        views.doc.m_clock = [now = std::chrono::steady_clock::time_point()]() mutable {
            return now += std::chrono::seconds(10);
        };
    }
    CKorvexDoc& Doc() { return views.doc; }

    CTempDir dir;
    CDocWithViews views;
    CTimEntry* a = nullptr;
    CTimEntry* b = nullptr;
    CTimEntry* c = nullptr;
};

// What the palette editor does to a colour: the full colour in the palette, its reduction
// in the CLUT word beside the STP bit, and new pictures.
void EditColour(CTimEntry& entry, int index, uint8_t r, uint8_t g, uint8_t b) {
    entry.pPalette[index].rgbRed = r;
    entry.pPalette[index].rgbGreen = g;
    entry.pPalette[index].rgbBlue = b;
    entry.pClut[index] = static_cast<uint16_t>((entry.pClut[index] & kStpBit) | ColourWord(r, g, b));
    // Snapshots hold the picture's pixels, so the pictures must match the new palette before the
    // next one is taken.
    entry.BuildDisplayBitmaps();
}

// The scripts are public: the tables below drive them.
class HistoryTest : public ::testing::Test {
public:
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CScriptedEntryDialogs dialogs;
    CScriptedArrangeDialog arrange;
    CScriptedCutDialog cuts;
};

// The menu command or the keys whose change a case makes; the arrow keys' two kinds of nudge
// have numbers of their own. 0: no command, the change of a view or the watcher.
constexpr unsigned kArrowKeys = 0x10000;
constexpr unsigned kShiftArrowKeys = 0x10001;

struct CCommandCase {
    const char* what;
    std::function<void(HistoryTest&, CProject&)> change;
    std::string stepName;
    long hint;
    unsigned command = 0;
};

// A reference of the test pattern, so that a texture can be taken out of it.
void GiveReference(CKorvexDoc& doc) {
    CVramReference reference;
    reference.words = PatternVram();
    doc.SetReference(std::move(reference), "pattern");
}

const CCommandCase kCommandCases[] = {
    {"arrow key on the pixel block", [](HistoryTest&, CProject& p) { p.Doc().HandleKey(VK_RIGHT, 1, 0); },
     "Nudge a.tim", HINT_REBUILD, kArrowKeys},
    {"arrow key with Shift on the CLUT",
     [](HistoryTest& t, CProject& p) {
         t.services.shiftHeld = true;
         p.Doc().HandleKey(VK_DOWN, 1, 0);
         t.services.shiftHeld = false;
     },
     "Nudge a.tim", HINT_REBUILD, kShiftArrowKeys},
    {"positions typed in the information dialog",
     [](HistoryTest& t, CProject& p) {
         t.dialogs.timInfo = [](CTimEntry& e) {
             e.pixX = 200;
             e.clutY = 300;
             return IDOK;
         };
         p.Doc().OnEditReposition();
     },
     "Reposition a.tim", HINT_REBUILD, ID_EDIT_REPOSITION},
    {"delete", [](HistoryTest&, CProject& p) { p.Doc().OnEditDeleteTim(); }, "Delete", HINT_REBUILD,
     ID_EDIT_DELETE_TIM},
    {"import of three files",
     [](HistoryTest& t, CProject& p) {
         t.services.openAnswers.push_back({WriteTimFile(p.dir, "d.tim", Tim4At(512, 0)),
                                           WriteBmpFile(p.dir, "e.bmp"),
                                           WriteTimFile(p.dir, "f.tim", Tim15At(700, 200))});
         p.Doc().OnFileImport();
     },
     "Import 3 files", HINT_REBUILD, ID_FILE_IMPORT},
    {"import of one new file beside one already in the project",
     [](HistoryTest& t, CProject& p) {
         t.services.openAnswers.push_back({p.a->path, WriteTimFile(p.dir, "d.tim", Tim4At(512, 0))});
         p.Doc().OnFileImport();
     },
     "Import 1 file", HINT_REBUILD, ID_FILE_IMPORT},
    {"one colour in the palette editor",
     [](HistoryTest& t, CProject& p) {
         t.dialogs.palette = [](CTimEntry& e) {
             EditColour(e, 0, 255, 128, 7);
             return CPaletteSession{1, PaletteEdit::Colour};
         };
         p.Doc().OnEditPalette();
     },
     "Edit Colour", HINT_REFRESH, ID_EDIT_PALETTE},
    {"one STP bit in the palette editor",
     [](HistoryTest& t, CProject& p) {
         t.dialogs.palette = [](CTimEntry& e) {
             e.pClut[5] ^= kStpBit;
             return CPaletteSession{1, PaletteEdit::Transparency};
         };
         p.Doc().OnEditPalette();
     },
     "Transparency", HINT_REFRESH, ID_EDIT_PALETTE},
    {"Reverse All in the palette editor",
     [](HistoryTest& t, CProject& p) {
         t.dialogs.palette = [](CTimEntry& e) {
             for (int k = 0; k < 16; ++k)
                 e.pClut[k] ^= kStpBit;
             return CPaletteSession{1, PaletteEdit::ReverseAll};
         };
         p.Doc().OnEditPalette();
     },
     "Reverse All", HINT_REFRESH, ID_EDIT_PALETTE},
    {"a palette session of several changes",
     [](HistoryTest& t, CProject& p) {
         t.dialogs.palette = [](CTimEntry& e) {
             EditColour(e, 0, 10, 20, 30);
             EditColour(e, 15, 40, 50, 60);
             e.pClut[15] ^= kStpBit;
             return CPaletteSession{3, PaletteEdit::Transparency};
         };
         p.Doc().OnEditPalette();
     },
     "Edit Palette", HINT_REFRESH, ID_EDIT_PALETTE},
    {"every entry moved at once, as a drag moves a selection or an arrangement a project",
     [](HistoryTest&, CProject& p) {
         std::vector<CEntryMove> moves;
         for (const CTimEntry* entry : {p.a, p.b, p.c}) {
             CEntryPlace place = PlaceOf(*entry);
             place.pixY = static_cast<uint16_t>(place.pixY + 100);
             place.clutX = 32;
             moves.push_back({entry, place});
         }
         p.Doc().MoveEntries(moves, "Arrange");
     },
     "Arrange", HINT_REBUILD},
    {"Arrange VRAM, everything afresh",
     [](HistoryTest& t, CProject& p) {
         t.arrange.options = CArrangeOptions{EArrangeMode::All, {}};
         p.Doc().OnCommand(ID_EDIT_ARRANGE);
     },
     "Arrange VRAM", HINT_REBUILD, ID_EDIT_ARRANGE},
    {"a texture taken out of the VRAM reference",
     [](HistoryTest& t, CProject& p) {
         GiveReference(p.Doc());
         t.cuts.edits = {[](CReferenceCutRequest& request) {
             request.byTexturePage = false;
             request.rectangle = {640, 8, 2, 2, 4, true, 32, 481, 1};
         }};
         t.services.saveAnswers = {p.dir.File("cut.tim")};
         p.Doc().OnFileTakeOutReference();
     },
     "Take Out cut.tim", HINT_REBUILD, ID_FILE_TAKE_OUT_REFERENCE},
    {"an entry's image replaced by another file",
     [](HistoryTest&, CProject& p) {
         CTimEntry loaded;
         loaded.path = WriteTimFile(p.dir, "other.tim", Tim15At(600, 300));
         ASSERT_TRUE(loaded.LoadFromFile());
         p.Doc().ReplaceImage(*p.b, loaded, "Reload");
     },
     "Reload", HINT_REBUILD},
};

// Each command: Undo gives back every entry as it was before, Redo as it was after, both
// leave the selection as they find it, and the views get the command's own hint.
TEST_F(HistoryTest, EveryCommandIsUndoneAndRedoneWhole) {
    for (const CCommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.what);
        CProject project;
        CKorvexDoc& doc = project.Doc();
        const CProjectState before = StateOf(doc);

        c.change(*this, project);
        const CProjectState after = StateOf(doc);
        ASSERT_FALSE(SameEntries(after, before)) << "the command changed nothing";
        ASSERT_TRUE(doc.OnUpdateEditUndo());
        EXPECT_FALSE(doc.OnUpdateEditRedo());
        EXPECT_EQ(doc.History().UndoName(), c.stepName);
        EXPECT_TRUE(doc.IsModified());

        project.views.ResetViews();
        EXPECT_TRUE(doc.OnCommand(ID_EDIT_UNDO));
        const CProjectState undone = StateOf(doc);
        EXPECT_TRUE(SameEntries(undone, before));
        EXPECT_EQ(undone.selection, after.selection);
        EXPECT_FALSE(doc.IsModified()) << "back where the project was opened";
        EXPECT_EQ(project.views.map.Hints(), std::vector<long>{c.hint});
        EXPECT_EQ(project.views.list.Hints(), std::vector<long>{c.hint});
        EXPECT_FALSE(doc.OnUpdateEditUndo());
        EXPECT_EQ(doc.History().RedoName(), c.stepName);

        project.views.ResetViews();
        EXPECT_TRUE(doc.OnCommand(ID_EDIT_REDO));
        const CProjectState redone = StateOf(doc);
        EXPECT_TRUE(SameEntries(redone, after));
        EXPECT_EQ(redone.selection, after.selection);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(project.views.map.Hints(), std::vector<long>{c.hint});
        EXPECT_FALSE(doc.OnUpdateEditRedo());
    }
}

// Holding an arrow key is one change: nudges of one block, each within a second of the last,
// are one step, until anything else comes between them.
TEST_F(HistoryTest, ARunOfNudgesIsOneStep) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    auto now = std::chrono::steady_clock::time_point();
    doc.m_clock = [&now] { return now; };
    const auto nudge = [&](unsigned vk, std::chrono::milliseconds after) {
        now += after;
        doc.HandleKey(vk, 1, 0);
    };
    const uint16_t startX = project.a->pixX;
    for (int i = 0; i < 60; ++i) // two seconds of key repeat
        nudge(VK_RIGHT, std::chrono::milliseconds(33));
    nudge(VK_DOWN, std::chrono::milliseconds(900));
    EXPECT_EQ(doc.History().StepCount(), 1u);
    EXPECT_EQ(doc.History().UndoName(), "Nudge a.tim");
    EXPECT_EQ(project.a->pixX, startX + 60 * 8);
    // One Undo takes the whole run back.
    doc.OnEditUndo();
    EXPECT_EQ(project.a->pixX, startX);
    EXPECT_EQ(project.a->pixY, 16);
    EXPECT_FALSE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_EQ(project.a->pixY, 17);

    const struct {
        const char* what;
        std::function<void()> between;
        unsigned vk;
        std::chrono::milliseconds after;
    } breaks[] = {
        {"more than a second later", [] {}, VK_RIGHT, std::chrono::milliseconds(1001)},
        {"the CLUT instead", [&] { services.shiftHeld = true; }, VK_RIGHT, std::chrono::milliseconds(10)},
        {"the pixels again", [&] { services.shiftHeld = false; }, VK_LEFT, std::chrono::milliseconds(10)},
        {"another entry",
         [&] {
             doc.ClearSelection();
             doc.AddToSelection(project.b);
         },
         VK_LEFT, std::chrono::milliseconds(10)},
        {"a command", [&] { doc.OnCommand(ID_VIEW_ZOOM_2); }, VK_LEFT, std::chrono::milliseconds(10)},
        {"undo and redo",
         [&] {
             doc.OnEditUndo();
             doc.OnEditRedo();
         },
         VK_LEFT, std::chrono::milliseconds(10)},
        {"a save",
         [&] {
             messages.answers = {IDNO};
             ASSERT_TRUE(doc.OnSaveDocument(project.dir.File("p.kpj")));
         },
         VK_LEFT, std::chrono::milliseconds(10)},
    };
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.what);
        const size_t steps = doc.History().StepCount();
        b.between();
        nudge(b.vk, b.after);
        EXPECT_EQ(doc.History().StepCount(), steps + 1);
    }
    // The saved point stays where it was: the nudge after the save is a change of its own.
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified());
}

// Every menu command the document takes and every key it takes that changes the project has
// its case above, so that no command changes the project without a step that Undo and Redo
// are shown to take back and make again. Each runs with every dialog and chooser answering, on
// a project with a VRAM reference.
TEST_F(HistoryTest, EveryCommandThatChangesTheProjectHasItsCaseInTheWalk) {
    std::set<unsigned> walked;
    for (const CCommandCase& c : kCommandCases)
        walked.insert(c.command);
    // What a key does, by the command or the nudge it makes.
    const std::map<unsigned, unsigned> keys = {
        {VK_BACK, ID_EDIT_DELETE_TIM},   {VK_DELETE, ID_EDIT_DELETE_TIM},
        {VK_RETURN, ID_EDIT_REPOSITION}, {VK_TAB, VK_TAB},
        {VK_LEFT, kArrowKeys},           {VK_UP, kArrowKeys},
        {VK_RIGHT, kArrowKeys},          {VK_DOWN, kArrowKeys}};
    struct CTrigger {
        unsigned command;
        std::function<bool(HistoryTest&, CKorvexDoc&)> run; // false: the document does not take it
        std::string what;
    };
    std::vector<CTrigger> triggers;
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME))
        for (const CMenuItem& item : popup.items)
            if (!item.IsSeparator())
                triggers.push_back(
                    {item.id, [id = item.id](HistoryTest&, CKorvexDoc& doc) { return doc.OnCommand(id); },
                     std::string(item.text)});
    for (const auto& [vk, command] : keys)
        for (const bool shift : {false, true}) {
            const unsigned family = shift && command == kArrowKeys ? kShiftArrowKeys : command;
            triggers.push_back({family,
                                [vk, shift](HistoryTest& t, CKorvexDoc& doc) {
                                    t.services.shiftHeld = shift;
                                    doc.HandleKey(vk, 1, 0);
                                    t.services.shiftHeld = false;
                                    return true;
                                },
                                "key " + std::to_string(vk) + (shift ? " with Shift" : "")});
        }

    for (const CTrigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        CProject project;
        GiveReference(project.Doc());
        services.openAnswers = {{WriteTimFile(project.dir, "new.tim", Tim4At(512, 64))}};
        services.saveAnswers = {project.dir.File("written.tim")};
        dialogs.timInfo = [](CTimEntry& e) {
            e.pixX = 200;
            return IDOK;
        };
        dialogs.palette = [](CTimEntry& e) {
            EditColour(e, 0, 255, 128, 7);
            return CPaletteSession{1, PaletteEdit::Colour};
        };
        arrange.options = CArrangeOptions{EArrangeMode::All, {}};
        cuts.edits = {[](CReferenceCutRequest& request) {
            request.byTexturePage = false;
            request.rectangle = {640, 8, 2, 2, 4, true, 32, 481, 1};
        }};
        const CProjectState before = StateOf(project.Doc());
        if (!trigger.run(*this, project.Doc()))
            continue;
        const bool changed = !SameEntries(StateOf(project.Doc()), before);
        EXPECT_TRUE(!changed || walked.contains(trigger.command))
            << "changes the project, but has no case in the walk";
    }
}

// Steps keep entries by address; a delete keeps the entry itself, so the steps before it
// still find it once it is back.
TEST_F(HistoryTest, StepsBeforeADeleteFindTheEntryItBringsBack) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    const CProjectState before = StateOf(doc);
    doc.HandleKey(VK_RIGHT, 1, 0);
    doc.HandleKey(VK_DELETE, 1, 0);
    ASSERT_EQ(doc.Entries().size(), 2u);
    services.openAnswers.push_back({WriteTimFile(project.dir, "d.tim", Tim4At(512, 0))});
    doc.OnFileImport();

    for (int i = 0; i < 3; ++i)
        doc.OnEditUndo();
    EXPECT_TRUE(SameEntries(StateOf(doc), before));
    EXPECT_TRUE(doc.Selection().empty());
    EXPECT_FALSE(project.a->selected) << "an entry brought back comes back unselected";

    for (int i = 0; i < 3; ++i)
        doc.OnEditRedo();
    ASSERT_EQ(doc.Entries().size(), 3u);
    EXPECT_EQ(&doc.Entries().front(), project.b);
    EXPECT_EQ(doc.Entries().back().pixX, 512);
}

TEST_F(HistoryTest, UndoingAnImportDropsItsEntriesFromTheSelection) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    services.openAnswers.push_back({WriteTimFile(project.dir, "d.tim", Tim4At(512, 0))});
    doc.OnFileImport();
    const CTimEntry* imported = &doc.Entries().back();
    doc.AddToSelection(imported);

    doc.OnEditUndo();
    EXPECT_EQ(doc.Selection(), (std::list<const CTimEntry*>{project.a}));
    EXPECT_TRUE(project.a->selected);
    doc.OnEditRedo();
    EXPECT_EQ(&doc.Entries().back(), imported);
    EXPECT_FALSE(imported->selected);
    EXPECT_EQ(doc.Selection(), (std::list<const CTimEntry*>{project.a}));
}

// Changes that change nothing add no step, yet mark the project modified where they always did.
TEST_F(HistoryTest, ChangesThatChangeNothingAddNoStep) {
    const struct {
        const char* what;
        std::function<void(HistoryTest&, CProject&)> change;
    } cases[] = {
        {"Left at X 0",
         [](HistoryTest&, CProject& p) {
             p.a->pixX = 0;
             p.Doc().HandleKey(VK_LEFT, 1, 0);
         }},
        {"Right against the right edge",
         [](HistoryTest&, CProject& p) {
             p.a->pixX = 1016;
             p.a->pixW = 8;
             p.Doc().HandleKey(VK_RIGHT, 1, 0);
         }},
        {"an import where every file fails",
         [](HistoryTest& t, CProject& p) {
             WriteFileBytes(p.dir.File("junk.tim"), {1, 2, 3});
             t.services.openAnswers.push_back({p.dir.File("junk.tim"), p.a->path});
             p.Doc().OnFileImport();
         }},
        {"Reverse All pressed twice",
         [](HistoryTest& t, CProject& p) {
             t.dialogs.palette = [](CTimEntry&) { return CPaletteSession{2, PaletteEdit::ReverseAll}; };
             p.Doc().OnEditPalette();
         }},
        {"the same positions typed again",
         [](HistoryTest& t, CProject& p) {
             t.dialogs.timInfo = [](CTimEntry&) { return IDOK; };
             p.Doc().OnEditReposition();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProject project;
        c.change(*this, project);
        EXPECT_TRUE(project.Doc().IsModified());
        EXPECT_FALSE(project.Doc().OnUpdateEditUndo());
        EXPECT_EQ(project.Doc().History().StepCount(), 0u);
    }
}

class HistorySaveTest : public HistoryTest {
protected:
    bool Save(CKorvexDoc& doc, int answer) {
        // The save asks the conversion question, and this is its answer: IDNO saves without
        // converting, IDYES converts BMP entries.
        messages.answers.push_back(answer);
        return doc.OnSaveDocument(dir.File("layout.kpj"));
    }
    CTempDir dir;
};

TEST_F(HistorySaveTest, ModifiedFlagFollowsTheHistoryAcrossSaves) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    // Counting places in the history, 0 is the start, 1 is after Right and 2 after Down. The save
    // is made at 1, so the flag must be clear at 1 and set at 0 and 2.
    doc.HandleKey(VK_RIGHT, 1, 0);
    ASSERT_TRUE(Save(doc, IDNO));
    EXPECT_FALSE(doc.IsModified());
    doc.HandleKey(VK_DOWN, 1, 0);
    EXPECT_TRUE(doc.IsModified());

    doc.OnEditUndo(); // back to what was saved
    EXPECT_FALSE(doc.IsModified());
    doc.OnEditUndo(); // before the save
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_FALSE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_TRUE(doc.IsModified());

    // A save in the middle of the history moves the saved point there.
    doc.OnEditUndo();
    doc.OnEditUndo();
    ASSERT_TRUE(Save(doc, IDNO));
    EXPECT_FALSE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified());

    // A new change where the saved point was undone leaves it out of reach: no undo comes
    // back to it.
    doc.OnEditRedo();
    ASSERT_TRUE(Save(doc, IDNO));
    doc.OnEditUndo();
    // The save was made at 1 and the undo went back to 0. This new step takes the place of the one
    // that led to the saved state, so the flag stays set from here on, even at 0.
    doc.HandleKey(VK_UP, 1, 0);
    EXPECT_FALSE(doc.OnUpdateEditRedo());
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified());
    // Nothing is left to undo by now, and an Undo without a step must not clear the flag.
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(HistorySaveTest, NewAndOpenClearTheHistory) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    doc.HandleKey(VK_RIGHT, 1, 0);
    doc.HandleKey(VK_RIGHT, 1, 0);
    ASSERT_TRUE(Save(doc, IDNO));
    doc.OnEditUndo();
    ASSERT_TRUE(doc.OnUpdateEditUndo() && doc.OnUpdateEditRedo());

    ASSERT_TRUE(doc.OnOpenDocument(dir.File("layout.kpj")));
    EXPECT_FALSE(doc.OnUpdateEditUndo());
    EXPECT_FALSE(doc.OnUpdateEditRedo());
    doc.AddToSelection(&doc.Entries().front());
    doc.HandleKey(VK_DOWN, 1, 0);
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified()) << "the opened project is the saved state";

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.OnUpdateEditUndo());
    EXPECT_FALSE(doc.OnUpdateEditRedo());
}

TEST_F(HistorySaveTest, SavingWithConvertedBmpEntriesClearsTheHistory) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    doc.HandleKey(VK_RIGHT, 1, 0);
    // A project without BMP entries has nothing to convert: no question, and the history stays.
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("layout.kpj")));
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(doc.OnUpdateEditUndo());

    services.openAnswers.push_back({WriteBmpFile(project.dir, "e.bmp")});
    doc.OnFileImport();
    ASSERT_TRUE(Save(doc, IDNO));
    EXPECT_TRUE(doc.OnUpdateEditUndo()) << "No converts nothing";

    ASSERT_TRUE(Save(doc, IDYES));
    EXPECT_EQ(doc.Entries().back().path, project.dir.File("e.tim"));
    EXPECT_FALSE(doc.OnUpdateEditUndo());
    EXPECT_FALSE(doc.OnUpdateEditRedo());
    EXPECT_FALSE(doc.IsModified());
    doc.HandleKey(VK_RIGHT, 1, 0);
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, TheOldestStepsGoBeyondTheStepLimit) {
    CProject project;
    CKorvexDoc& doc = project.Doc();
    project.a->pixY = 0;
    for (size_t i = 0; i < CUndoHistory::kMaxSteps + 1; ++i) {
        project.a->pixX = 0;
        doc.HandleKey(VK_DOWN, 1, 0); // one row further each time
    }
    EXPECT_EQ(doc.History().StepCount(), CUndoHistory::kMaxSteps);
    while (doc.OnUpdateEditUndo())
        doc.OnEditUndo();
    EXPECT_EQ(project.a->pixY, 1) << "the first move is no longer in the history";
}

// Entries taken out by deletes are what the history holds; the sizes of their blocks count.
TEST_F(HistoryTest, TheOldestStepsGoBeyondTheMemoryLimit) {
    CDocWithViews views;
    CKorvexDoc& doc = views.doc;
    // Nine deleted entries of just under an eighth of the limit: eight fit, the ninth does not.
    const size_t blockBytes = CUndoHistory::kMaxHeldBytes / 8 - 4096;
    const auto appendLarge = [&doc](size_t bytes) {
        CTimEntry large;
        large.depth = DEPTH_15BIT;
        large.dibSize = static_cast<int32_t>(bytes);
        large.pDibBits = new uint8_t[bytes];
        doc.AppendEntry(large);
        return &doc.Entries().back();
    };
    std::vector<const CTimEntry*> deleted;
    for (int i = 0; i < 9; ++i) {
        deleted.push_back(appendLarge(blockBytes));
        doc.AddToSelection(deleted.back());
        doc.OnEditDeleteTim();
        EXPECT_EQ(doc.History().StepCount(), std::min(i + 1, 8)) << i;
    }
    EXPECT_LE(doc.History().HeldBytes(), CUndoHistory::kMaxHeldBytes);
    while (doc.OnUpdateEditUndo())
        doc.OnEditUndo();
    EXPECT_EQ(std::vector<const CTimEntry*>(deleted.begin() + 1, deleted.end()), [&doc] {
        std::vector<const CTimEntry*> back;
        for (const CTimEntry& entry : doc.Entries())
            back.push_back(&entry);
        return back;
    }());

    // The newest step stays, however large.
    const CTimEntry* huge = appendLarge(CUndoHistory::kMaxHeldBytes + 1);
    doc.AddToSelection(huge);
    doc.OnEditDeleteTim();
    EXPECT_EQ(doc.History().StepCount(), 1u);
    doc.OnEditUndo();
    EXPECT_EQ(&doc.Entries().back(), huge);
}

} // namespace

// The palette is the shown row's: a session that shows another row and edits it is undone to
// the row shown before, with its colours as they were, and redone to the edited row.
TEST_F(HistoryTest, PaletteSessionOnAnotherClutRowIsUndoneAndRedoneWhole) {
    CTempDir dir;
    CDocWithViews views;
    CKorvexDoc& doc = views.doc;
    CTimRecipe rows = Tim4At(512, 0, 32, 400);
    rows.clutH = 3;
    rows.clutBnum = 12 + 3 * 32;
    rows.clut.assign(48, 0x1234);
    CTimEntry& entry = AppendLoaded(doc, WriteTimFile(dir, "rows.tim", rows));
    doc.AddToSelection(&entry);
    EditColour(entry, 4, 201, 202, 203); // full 8 bits in row 0's palette
    const CProjectState before = StateOf(doc);

    dialogs.palette = [](CTimEntry& e) {
        e.ShowClutRow(2);
        e.pPalette[1] = RGBQUAD{30, 20, 10, 0};
        e.ShownClutRow()[1] = ColourWord(10, 20, 30);
        e.BuildDisplayBitmaps();
        return CPaletteSession{1, PaletteEdit::Colour};
    };
    doc.OnEditPalette();
    const CProjectState after = StateOf(doc);
    ASSERT_FALSE(SameEntries(after, before));
    EXPECT_EQ(entry.pClut[2 * 16 + 1], ColourWord(10, 20, 30));

    doc.OnEditUndo();
    EXPECT_TRUE(SameEntries(StateOf(doc), before));
    EXPECT_EQ(entry.clutRow, 0);
    EXPECT_EQ(entry.pPalette[4].rgbRed, 201);
    doc.OnEditRedo();
    EXPECT_TRUE(SameEntries(StateOf(doc), after));
    EXPECT_EQ(entry.pPalette[1].rgbRed, 10);
}
