/*
 * Drives the document's save and open handlers against real files in a temporary folder and
 * compares the results byte for byte. A project file is a 32-bit little-endian 16, a 32-bit entry
 * count, then for each entry a 32-bit reserved value and a length-prefixed path; positions and
 * pixels are not in it. Saving with Yes first turns BMP and PNG entries into TIM files and then
 * writes the new paths, so edited positions survive in the images, while opening loads each image
 * again from its path. Message boxes and user choices are scripted: a test queues its answers
 * before the call and afterwards inspects the recorded ids, icons and texts.
 */
#include "DocFixtures.h"

#include "Archive.h"
#include "DocManager.h"
#include "FileHandle.h"
#include "PngFixtures.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

class ProjectFileTest : public ::testing::Test {
protected:
    // Saves through the framework with `answer` to the conversion question.
    bool Save(const std::string& path, int answer) {
        // The question comes up inside OnSaveDocument, so its answer has to be queued beforehand.
        // It goes behind answers still waiting in the list.
        messages.answers.push_back(answer);
        return doc.OnSaveDocument(path);
    }

    // Members are built in this order and destroyed in reverse, so the folder, the message
    // recorder and the scripted services exist for the whole life of the document declared last.
    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CKorvexDoc doc;
};

TEST_F(ProjectFileTest, EmptyProjectIsEightBytesAndOpensEmpty) {
    const std::string project = dir.File("empty.kpj");
    ASSERT_TRUE(doc.OnSaveDocument(project));
    // Four bytes of tag, 16, and four bytes of count, 0; with no entries no record follows.
    EXPECT_EQ(ReadFileBytes(project), (std::vector<uint8_t>{0x10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(messages.ids.empty()) << "nothing to convert, so nothing asked";
    EXPECT_GT(services.waitCursorShown, 0);
    // A depth back at zero means that each wait cursor begun during the save was also ended.
    EXPECT_EQ(services.waitCursorDepth, 0);

    ASSERT_TRUE(doc.OnOpenDocument(project));
    EXPECT_TRUE(doc.Entries().empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ProjectFileTest, OneEntryIsTheTwentyOneByteLayout) {
    // "C:\a.tim" is an ordinary file name here; it is looked up in the current folder.
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back before the first assertion,
    // because a failing ASSERT leaves the test at once and later tests would then run in a folder
    // that has been removed; the outcome is kept in `saved` for that reason.
    std::filesystem::current_path(dir.Path());
    WriteFileBytes("C:\\a.tim", MakeTim(Tim4At(0, 0)));
    AppendLoaded(doc, "C:\\a.tim");
    const bool saved = Save("one.kpj", IDNO);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(saved);
    // 4 bytes of tag, 4 of count, 4 of reserved value, 1 of length (8) and the 8 characters of the
    // path make 21.
    EXPECT_EQ(ReadFileBytes(dir.File("one.kpj")),
              (std::vector<uint8_t>{0x10, 0,    0,    0,    0x01, 0,    0,    0,    0,    0,   0,
                                    0,    0x08, 0x43, 0x3A, 0x5C, 0x61, 0x2E, 0x74, 0x69, 0x6D}));
}

// Entries that were never loaded are enough for the path records: saving with No writes
// nothing but their paths.
TEST_F(ProjectFileTest, LengthPrefixesByPathLength) {
    // Lengths up to 254 take one byte. 0xFF announces a 16-bit length, used up to 65533, and
    // 0xFFFF after it announces a 32-bit one. 65534 already needs the long form because 0xFFFE in
    // the 16-bit place marks a string of 16-bit characters. 70000 is 0x11170, stored low byte
    // first as 70 11 01 00.
    const struct {
        size_t length;
        std::vector<uint8_t> prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A new document for each length keeps the file at one record, so the prefix stays at
        // offset 12.
        CKorvexDoc longPaths;
        CTimEntry unloaded;
        unloaded.path = std::string(c.length, 'p');
        longPaths.AppendEntry(unloaded);
        const std::string project = dir.File("long.kpj");
        messages.answers.push_back(IDNO);
        ASSERT_TRUE(longPaths.OnSaveDocument(project));
        const std::vector<uint8_t> bytes = ReadFileBytes(project);
        // The 12 bytes are tag, count and the record's reserved value. For length 255 the file has
        // 12 + 3 + 255 = 270 bytes.
        ASSERT_EQ(bytes.size(), 12 + c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 12 + c.prefix.size()), c.prefix);

        // Reading takes the same prefix back; the entry itself does not load.
        CFileHandle file;
        ASSERT_TRUE(file.OpenRead(project));
        CArchive archive(file);
        int32_t tag = 0, count = 0, reserved = 1;
        std::string path;
        ASSERT_TRUE(archive.ReadInt32(tag) && archive.ReadInt32(count) && archive.ReadInt32(reserved));
        ASSERT_TRUE(archive.ReadString(path));
        EXPECT_EQ(path, unloaded.path);
        // Nothing left over shows that the reader used up the prefix and the path exactly.
        EXPECT_EQ(archive.BytesLeft(), 0u);
    }
}

TEST_F(ProjectFileTest, SavedPathsReadBackInProjectOrder) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string b = WriteTimFile(dir, "b.tim", Tim4At(64, 0));
    AppendLoaded(doc, b);
    AppendLoaded(doc, a);
    Arranged(doc.Entries().front()).pixX = 512; // moves of TIM entries never reach the project file
    const std::string project = dir.File("p.kpj");
    ASSERT_TRUE(Save(project, IDYES));
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"b.tim", "a.tim"})); // beside the project

    ASSERT_TRUE(doc.OnOpenDocument(project));
    ASSERT_EQ(doc.Entries().size(), 2u);
    // The file holds bare names for images in its own folder; opening joins them to that folder
    // again, so the full path comes back.
    EXPECT_EQ(doc.Entries().front().path, b);
    // 64 is the position in b.tim itself; the 512 set before saving is lost because a TIM entry's
    // file is not rewritten.
    EXPECT_EQ(doc.Entries().front().pixX, 64);
    EXPECT_EQ(doc.Entries().back().path, a);
    EXPECT_TRUE(doc.Entries().front().ownsBuffers);
}

TEST_F(ProjectFileTest, CancelAtTheQuestionLeavesTheFileUntouched) {
    const std::string project = dir.File("keep.kpj");
    const std::vector<uint8_t> before = {1, 2, 3, 4, 5};
    WriteFileBytes(project, before);
    AppendLoaded(doc, WriteBmpFile(dir, "a.bmp"));
    doc.SetModifiedFlag();

    // Cancel ends the save before anything is written: the handler reports failure and the
    // document stays modified.
    EXPECT_FALSE(Save(project, IDCANCEL));
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_CONVERT_BMP_QUESTION});
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Question});
    // No temporary file is left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST_F(ProjectFileTest, YesConvertsLowerCaseBmpAndPngEntriesOnly) {
    const std::string bmp = WriteBmpFile(dir, "a.bmp");
    const std::string upper = WriteBmpFile(dir, "B.BMP");
    const std::string tim = WriteTimFile(dir, "c.tim", Tim4At(128, 0));
    const std::string png = dir.File("d.png");
    const std::string upperPng = dir.File("E.PNG");
    for (const std::string& path : {png, upperPng})
        WriteFileBytes(path, MakePng(IndexedPng(8, 256)));
    // 640 differs from the 320 a BMP gets when loaded, so finding it in the TIM proves that the
    // entry's position was written and not the reader's default.
    AppendLoaded(doc, bmp).pixX = 640;
    AppendLoaded(doc, upper);
    AppendLoaded(doc, tim);
    AppendLoaded(doc, png).clutY = 500;
    AppendLoaded(doc, upperPng);
    const std::vector<uint8_t> timBefore = ReadFileBytes(tim);
    const std::string project = dir.File("p.kpj");

    ASSERT_TRUE(Save(project, IDYES));
    const std::string converted = dir.File("a.tim");
    const std::string convertedPng = dir.File("d.tim");
    EXPECT_EQ(doc.Entries().front().path, converted);
    // The extension is compared with case: a.bmp and d.png change to TIM names, while B.BMP and
    // E.PNG keep theirs even after Yes.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.tim", "B.BMP", "c.tim", "d.tim", "E.PNG"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("B.tim")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("E.tim")));
    EXPECT_EQ(ReadFileBytes(tim), timBefore);

    // The written TIMs hold the entries' current positions.
    CTimEntry reread;
    ASSERT_TRUE(LoadOwned(reread, converted));
    EXPECT_EQ(reread.pixX, 640);
    CTimEntry rereadPng;
    ASSERT_TRUE(LoadOwned(rereadPng, convertedPng));
    EXPECT_EQ(rereadPng.depth, DEPTH_8BIT);
    EXPECT_EQ(rereadPng.clutY, 500);
}

TEST_F(ProjectFileTest, NoSavesBmpPathsAsTheyAre) {
    const std::string bmp = WriteBmpFile(dir, "a.bmp");
    AppendLoaded(doc, bmp).pixX = 640;
    const std::string project = dir.File("p.kpj");
    ASSERT_TRUE(Save(project, IDNO));
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.bmp"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.tim")));

    // Opening runs the BMP reader afresh. With No there was no TIM to carry the 640, so the move
    // is lost.
    ASSERT_TRUE(doc.OnOpenDocument(project));
    ASSERT_EQ(doc.Entries().size(), 1u);
    EXPECT_EQ(doc.Entries().front().pixX, 320); // the BMP reader's default place
}

// The walk goes on after a failure, and an existing TIM file is replaced without a question.
TEST_F(ProjectFileTest, FailedConversionShowsMessageAndKeepsTheBmpPath) {
    const std::string bmp = WriteBmpFile(dir, "a.bmp");
    const std::string next = WriteBmpFile(dir, "b.bmp");
    AppendLoaded(doc, bmp);
    AppendLoaded(doc, next).pixX = 640;
    // A folder in the way of a.tim makes its write fail.
    std::filesystem::create_directory(dir.File("a.tim"));
    const std::string replaced = dir.File("b.tim");
    // A 15-bit TIM already lies where b.bmp's conversion goes. Since it is a TIM image, no replace
    // question joins the two messages expected below.
    WriteFileBytes(replaced, MakeTim(Tim15At(0, 0)));
    const std::string project = dir.File("p.kpj");
    // A failed conversion does not fail the save; the project is still written, with the old path
    // for that entry.
    ASSERT_TRUE(Save(project, IDYES));
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_CONVERT_BMP_QUESTION, IDS_WRITE_FAILED}));
    EXPECT_EQ(messages.icons, (std::vector<MsgIcon>{MsgIcon::Question, MsgIcon::Warning}));
    EXPECT_EQ(doc.Entries().front().path, bmp);
    EXPECT_EQ(doc.Entries().back().path, replaced);
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.bmp", "b.tim"}));
    CTimEntry reread;
    ASSERT_TRUE(LoadOwned(reread, replaced));
    EXPECT_EQ(reread.pixX, 640);
}

// A file beside the BMP that is no TIM image is the user's own: it is replaced only when the
// user says so in a question that names it.
TEST_F(ProjectFileTest, ConversionAsksBeforeReplacingAFileThatIsNoTim) {
    const std::string bmp = WriteBmpFile(dir, "a.bmp");
    AppendLoaded(doc, bmp);
    const std::string inTheWay = dir.File("a.tim");
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        WriteFileBytes(inTheWay, {'n', 'o', 't', 'e', 's'});
        // After a Yes the entry points at a.tim and would have nothing left to convert, so each
        // round starts again from the BMP path.
        Arranged(doc.Entries().front()).path = bmp;
        messages.ids.clear();
        // The first answer goes to the conversion question, the second to the replace question.
        // The handler is called directly because Save would queue a third.
        messages.answers = {IDYES, answer};
        ASSERT_TRUE(doc.OnSaveDocument(dir.File("p.kpj")));
        EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_CONVERT_BMP_QUESTION, IDS_REPLACE_NOT_TIM}));
        EXPECT_EQ(messages.texts.back(),
                  "Replace " + inTheWay + " with a TIM file?\n\n" + inTheWay + " is not a TIM image.");
        EXPECT_EQ(messages.icons.back(), MsgIcon::Question);
        if (answer == IDNO) {
            EXPECT_EQ(ReadFileBytes(inTheWay), (std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));
            EXPECT_EQ(doc.Entries().front().path, bmp);
        } else {
            EXPECT_TRUE(HoldsTimImage(inTheWay));
            EXPECT_EQ(doc.Entries().front().path, inTheWay);
        }
    }
}

TEST_F(ProjectFileTest, WrongTagShowsMessageAndOpensEmpty) {
    const std::string project = dir.File("other.kpj");
    WriteFileBytes(project, CByteWriter().U32(17).U32(0).bytes);
    // A wrong tag still counts as opened: the call returns true with a warning and an empty
    // document, unlike the refused images and cut-off files further down, which return false.
    EXPECT_TRUE(doc.OnOpenDocument(project));
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_NOT_A_PROJECT});
    EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Warning});
    EXPECT_TRUE(doc.Entries().empty());
}

// A TIM starts with 16 like a project, and its flag word reads as an entry count: projects of
// 0 to 11 entries begin like TIMs of those flags and must still open, while image files are
// refused before any of their bytes are taken for records.
TEST_F(ProjectFileTest, ImageFilesAreRefusedAndProjectsOfFewEntriesOpen) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string project = dir.File("p.kpj");
    for (size_t count = 0; count <= 11; ++count) {
        // With 8 entries the file begins 10 00 00 00 08 00 00 00, exactly like a 4-bit TIM with a
        // CLUT, so the first eight bytes cannot decide which of the two it is.
        WriteFileBytes(project, ProjectBytes(std::vector<std::string>(count, a)));
        EXPECT_TRUE(doc.OnOpenDocument(project)) << count;
        EXPECT_EQ(doc.Entries().size(), count);
    }
    // The ids are not cleared inside the loop, so this one check covers all twelve opens.
    EXPECT_TRUE(messages.ids.empty());

    // Flag 9 is depth code 1, 8-bit, plus the CLUT bit 8. The CLUT block's length counts its own
    // 12-byte header and 256 colours of two bytes: 12 + 512 = 524.
    CTimRecipe tim8 = Tim4At(0, 0);
    tim8.flag = 9;
    tim8.clutW = 256;
    tim8.clutBnum = 12 + 256 * 2;
    tim8.clut.assign(256, 0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* format;
    } images[] = {
        {"4-bit TIM", MakeTim(Tim4At(0, 0)), "TIM"},
        {"8-bit TIM", MakeTim(tim8), "TIM"},
        {"15-bit TIM", MakeTim(Tim15At(0, 0)), "TIM"},
        {"BMP", MakeBmp({}), "BMP"},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.what);
        const std::string path = dir.File("image.kpj");
        WriteFileBytes(path, image.bytes);
        // Gives the document an entry to lose: a refused open also empties what was there before.
        AppendLoaded(doc, a);
        messages.ids.clear();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_OPEN_FAILED});
        EXPECT_EQ(messages.texts.back(), FormatString(IDS_OPEN_FAILED, path) + "\n\n" + path + " is a " +
                                             image.format + " image, not a project.");
        EXPECT_TRUE(doc.Entries().empty());
    }
}

TEST_F(ProjectFileTest, MissingImagesAreSkippedSilently) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    const std::string project = dir.File("p.kpj");
    WriteFileBytes(project, ProjectBytes({dir.File("gone.tim"), a, a}));
    ASSERT_TRUE(doc.OnOpenDocument(project));
    EXPECT_TRUE(messages.ids.empty());
    ASSERT_EQ(doc.Entries().size(), 2u); // duplicates are not checked when loading
    EXPECT_EQ(doc.Entries().front().path, a);

    // The skipped entry is gone: saving again leaves it out.
    ASSERT_TRUE(Save(project, IDNO));
    // The full paths written by hand above come back as bare names, since saving shortens paths
    // beside the project.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.tim", "a.tim"}));
}

TEST_F(ProjectFileTest, TrailingBytesAreIgnoredAndCountsBelowOneReadNothing) {
    const std::string project = dir.File("p.kpj");
    // The count is read as a signed number, so 0xFFFFFFFF is -1 and no record is read. The seven
    // bytes after it are left alone.
    WriteFileBytes(project, CByteWriter().U32(16).U32(0xFFFFFFFF).Fill(7, 0xAB).bytes);
    EXPECT_TRUE(doc.OnOpenDocument(project));
    EXPECT_TRUE(doc.Entries().empty());
    EXPECT_TRUE(messages.ids.empty());
}

// Files that end inside a value or a path, or claim more than they hold.
TEST_F(ProjectFileTest, UnreadableProjectsFailToOpen) {
    const std::string a = WriteTimFile(dir, "a.tim", Tim4At(0, 0));
    std::vector<uint8_t> twoOfThree = ProjectBytes({a, a});
    // Offset 4 is the low byte of the count, so the file now claims three entries and holds two.
    twoOfThree[4] = 3;
    std::vector<uint8_t> cutPath = ProjectBytes({a});
    // The length prefix still states the full path while its last character is gone.
    cutPath.pop_back();
    // The huge count is followed by a single record with an empty path, and the huge path length
    // by no characters at all; both must end in an ordinary failure message. In the cut prefix,
    // 0xFF promises a 16-bit length and one byte of it is there.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no bytes", {}},
        {"inside the tag", {0x10, 0}},
        {"inside the count", {0x10, 0, 0, 0, 1}},
        {"count 3, two records", twoOfThree},
        {"inside a path", cutPath},
        {"inside a reserved value", CByteWriter().U32(16).U32(1).U16(0).bytes},
        {"inside a length prefix", CByteWriter().U32(16).U32(1).U32(0).U8(0xFF).U8(1).bytes},
        {"huge count", CByteWriter().U32(16).U32(0x7FFFFFFF).U32(0).U8(0).bytes},
        {"huge path length", CByteWriter().U32(16).U32(1).U32(0).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = dir.File("bad.kpj");
        WriteFileBytes(project, c.bytes);
        // Cleared for each case so that exactly one message per failed open can be checked.
        messages.ids.clear();
        EXPECT_FALSE(doc.OnOpenDocument(project));
        EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_OPEN_FAILED});
    }
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("does-not-exist.kpj")));
}

TEST_F(ProjectFileTest, WidePathsAreReadAsUtf8) {
    std::filesystem::create_directory(dir.File("\xC3\xA9t\xC3\xA9"));
    const std::string a = WriteTimFile(dir, "\xC3\xA9t\xC3\xA9/a.tim", Tim4At(0, 0));
    // The same path in 16-bit characters.
    CByteWriter w;
    // After tag, count and reserved value, 0xFF with 0xFFFE marks 16-bit characters; the length
    // proper follows in the usual form.
    w.U32(16).U32(1).U32(0).U8(0xFF).U16(0xFFFE);
    std::u16string wide = std::filesystem::path(a).u16string();
    // The length counts 16-bit units, not bytes: the folder name takes five bytes in UTF-8 and
    // three units here. A single length byte holds only while the path stays below 255 units.
    w.U8(static_cast<uint8_t>(wide.size()));
    for (char16_t c : wide)
        w.U16(static_cast<uint16_t>(c));
    const std::string project = dir.File("wide.kpj");
    WriteFileBytes(project, w.bytes);
    ASSERT_TRUE(doc.OnOpenDocument(project));
    ASSERT_EQ(doc.Entries().size(), 1u);
    EXPECT_EQ(doc.Entries().front().path, a);
}

TEST_F(ProjectFileTest, ReadOnlyProjectIsReportedAndKept) {
    const std::string project = dir.File("ro.kpj");
    const std::vector<uint8_t> before = ProjectBytes({});
    WriteFileBytes(project, before);
    // This replaces the whole mode, leaving read access for the owner and no write access for
    // anyone.
    std::filesystem::permissions(project, std::filesystem::perms::owner_read);
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(project));
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_SAVE_FAILED});
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_TRUE(doc.IsModified());
}

// A file-size limit makes the write fail part of the way, as a full disk would.
TEST_F(ProjectFileTest, FailedWriteLeavesTheOldFileByteForByte) {
    const std::string project = dir.File("full.kpj");
    const std::vector<uint8_t> before = ProjectBytes({"old"});
    WriteFileBytes(project, before);
    CTimEntry unloaded;
    // The new project would take 12 + 3 + 5000 = 5015 bytes, well over the 1000 allowed below, so
    // the write breaks off partway.
    unloaded.path = std::string(5000, 'x');
    doc.AppendEntry(unloaded);
    doc.SetModifiedFlag();

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The hard limit stays as it was, so the process may raise the soft one again without special
    // rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = Save(project, IDNO);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write output, and before the signal's old handling returns.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.ids, std::vector<unsigned>{IDS_SAVE_FAILED});
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_TRUE(doc.IsModified());
    // The old project is the one file left; the broken-off write leaves no temporary file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace
