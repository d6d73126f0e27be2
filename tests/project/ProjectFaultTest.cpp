// The failures a user meets with project files: a full disk while saving or converting, a
// filesystem or folder that cannot be written, a project file cut short, an image deleted
// between save and reopen. Each shows its message with the cause, keeps the project in memory as
// it was, and leaves every file either the old one or the complete new one.

#include "DocFixtures.h"
#include "DocManager.h"
#include "EntryState.h"
#include "ResourceIds.h"
#include "SmallFilesystem.h"
#include "StringTable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lists a folder's direct contents by name. Comparing the whole list, rather than asking for
// single files, also reveals a temporary or partial file that a failed write left behind.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    // A directory iterator gives names in no set order, so they are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes every byte the filesystem has left, so that the next write fails for want of space.
void FillUp(const std::string& path) {
    const std::vector<char> chunk(4096, 'f');
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Without buffering, each write goes straight to the filesystem, and a full disk shows at once
    // as a short count. With a buffer, the failure could come as late as the close.
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size()) {
    }
    // The file is closed but not removed: it has to stay there to keep the space taken, and so it
    // appears in the folder listings below.
    std::fclose(file);
}

// Everything of the project a user could lose: the entries with their contents, their order,
// the modified flag.
struct CProjectState {
    // One byte vector for each entry, in list order, so that the comparison also notices entries
    // that changed places.
    std::vector<std::vector<uint8_t>> entries;
    bool modified = false;
    bool operator==(const CProjectState&) const = default;
};

// Takes a copy that later changes to the document do not touch, so a test can compare the states
// before and after a failed save.
CProjectState StateOf(const CKorvexDoc& doc) {
    CProjectState state;
    for (const CTimEntry& entry : doc.Entries())
        state.entries.push_back(EntryState(entry));
    state.modified = doc.IsModified();
    return state;
}

class ProjectFaultTest : public ::testing::Test {
protected:
    // Three images of every kind in `folder`, appended to `into` as import does; the project is
    // modified.
    static void FillProject(CKorvexDoc& into, const CTempDir& folder) {
        AppendLoaded(into, WriteTimFile(folder, "a.tim", Tim4At(0, 0)));
        AppendLoaded(into, WriteBmpFile(folder, "b.bmp"));
        AppendLoaded(into, WriteTimFile(folder, "c.tim", Tim15At(512, 0)));
        into.SetModifiedFlag();
    }
    // Queues the answer to the BMP conversion question, then saves. If the save fails before the
    // question comes up, the answer simply stays unused.
    bool Save(const std::string& path, int answer) {
        messages.answers.push_back(answer);
        return doc.OnSaveDocument(path);
    }

    // Images and project files have separate folders, so that a test can lock or list the project
    // folder without touching the images.
    CTempDir images;
    CTempDir projects;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CKorvexDoc doc;
    // Stands for the project file of an earlier save. A failed save must leave exactly these bytes
    // on disk.
    const std::vector<uint8_t> oldProject = ProjectBytes({"old.tim"});
};

// Whatever the answer to the conversion question: a save that did not happen changes no path.
TEST_F(ProjectFaultTest, SaveOntoAFullDiskKeepsTheOldProjectAndTheOneInMemory) {
    const struct {
        const char* what;
        int answer;
        bool convertsBmp;
    } cases[] = {{"BMP kept", IDNO, false}, {"BMP converted", IDYES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSmallFilesystem disk(16);
        if (!disk.Available())
            GTEST_SKIP() << "cannot mount a small filesystem here";
        // The images lie outside the small disk, so the conversion of the BMP can succeed while
        // the write of the project fails.
        CTempDir imageFolder;
        // Each round has a message box of its own, so ids and texts start empty for both answers.
        CRecordingMessageBox box;
        CKorvexDoc inMemory;
        FillProject(inMemory, imageFolder);
        const std::string project = disk.File("p.kpj");
        // The old project has to be written before the disk is filled, or there would be no room
        // for it.
        WriteFileBytes(project, oldProject);
        FillUp(disk.File("filler"));
        const CProjectState before = StateOf(inMemory);

        box.answers.push_back(c.answer);
        EXPECT_FALSE(inMemory.OnSaveDocument(project));
        EXPECT_EQ(box.ids, (std::vector<unsigned>{IDS_CONVERT_BMP_QUESTION, IDS_SAVE_FAILED}));
        EXPECT_EQ(box.texts.back(),
                  FormatString(IDS_SAVE_FAILED, project) + "\n\n" + std::strerror(ENOSPC) + ".");
        // With IDYES this matters most: b.tim has been written by now, yet the entry must still
        // name b.bmp, because the save did not go through.
        EXPECT_EQ(StateOf(inMemory), before);
        EXPECT_EQ(ReadFileBytes(project), oldProject);
        EXPECT_EQ(FolderNames(disk.Path()), (std::vector<std::string>{"filler", "p.kpj"}));
        // The TIM written for the BMP is a complete file, which the next save replaces.
        const std::string tim = imageFolder.File("b.tim");
        // The TIM exists only when the answer was yes; with IDNO nothing may appear beside the
        // BMP.
        ASSERT_EQ(fs::exists(tim), c.convertsBmp);
        if (c.convertsBmp) {
            CTimEntry converted;
            ASSERT_TRUE(LoadOwned(converted, tim));
            const CTimEntry& bmpEntry = *std::next(inMemory.Entries().begin());
            // The pixels read back from the TIM equal those in memory, which shows that the file
            // is complete and not cut short.
            EXPECT_EQ(std::vector<uint8_t>(converted.pPixData, converted.pPixData + converted.pixBnum - 12),
                      std::vector<uint8_t>(bmpEntry.pPixData, bmpEntry.pPixData + bmpEntry.pixBnum - 12));
        }
    }
}

TEST_F(ProjectFaultTest, ConversionOntoAFullDiskKeepsTheBmpAndSavesItsPath) {
    CSmallFilesystem disk(64);
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    CBmpRecipe large;
    large.bitCount = 24;
    large.width = 64;
    // At two bytes a pixel, 64 x 64 pixels make 8192 bytes, as much as two of the chunks that
    // FillUp writes.
    large.height = 64; // 8 KiB as a TIM
    const std::string bmp = disk.File("big.bmp");
    WriteFileBytes(bmp, MakeBmp(large));
    AppendLoaded(doc, bmp);
    // The disk is filled after the BMP has been written and loaded. Its TIM would go beside it,
    // onto the full disk, while the project goes to another folder that has room.
    FillUp(disk.File("filler"));
    const auto bmpBytes = ReadFileBytes(bmp);
    const auto entryBefore = EntryState(doc.Entries().front());
    const std::string project = projects.File("p.kpj");
    doc.m_relativeImagePaths = false; // the stored path is then the entry's, byte for byte

    EXPECT_TRUE(Save(project, IDYES)) << "a failed conversion does not stop the save";
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_CONVERT_BMP_QUESTION, IDS_WRITE_FAILED}));
    EXPECT_EQ(messages.texts.back(), std::string(LoadString(IDS_WRITE_FAILED)) + "\n\n" +
                                         disk.File("big.tim") + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(doc.Entries().front().path, bmp) << "the entry keeps its BMP";
    EXPECT_EQ(EntryState(doc.Entries().front()), entryBefore);
    // The saved project names the BMP, since there is no TIM it could name instead.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({bmp}));
    EXPECT_EQ(ReadFileBytes(bmp), bmpBytes);
    EXPECT_EQ(FolderNames(disk.Path()), (std::vector<std::string>{"big.bmp", "filler"}))
        << "no partial TIM and no temporary";
}

TEST_F(ProjectFaultTest, SaveOntoAReadOnlyFilesystemKeepsEverything) {
    CSmallFilesystem disk(64);
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    const std::string bmp = disk.File("b.bmp");
    WriteFileBytes(bmp, MakeBmp(CBmpRecipe{}));
    AppendLoaded(doc, bmp);
    doc.SetModifiedFlag();
    const std::string project = disk.File("p.kpj");
    WriteFileBytes(project, oldProject);
    // This comes last in the setup, because the BMP and the old project could not be written
    // afterwards.
    ASSERT_TRUE(disk.MakeReadOnly());
    const CProjectState before = StateOf(doc);

    EXPECT_FALSE(Save(project, IDYES));
    // The project holds a BMP, yet no conversion question is shown: a target that cannot be
    // written is noticed before the user is asked.
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_SAVE_FAILED});
    EXPECT_EQ(messages.texts.back(),
              FormatString(IDS_SAVE_FAILED, project) + "\n\n" + std::strerror(EROFS) + ".");
    EXPECT_EQ(StateOf(doc), before);
    EXPECT_EQ(ReadFileBytes(project), oldProject);

    // A new project file in the same place fails the same way, before any conversion.
    messages.ids.clear();
    EXPECT_FALSE(Save(disk.File("new.kpj"), IDYES));
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_SAVE_FAILED});
    EXPECT_EQ(StateOf(doc), before);
    // Neither new.kpj nor a TIM for the BMP has appeared.
    EXPECT_EQ(FolderNames(disk.Path()), (std::vector<std::string>{"b.bmp", "p.kpj"}));
}

TEST_F(ProjectFaultTest, SaveIntoAFolderWithoutWritePermissionKeepsEverything) {
    // Permission bits do not hold root back, so the save would succeed and the checks below would
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; the read-only filesystem test covers this for root";
    FillProject(doc, images);
    const std::string project = projects.File("p.kpj");
    WriteFileBytes(project, oldProject);
    // Mode 0555 still allows listing the folder and reading its files, which the checks below
    // need, but no file can be created or replaced in it. The mode of p.kpj itself is unchanged.
    ASSERT_EQ(::chmod(projects.Path().c_str(), 0555), 0);
    const CProjectState before = StateOf(doc);

    EXPECT_FALSE(Save(project, IDNO));
    // The project contains b.bmp, but here too the save fails before the conversion question.
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_SAVE_FAILED}));
    EXPECT_EQ(messages.texts.back(),
              FormatString(IDS_SAVE_FAILED, project) + "\n\n" + std::strerror(EACCES) + ".");
    EXPECT_EQ(StateOf(doc), before);
    EXPECT_EQ(ReadFileBytes(project), oldProject);
    EXPECT_EQ(FolderNames(projects.Path()), std::vector<std::string>{"p.kpj"});
}

TEST_F(ProjectFaultTest, ProjectCutShortAtAnyByteFailsToOpenWithAMessage) {
    FillProject(doc, images);
    const std::string whole = projects.File("whole.kpj");
    ASSERT_TRUE(Save(whole, IDNO));
    const std::vector<uint8_t> bytes = ReadFileBytes(whole);

    // Runs from the empty file up to one byte less than the whole. The whole file is left out here
    // and opened after the loop.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        const std::string cut = projects.File("cut.kpj");
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
        WriteFileBytes(cut, prefix);
        // A new document for each length, so that nothing from an earlier round can hide or cause
        // a failure.
        CKorvexDoc opened;
        CDocManager manager(opened);
        CRecordingMessageBox box;
        EXPECT_FALSE(manager.OpenDocumentFile(cut));
        EXPECT_EQ(box.ids, std::vector<unsigned>{IDS_OPEN_FAILED});
        EXPECT_TRUE(opened.Entries().empty()) << "nothing half-read stays";
        // The document does not take on the path of a file it could not read.
        EXPECT_TRUE(opened.GetPathName().empty());
        EXPECT_FALSE(opened.IsModified());
        EXPECT_EQ(ReadFileBytes(cut), prefix) << "opening writes nothing";
    }

    CKorvexDoc opened;
    CDocManager manager(opened);
    // The counterpart to the loop: the uncut file opens with all three images, so the failures
    // above come from the cutting alone.
    ASSERT_TRUE(manager.OpenDocumentFile(whole));
    EXPECT_EQ(opened.Entries().size(), 3u);
}

TEST_F(ProjectFaultTest, ImageDeletedBetweenSaveAndReopenIsLeftOutAndTheRestOpens) {
    FillProject(doc, images);
    const std::string project = projects.File("p.kpj");
    ASSERT_TRUE(Save(project, IDNO));
    const auto projectBytes = ReadFileBytes(project);
    // The image is removed only after the save, so the project file still lists its path.
    ASSERT_TRUE(fs::remove(images.File("b.bmp")));

    CKorvexDoc reopened;
    CDocManager manager(reopened);
    CRecordingMessageBox box;
    ASSERT_TRUE(manager.OpenDocumentFile(project));
    EXPECT_TRUE(box.ids.empty()) << "a missing image is skipped without a message";
    ASSERT_EQ(reopened.Entries().size(), 2u);
    EXPECT_EQ(reopened.Entries().front().path, images.File("a.tim"));
    EXPECT_EQ(reopened.Entries().back().path, images.File("c.tim"));
    // Entries are matched by path and not by position: with b.bmp gone, c.tim is second here but
    // third in the saved document.
    for (const CTimEntry& entry : reopened.Entries())
        EXPECT_EQ(EntryState(entry),
                  EntryState(*std::find_if(doc.Entries().begin(), doc.Entries().end(),
                                           [&](const CTimEntry& e) { return e.path == entry.path; })))
            << "the other entries come back as they were saved";
    // Leaving out an image does not count as a change, so the user is not led to save a project
    // that has lost the path.
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_EQ(ReadFileBytes(project), projectBytes) << "the project file keeps the missing path until saved";
}

} // namespace
