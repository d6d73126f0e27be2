/*
 * The tests run the document's import, export and export-all handlers on image files written into
 * a temporary folder. Scripted user services stand in for the file choosers: a test queues the
 * paths to be chosen, calls the handler, then reads back both the recorded request and the
 * effects. Those effects are the entry list, the message ids, texts and icons, the hints the views
 * received, the modified flag and the bytes on disk. Recorded messages pile up during a test, so a
 * test clears them, and resets the views, before the step it wants to look at alone.
 */
#include "DocFixtures.h"

#include "PngFixtures.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

class ImportExportTest : public ::testing::Test {
protected:
    // The last import folder is a static member and outlives each document. Without this reset,
    // the test that expects an empty initial folder would depend on which tests ran before it.
    ImportExportTest() { CKorvexDoc::s_lastImportDir.clear(); }

    // Queues one answer for the open chooser and then runs the handler that asks for it. Calling
    // OnFileImport with nothing queued therefore acts as a cancelled chooser.
    void Import(std::vector<std::string> paths) {
        services.openAnswers.push_back(std::move(paths));
        views.doc.OnFileImport();
    }

    // Members are destroyed in reverse order, so the document and its views go first and the
    // folder with their files goes last.
    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CDocWithViews views;
};

TEST_F(ImportExportTest, ImportAddsInOrderAndReportsDuplicates) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string b = WriteBmpFile(dir, "b.bmp");
    const std::string c = WriteTimFile(dir, "c.tim", Tim15At(512, 0));
    // This first import puts a.tim into the project, so that the second one meets a file that is
    // already there.
    Import({a});
    // The first import also notified the views and set the flag. Both are put back so that the
    // checks below speak for the second import alone.
    views.ResetViews();
    views.doc.SetModifiedFlag(false);

    // The duplicate stands between two new files: it is skipped with a warning and does not stop
    // the import. One entry from before plus b and c makes three.
    Import({b, a, c});
    ASSERT_EQ(views.doc.Entries().size(), 3u);
    auto it = views.doc.Entries().begin();
    EXPECT_EQ((it++)->path, a);
    EXPECT_EQ((it++)->path, b);
    EXPECT_EQ(it->path, c);
    // The messages were not cleared after the first import, so this single id also shows that the
    // first import was silent.
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_ALREADY_IN_PROJECT});
    EXPECT_EQ(messages.texts[0], FormatString(IDS_ALREADY_IN_PROJECT, a));
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Warning});
    EXPECT_TRUE(views.doc.IsModified());
    // One rebuild covers the whole import, however many files it added.
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
    EXPECT_EQ(views.list.Hints(), std::vector<long>{HINT_REBUILD});
    EXPECT_TRUE(views.doc.Selection().empty());
    for (const CTimEntry& entry : views.doc.Entries())
        EXPECT_TRUE(entry.ownsBuffers && !entry.selected);
}

TEST_F(ImportExportTest, TheChooserIsAskedForTimAndBmpFilesFromTheLastFolder) {
    // An empty choice still records the request, which is all this part needs.
    Import({});
    ASSERT_EQ(services.openRequests.size(), 1u);
    const COpenFileOptions& first = services.openRequests[0];
    EXPECT_EQ(first.filter, LoadString(IDS_FILE_FILTER));
    EXPECT_EQ(first.title, LoadString(IDS_IMPORT_TITLE));
    EXPECT_TRUE(first.allowMultiSelect);
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_EQ(first.initialFolder, "");

    std::filesystem::create_directory(dir.File("img"));
    Import({WriteTimFile(dir, "img/a.tim", Tim4At(0, 0))});
    views.doc.OnFileImport(); // cancelled
    // The last request is the cancelled one. It is the first to be made after a file from img was
    // imported, so it is the first that can start there.
    EXPECT_EQ(services.openRequests.back().initialFolder, dir.File("img"));
}

TEST_F(ImportExportTest, CancelledImportChangesNothing) {
    // No answer is queued, so the chooser counts as cancelled.
    views.doc.OnFileImport();
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_TRUE(views.map.updates.empty());
}

TEST_F(ImportExportTest, FailedLoadsEachShowTheirMessageAndStillMarkModified) {
    const std::string text = dir.File("notes.txt");
    WriteFileBytes(text, {1, 2, 3});
    const std::string badTim = dir.File("bad.tim");
    // The file begins with the TIM ID byte 0x10 but ends after four bytes, so it fails on its
    // length.
    WriteFileBytes(badTim, {0x10, 0, 0, 0});
    CBmpRecipe compressed;
    compressed.compression = 1;
    const std::string badBmp = WriteBmpFile(dir, "c.bmp", compressed);
    const std::vector<uint8_t> png = MakePng(IndexedPng(4, 16));
    const std::string cutPng = dir.File("cut.png");
    // The PNG lacks just its last byte.
    WriteFileBytes(cutPng, std::vector<uint8_t>(png.begin(), png.end() - 1));
    CPngRecipe odd = IndexedPng(4, 16);
    odd.width = 6;
    // The samples are resized along with the width, so that the width is what gets refused.
    odd.samples.resize(12);
    const std::string narrowPng = dir.File("narrow.png");
    WriteFileBytes(narrowPng, MakePng(odd));
    // Five files give seven messages: one failure for each, plus a reason shown beforehand for the
    // compressed BMP and for the narrow PNG.
    Import({text, badTim, badBmp, cutPng, narrowPng});
    EXPECT_TRUE(views.doc.Entries().empty());
    // The BMP reader names its reason before the import's own message, and a PNG of a width
    // that does not fit the words gets the same reason.
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_IMPORT_FAILED, IDS_IMPORT_FAILED, IDS_BMP_COMPRESSED,
                                                   IDS_IMPORT_FAILED, IDS_IMPORT_FAILED, IDS_BMP_BAD_WIDTH,
                                                   IDS_IMPORT_FAILED}));
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>(7, MsgIcon::Warning));
    EXPECT_EQ(messages.texts[1], std::string(LoadString(IDS_IMPORT_FAILED)) + "\n\n" + badTim +
                                     ": the file is shorter than a TIM header")
        << "the import's message names the file and why it did not load";
    // Of several files, each failure names its own.
    EXPECT_NE(messages.texts[0].find(text), std::string::npos) << messages.texts[0];
    // Index 3 and not 2: the reader's reason for this BMP comes first, and the import's message
    // with the file name follows it.
    EXPECT_NE(messages.texts[3].find(badBmp), std::string::npos) << messages.texts[3];
    EXPECT_TRUE(views.doc.IsModified());
    EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
}

// The duplicate check also sees entries added earlier in the same import, not just those present
// when it began.
TEST_F(ImportExportTest, AFileGivenTwiceInOneImportIsAddedOnce) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string missing = dir.File("missing.tim");
    // A file that did not load is not in the project: the second try is a failure again.
    Import({a, missing, a, missing});
    EXPECT_EQ(views.doc.Entries().size(), 1u);
    EXPECT_EQ(messages.ids,
              (std::vector<unsigned>{IDS_IMPORT_FAILED, IDS_ALREADY_IN_PROJECT, IDS_IMPORT_FAILED}));
}

TEST_F(ImportExportTest, PathsDifferingInCaseAreNotDuplicates) {
    const std::string lower = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string upper = WriteTimFile(dir, "A.tim", Tim4At(0, 0));
    Import({lower, upper});
    EXPECT_EQ(views.doc.Entries().size(), 2u);
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(views.doc.IsPathInProject(lower));
    // This spelling matches neither entry exactly, so it does not count as being in the project.
    EXPECT_FALSE(views.doc.IsPathInProject(dir.File("a.TIM")));
}

TEST_F(ImportExportTest, ExportProposesATimNameAndWritesByTheExtensionInAnyCase) {
    const std::string bmp = WriteBmpFile(dir, "pic.bmp");
    Import({bmp});
    const CTimEntry& entry = views.doc.Entries().front();
    // Export works on the selected entry. Selecting comes before the reset below, so that a hint
    // it may cause is not counted against the export.
    views.doc.AddToSelection(&entry);
    views.ResetViews();
    views.doc.SetModifiedFlag(false);

    // Each written file is told by its first byte: "BM", the TIM ID 0x10 or the PNG signature.
    const struct {
        std::string name;
        int firstByte; // 0: nothing written
    } cases[] = {
        {"out.BMP", 'B'},  {"out.bmp", 'B'},  {"out.tim", 0x10}, {"out.Tim", 0x10},
        {"out.png", 0x89}, {"out.PNG", 0x89}, {"out.gif", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir.File(c.name);
        // Assigning replaces the queue, so each round has exactly one answer.
        services.saveAnswers = {target};
        views.doc.OnFileExport();
        ASSERT_EQ(std::filesystem::exists(target), c.firstByte != 0);
        if (c.firstByte != 0) {
            EXPECT_EQ(ReadFileBytes(target).at(0), c.firstByte);
            // Removing the file lets the existence check of the next round speak for that round's
            // own write.
            std::filesystem::remove(target);
        }
    }
    const CSaveFileOptions& asked = services.saveRequests.at(0);
    EXPECT_EQ(asked.defaultName, dir.File("pic.tim"));
    EXPECT_EQ(asked.defaultExtension, "tim");
    EXPECT_EQ(asked.title, LoadString(IDS_EXPORT_TITLE));
    EXPECT_EQ(asked.filter, LoadString(IDS_FILE_FILTER));
    EXPECT_TRUE(asked.overwritePrompt);
    // This covers out.gif too: an extension that is not handled writes nothing and shows no
    // message.
    EXPECT_TRUE(messages.ids.empty());
    // Exporting leaves the entry on its BMP, and neither modifies the project nor notifies the
    // views.
    EXPECT_EQ(entry.path, bmp);
    EXPECT_FALSE(views.doc.IsModified());
    EXPECT_TRUE(views.map.updates.empty());
}

// The last extension is replaced by .tim, or .tim is appended if there is none. A name that is
// only a dot and letters counts as having no extension, so ".bmp" becomes ".bmp.tim".
TEST_F(ImportExportTest, DefaultExportNameRule) {
    const struct {
        const char* path;
        const char* proposed;
    } cases[] = {
        {"/img/a.bmp", "/img/a.tim"}, {"/img/a.tim", "/img/a.tim"}, {"/img/a", "/img/a.tim"},
        {".bmp", ".bmp.tim"},         {"x.bmp", "x.tim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CKorvexDoc doc;
        CTimEntry unloaded;
        unloaded.path = c.path;
        doc.AppendEntry(unloaded);
        doc.AddToSelection(&doc.Entries().front());
        // The services are shared by all rounds, so without clearing, index 0 would stay the
        // request of the first case.
        services.saveRequests.clear();
        // No save answer is queued. The request with its proposed name is recorded all the same,
        // and no image has to be loaded.
        doc.OnFileExport();
        ASSERT_EQ(services.saveRequests.size(), 1u);
        EXPECT_EQ(services.saveRequests[0].defaultName, c.proposed);
    }
}

TEST_F(ImportExportTest, FailedExportShowsItsMessage) {
    Import({WriteTimFile(dir, "a.tim", Tim4At(0, 0))});
    views.doc.AddToSelection(&views.doc.Entries().front());
    messages.ids.clear();
    // The folder "missing" does not exist, so the target cannot be created and the cause is
    // ENOENT.
    services.saveAnswers = {dir.File("missing/out.tim")};
    views.doc.OnFileExport();
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_WRITE_FAILED});
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{std::string(LoadString(IDS_WRITE_FAILED)) + "\n\n" +
                                       dir.File("missing/out.tim") + ": " + std::strerror(ENOENT)});
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Warning});
}

TEST_F(ImportExportTest, ExportAllWritesTimFilesBesideTheSourcesAndCounts) {
    const std::string tim = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string bmp = WriteBmpFile(dir, "b.bmp");
    Import({tim, bmp});
    // The entry moves from x 0 to 256 in memory only. Until the export, a.tim on disk still holds
    // the old place.
    Arranged(views.doc.Entries().front()).pixX = 256;
    views.ResetViews();
    views.doc.SetModifiedFlag(false);
    messages.ids.clear();

    views.doc.OnFileExportAll();
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_EXPORT_ALL_DONE});
    EXPECT_EQ(messages.texts[0], FormatString(IDS_EXPORT_ALL_DONE, "2"));
    // Reading a.tim back shows that the export wrote the new place over the source file.
    CTimEntry rewritten;
    ASSERT_TRUE(LoadOwned(rewritten, tim));
    EXPECT_EQ(rewritten.pixX, 256);
    EXPECT_TRUE(std::filesystem::exists(dir.File("b.tim")));
    EXPECT_EQ(views.doc.Entries().back().path, bmp);
    EXPECT_FALSE(views.doc.IsModified());
    // One refresh, for the list's mark of the moved entry, which its file now holds.
    EXPECT_EQ(views.list.Hints(), std::vector<long>{HINT_REFRESH});
    views.ResetViews();
    // Both files are written again, but no entry differs from its file any more, so the list needs
    // no refresh.
    EXPECT_EQ(views.doc.ExportAllAsTim(), 2);
    EXPECT_TRUE(views.list.updates.empty()) << "nothing was unwritten this time";

    // A read-only target is reported by name and left out of the count.
    std::filesystem::permissions(tim, std::filesystem::perms::owner_read);
    messages.ids.clear();
    messages.texts.clear();
    messages.icons.clear();
    views.doc.OnFileExportAll();
    // The failure on a.tim does not stop the run: b.tim is still written, which gives a count of
    // 1.
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_EXPORT_ALL_FAILED, IDS_EXPORT_ALL_DONE}));
    EXPECT_EQ(messages.texts[0], FormatString(IDS_EXPORT_ALL_FAILED, tim) + "\n\nThe file is read-only.");
    EXPECT_EQ(messages.texts[1], FormatString(IDS_EXPORT_ALL_DONE, "1"));
    // The count is a warning like the failure, not a note.
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>(2, MsgIcon::Warning));
}

// A TIM name that is already another image's file is not written over: neither an entry's own
// TIM beside a BMP of the same name, nor the TIM that a PNG of that name has just been given.
TEST_F(ImportExportTest, ExportAllWritesNoImageOverAnotherImagesFile) {
    const std::string tim = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string bmpBesideTim = WriteBmpFile(dir, "a.bmp");
    const std::string bmp = WriteBmpFile(dir, "b.bmp");
    const std::string png = dir.File("b.png");
    WriteFileBytes(png, MakePng(IndexedPng(4, 16)));
    // The order matters: b.bmp comes before b.png, so the BMP gets b.tim and the PNG is refused.
    Import({tim, bmpBesideTim, bmp, png});
    ASSERT_EQ(views.doc.Entries().size(), 4u);
    const auto timBytes = ReadFileBytes(tim);
    messages.ids.clear();
    messages.texts.clear();

    views.doc.OnFileExportAll();
    // The TIM entry may write its own file. Nothing in it was moved, so the bytes come out the
    // same.
    EXPECT_EQ(ReadFileBytes(tim), timBytes);
    const std::string written = dir.File("b.tim");
    CTimEntry fromBmp;
    ASSERT_TRUE(LoadOwned(fromBmp, written));
    const auto pixels = [](const CTimEntry& e) {
        // The block length pixBnum includes the 12-byte block header, which is not part of the
        // pixel data.
        return std::vector<uint8_t>(e.pPixData, e.pPixData + (e.pixBnum - 12));
    };
    const CTimEntry& bmpEntry = *std::next(views.doc.Entries().begin(), 2);
    EXPECT_EQ(fromBmp.depth, bmpEntry.depth);
    EXPECT_EQ(pixels(fromBmp), pixels(bmpEntry))
        << "b.tim holds the BMP's picture, the first to claim the name";
    const std::string why = " is the file of another image in the project.";
    // The two refusals are a.bmp, whose target is a.tim, and b.png, whose target is b.tim. The
    // count of 2 stands for the TIM entry and b.bmp.
    EXPECT_EQ(messages.ids,
              (std::vector<unsigned>{IDS_EXPORT_ALL_FAILED, IDS_EXPORT_ALL_FAILED, IDS_EXPORT_ALL_DONE}));
    EXPECT_EQ(messages.texts[0], FormatString(IDS_EXPORT_ALL_FAILED, tim) + "\n\n" + tim + why);
    EXPECT_EQ(messages.texts[1], FormatString(IDS_EXPORT_ALL_FAILED, written) + "\n\n" + written + why);
    EXPECT_EQ(messages.texts[2], FormatString(IDS_EXPORT_ALL_DONE, "2"));
}

} // namespace
