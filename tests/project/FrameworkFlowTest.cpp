/*
 * Runs the document manager over a document with two fake views and checks new, open, save, save
 * as and exit: which questions are asked, which answers stop the command, and how document, views
 * and files are left. Answers are queued before each call, in the order the questions come. Since
 * the usual project holds a BMP, a Yes to saving needs a second answer for the conversion
 * question.
 */
#include "DocFixtures.h"

#include "DocManager.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FrameworkFlowTest : public ::testing::Test {
protected:
    FrameworkFlowTest() : manager(views.doc) {}

    // A modified project of a TIM and a BMP entry, saved once at `projectPath` when given; with
    // the BMP every save asks its conversion question.
    void MakeModifiedProject(const std::string& projectPath = {}) {
        AppendLoaded(views.doc, WriteTimFile(dir, "a.tim", Tim4At(0, 0)));
        AppendLoaded(views.doc, WriteBmpFile(dir, "b.bmp"));
        if (!projectPath.empty()) {
            // No to the conversion keeps the BMP entry as it is, so the saved project still names
            // b.bmp.
            messages.answers.push_back(IDNO);
            // A failed ASSERT leaves only this function, not the calling test, and it needs the
            // void return type.
            ASSERT_TRUE(views.doc.OnSaveDocument(projectPath));
            // The save went straight to the document, past the manager, so the path is set by
            // hand.
            views.doc.SetPathName(projectPath);
        }
        // Has to follow the save, which clears the flag. The records are emptied after it, so that
        // a test sees only its own questions and hints.
        views.doc.SetModifiedFlag();
        messages.ids.clear();
        messages.texts.clear();
        views.ResetViews();
    }

    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CDocWithViews views;
    // Takes the document in its constructor, so it is declared after `views`: built once the
    // document exists and destroyed before it.
    CDocManager manager;
};

TEST_F(FrameworkFlowTest, NewDocumentIsUntitledAndEveryViewGetsItsInitialUpdate) {
    EXPECT_EQ(views.doc.GetTitle(), LoadString(IDS_UNTITLED));
    AppendLoaded(views.doc, WriteTimFile(dir, "a.tim", Tim4At(0, 0)));
    ASSERT_TRUE(manager.FileNew()); // not modified: no question
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(views.doc.Entries().empty());
    EXPECT_EQ(views.map.initialUpdates, 1);
    EXPECT_EQ(views.list.initialUpdates, 1);
    EXPECT_EQ(views.doc.GetPathName(), "");
    EXPECT_EQ(views.doc.GetTitle(), LoadString(IDS_UNTITLED));
}

TEST_F(FrameworkFlowTest, SaveChangesQuestionBeforeNew) {
    const std::string project = dir.File("p.kpj");
    struct Case {
        const char* what;
        std::vector<int> answers; // the save-changes answer, then the conversion answer
        // True when New is carried out: the entries are gone, the flag is clear and the views get
        // their initial update.
        bool goesAhead;
    } cases[] = {
        {"Cancel stops", {IDCANCEL}, false},
        {"No discards", {IDNO}, true},
        {"Yes saves", {IDYES, IDNO}, true},
        {"Yes, then Cancel at the conversion question, stops", {IDYES, IDCANCEL}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called on the document itself, so it asks nothing; it drops the entries a stopped case
        // left behind.
        views.doc.OnNewDocument();
        MakeModifiedProject(project);
        const auto before = ReadFileBytes(project);
        messages.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(manager.FileNew(), c.goesAhead);
        ASSERT_FALSE(messages.ids.empty());
        EXPECT_EQ(messages.ids.front(), IDS_SAVE_CHANGES);
        // The question names the file by its title, not by its full path.
        EXPECT_EQ(messages.texts.front(), FormatString(IDS_SAVE_CHANGES, "p.kpj"));
        EXPECT_EQ(views.doc.Entries().empty(), c.goesAhead);
        EXPECT_EQ(views.doc.IsModified(), !c.goesAhead);
        EXPECT_EQ(views.map.initialUpdates, c.goesAhead ? 1 : 0);
        // Without a Yes nothing may be written, so the file must still hold the bytes of the first
        // save.
        if (c.answers.front() != IDYES) {
            EXPECT_EQ(ReadFileBytes(project), before);
        }
    }
}

TEST_F(FrameworkFlowTest, YesOnAnUntitledProjectAsksForAName) {
    MakeModifiedProject();
    // No name is queued for the save chooser, so it cancels, and that stops New just as Cancel at
    // the question would.
    messages.answers = {IDYES};
    EXPECT_FALSE(manager.FileNew()); // the save chooser is cancelled
    ASSERT_EQ(services.saveRequests.size(), 1u);
    EXPECT_EQ(services.saveRequests[0].defaultName, std::string(LoadString(IDS_UNTITLED)) + ".kpj");
    EXPECT_EQ(services.saveRequests[0].defaultExtension, "kpj");
    EXPECT_TRUE(services.saveRequests[0].overwritePrompt);
    EXPECT_FALSE(views.doc.Entries().empty());

    const std::string project = dir.File("named.kpj");
    services.saveAnswers = {project};
    messages.answers = {IDYES, IDNO};
    EXPECT_TRUE(manager.FileNew());
    // The images lie beside the project, so it names them without a folder.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.tim", "b.bmp"}));
}

TEST_F(FrameworkFlowTest, OpenAsksAfterTheChooserAndOpensTheFile) {
    const std::string project = dir.File("p.kpj");
    MakeModifiedProject(project);
    services.openAnswers = {{project}};
    messages.answers = {IDNO};
    ASSERT_TRUE(manager.FileOpen());
    // The save question is the only one: opening a project with a BMP in it asks nothing about
    // conversion.
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_SAVE_CHANGES});
    EXPECT_EQ(services.openRequests.at(0).filter, LoadString(IDS_PROJECT_FILTER));
    EXPECT_EQ(views.doc.GetPathName(), project);
    EXPECT_EQ(views.doc.GetTitle(), "p.kpj");
    EXPECT_EQ(views.doc.Entries().size(), 2u);
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_EQ(views.map.initialUpdates, 1);
    EXPECT_EQ(views.list.initialUpdates, 1);

    // Cancel at the question keeps the project as it is.
    views.doc.SetModifiedFlag();
    messages.answers = {IDCANCEL};
    EXPECT_FALSE(manager.OpenDocumentFile(project));
    EXPECT_TRUE(views.doc.IsModified());
}

TEST_F(FrameworkFlowTest, FailedOpenLeavesAnEmptyUntitledProjectAndRebuildsTheViews) {
    const std::string good = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    std::vector<uint8_t> bytes = ProjectBytes({good, good});
    bytes[4] = 3; // two records where three are promised
    const std::string project = dir.File("short.kpj");
    WriteFileBytes(project, bytes);
    // Path, entry and selection are filled in first, so that finding them empty below shows the
    // failed open cleared them. The document is left unmodified, so no save question comes before
    // the error.
    views.doc.SetPathName(dir.File("earlier.kpj"));
    AppendLoaded(views.doc, good);
    views.doc.AddToSelection(&views.doc.Entries().front());
    views.ResetViews();

    EXPECT_FALSE(manager.OpenDocumentFile(project));
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_OPEN_FAILED});
    EXPECT_EQ(messages.texts.front(), FormatString(IDS_OPEN_FAILED, project) + "\n\nThe file is cut short.");
    EXPECT_TRUE(views.doc.Entries().empty());
    EXPECT_TRUE(views.doc.Selection().empty());
    EXPECT_EQ(views.doc.GetPathName(), "");
    EXPECT_EQ(views.doc.GetTitle(), LoadString(IDS_UNTITLED));
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
    EXPECT_EQ(views.list.Hints(), std::vector<long>{HINT_REBUILD});
}

TEST_F(FrameworkFlowTest, SaveUsesThePathAndSaveAsTakesTheNewName) {
    const std::string project = dir.File("p.kpj");
    MakeModifiedProject(project);
    messages.answers = {IDYES};
    ASSERT_TRUE(manager.FileSave());
    EXPECT_TRUE(services.saveRequests.empty());
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_TRUE(views.map.updates.empty()); // a save, converting or not, sends no hint
    EXPECT_TRUE(views.list.updates.empty());

    const std::string copy = dir.File("copy.kpj");
    services.saveAnswers = {copy};
    messages.answers = {IDNO};
    ASSERT_TRUE(manager.FileSaveAs());
    // Save As offers the current full path, where an untitled project offers its title with the
    // extension.
    EXPECT_EQ(services.saveRequests.at(0).defaultName, project);
    EXPECT_EQ(views.doc.GetPathName(), copy);
    EXPECT_EQ(views.doc.GetTitle(), "copy.kpj");
    // Both projects lie in the same folder, so image names relative to it come out the same.
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(project));
}

TEST_F(FrameworkFlowTest, ProjectOpenedByARelativePathIsSavedWhereItCameFrom) {
    const std::string project = dir.File("p.kpj");
    MakeModifiedProject(project);
    // Keeps the open below from asking whether to save.
    views.doc.SetModifiedFlag(false);
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after the save.
    const std::filesystem::path startDir = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    ASSERT_TRUE(manager.OpenDocumentFile("./p.kpj"));
    // The full path is fixed when the project is opened, so a later change of directory cannot
    // redirect the save.
    EXPECT_EQ(views.doc.GetPathName(), project);
    EXPECT_EQ(views.doc.GetTitle(), "p.kpj");

    // A chooser has since moved the working directory elsewhere.
    std::filesystem::create_directory(dir.Path() / "other");
    std::filesystem::current_path(dir.Path() / "other");
    messages.answers = {IDNO};
    // Kept for later rather than checked here, so that the directory is put back first.
    const bool saved = manager.FileSave();
    std::filesystem::current_path(startDir);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "other" / "p.kpj"));
}

TEST_F(FrameworkFlowTest, ExitAsksOnlyWhenModified) {
    EXPECT_TRUE(manager.SaveModified());
    EXPECT_TRUE(messages.ids.empty());
    MakeModifiedProject(dir.File("p.kpj"));
    messages.answers = {IDCANCEL};
    EXPECT_FALSE(manager.SaveModified());
    // Yes alone is not enough: Cancel at the conversion question stops the save, and with it the
    // exit. The project stays modified, so the next call asks again.
    messages.answers = {IDYES, IDCANCEL};
    EXPECT_FALSE(manager.SaveModified());
    messages.answers = {IDYES, IDNO};
    EXPECT_TRUE(manager.SaveModified());
    EXPECT_FALSE(views.doc.IsModified());
}

} // namespace
