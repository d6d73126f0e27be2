/*
 * Tests how image paths are stored in a project file and found again when it is opened. Two rule
 * tests check the path functions on plain strings; the others save, move or hand-build a project
 * in a temporary folder, open it and compare the entries' paths. What a save wrote is read
 * straight from the file's bytes, so a mistake shared by saving and loading can't hide itself.
 * Several tests change the current folder, which the whole process shares, and put it back when
 * the scope ends.
 */
#include "DocFixtures.h"

#include "ImagePaths.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The path of each record of a project file, as stored.
std::vector<std::string> StoredPaths(const std::string& project) {
    // Walks the records after the first 8 bytes: four bytes that are skipped, a length byte, then
    // the path itself. Lengths aren't checked against the file's size, so this is only for
    // well-formed files.
    const std::vector<uint8_t> bytes = ReadFileBytes(project);
    std::vector<std::string> paths;
    size_t at = 8;
    while (at + 5 <= bytes.size()) {
        size_t length = bytes[at + 4];
        at += 5;
        // A length byte of 0xFF announces a longer path, whose length follows in two bytes, low
        // byte first: FF 2C 01 means 0x012C, 300 characters.
        if (length == 0xFF) {
            length = bytes[at] | bytes[at + 1] << 8;
            at += 2;
        }
        paths.emplace_back(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(at + length));
        at += length;
    }
    return paths;
}

std::vector<std::string> EntryPaths(const CKorvexDoc& doc) {
    std::vector<std::string> paths;
    for (const CTimEntry& entry : doc.Entries())
        paths.push_back(entry.path);
    return paths;
}

// The x given here ends up as the entry's pixX, so a test that writes different values can tell
// which of several files was loaded.
void WriteTimAt(const fs::path& path, uint16_t x = 0) {
    fs::create_directories(path.parent_path());
    WriteFileBytes(path.string(), MakeTim(Tim4At(x, 0)));
}

// Runs the rest of a scope in another current folder.
class CCurrentFolder {
public:
    // The old folder is taken in the initialiser, before the body changes it; the other way round
    // the destructor would restore the new one.
    explicit CCurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CCurrentFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

class ImagePathsTest : public ::testing::Test {
protected:
    // Queues a No for the question about converting images, which is asked only if the project has
    // entries to convert. Otherwise the answer stays in the queue unused.
    bool Save(CKorvexDoc& doc, const std::string& path) {
        messages.answers.push_back(IDNO);
        return doc.OnSaveDocument(path);
    }

    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
};

TEST(ImagePathsRules, StoredFormOfAFullPath) {
    // The stored form climbs from the project's folder to the deepest common one. From
    // /home/u/proj/deep to /home/v/b.tim that is /home, three levels up, hence ../../../v/b.tim.
    const struct {
        const char* full;
        const char* folder;
        const char* stored;
    } cases[] = {
        {"/home/u/proj/a.tim", "/home/u/proj", "a.tim"},
        {"/home/u/proj/art/ui/a.tim", "/home/u/proj", "art/ui/a.tim"},
        {"/home/u/shared/b.tim", "/home/u/proj", "../shared/b.tim"},
        {"/home/v/b.tim", "/home/u/proj/deep", "../../../v/b.tim"},
        // Nothing but the root in common, or a project at the root: full.
        {"/opt/art/c.tim", "/home/u/proj", "/opt/art/c.tim"},
        {"/c.tim", "/home/u/proj", "/c.tim"},
        {"/home/c.tim", "/", "/home/c.tim"},
        // Not a full path: as it stands.
        {"C:\\a.tim", "/home/u/proj", "C:\\a.tim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(RelativeStoredPath(c.full, c.folder), c.stored);
    }
}

TEST(ImagePathsRules, ReadPathsAreFullAndNormal) {
    // A relative path is joined to the project's folder and then normalised, so ../shared/./b.tim
    // under /p/proj becomes /p/shared/b.tim. A full path ignores the folder but is normalised all
    // the same.
    const struct {
        const char* stored;
        const char* full;
    } cases[] = {
        {"a.tim", "/p/proj/a.tim"},
        {"./art/../art/a.tim", "/p/proj/art/a.tim"},
        {"../shared/./b.tim", "/p/shared/b.tim"},
        {"/x/./y/../z.tim", "/x/z.tim"},
        {"/x//y.tim", "/x/y.tim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ResolveStoredPath(c.stored, "/p/proj"), c.full);
    }
}

// Written in one current folder, read in another: the stored form is relative where it can
// be, and every entry comes back under its full path.
TEST_F(ImagePathsTest, PathsRoundTripFromAnotherCurrentFolder) {
    const fs::path proj = dir.Path() / "proj";
    // One image beside the project, one below it, one in a neighbouring folder, one with spaces
    // and one with non-ASCII UTF-8 names, which must come back byte for byte.
    const std::vector<fs::path> images = {
        proj / "a.tim",
        proj / "art" / "ui" / "b.tim",
        dir.Path() / "shared" / "c.tim",
        proj / "with space" / "d e.tim",
        proj / "\xC3\xA4rt" / "\xE7\x94\xBB.tim",
    };
    CKorvexDoc doc;
    for (const fs::path& image : images) {
        WriteTimAt(image);
        AppendLoaded(doc, image.string());
    }
    fs::create_directories(dir.Path() / "elsewhere");
    {
        // Neither the project nor the images are in this folder, so stored paths worked out from
        // the current folder instead of the project's would come out different.
        CCurrentFolder other(dir.Path() / "elsewhere");
        ASSERT_TRUE(Save(doc, (proj / "p.kpj").string()));
    }
    EXPECT_EQ(StoredPaths((proj / "p.kpj").string()),
              (std::vector<std::string>{"a.tim", "art/ui/b.tim", "../shared/c.tim", "with space/d e.tim",
                                        "\xC3\xA4rt/\xE7\x94\xBB.tim"}));

    CCurrentFolder other(fs::temp_directory_path());
    CKorvexDoc reopened;
    // The project is opened by a relative path, so the entries get full paths only if the
    // project's own path is made full first.
    ASSERT_TRUE(reopened.OnOpenDocument(fs::relative(proj / "p.kpj").string()));
    std::vector<std::string> expected;
    for (const fs::path& image : images)
        expected.push_back(image.string());
    EXPECT_EQ(EntryPaths(reopened), expected);
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_TRUE(messages.ids.empty()) << "no BMP or PNG entry, so no conversion question";
}

TEST_F(ImagePathsTest, FullPathsWhenAskedFor) {
    const fs::path image = dir.Path() / "proj" / "a.tim";
    WriteTimAt(image);
    CKorvexDoc doc;
    AppendLoaded(doc, image.string());
    // The image lies in the project's folder and would be stored as a.tim by default; with the
    // flag off its full path is written.
    doc.m_relativeImagePaths = false;
    ASSERT_TRUE(Save(doc, dir.File("proj/p.kpj")));
    EXPECT_EQ(StoredPaths(dir.File("proj/p.kpj")), std::vector<std::string>{image.string()});
}

// A project folder moved or copied elsewhere opens with every image, and its paths follow.
TEST_F(ImagePathsTest, MovedProjectFolderOpensWithEveryImage) {
    const fs::path proj = dir.Path() / "proj";
    WriteTimAt(proj / "a.tim", 16);
    WriteTimAt(proj / "art" / "b.tim", 32);
    CKorvexDoc doc;
    AppendLoaded(doc, (proj / "a.tim").string());
    AppendLoaded(doc, (proj / "art" / "b.tim").string());
    ASSERT_TRUE(Save(doc, (proj / "p.kpj").string()));
    // After the rename nothing is left at the old place, so the images can only be found through
    // paths relative to the project file.
    fs::rename(proj, dir.Path() / "proj2");

    CKorvexDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(dir.File("proj2/p.kpj")));
    EXPECT_EQ(EntryPaths(reopened),
              (std::vector<std::string>{dir.File("proj2/a.tim"), dir.File("proj2/art/b.tim")}));
    // The second image was written with x 32, so this shows that its own file was read, not just
    // that the path looks right.
    EXPECT_EQ(reopened.Entries().back().pixX, 32);
    EXPECT_FALSE(reopened.IsModified());
}

// An older project file with full paths, its folder moved: the images are found by the trailing
// parts of their paths, the user is told once, and the project is modified until saved.
TEST_F(ImagePathsTest, ImagesGoneFromFullPathsAreFoundInTheProjectFolder) {
    const fs::path proj = dir.Path() / "proj2";
    WriteTimAt(proj / "art" / "a.tim");
    WriteTimAt(proj / "b.tim");
    // This folder is never created, so both stored full paths lead nowhere and only their endings,
    // art/a.tim and b.tim, match files in proj2.
    const std::string gone = dir.File("proj");
    WriteFileBytes((proj / "p.kpj").string(), ProjectBytes({gone + "/art/a.tim", gone + "/b.tim"}));

    CKorvexDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((proj / "p.kpj").string()));
    EXPECT_EQ(EntryPaths(doc),
              (std::vector<std::string>{(proj / "art/a.tim").string(), (proj / "b.tim").string()}));
    // One message covers both images. This has to be an ASSERT, since the lines below index the
    // first text.
    ASSERT_EQ(messages.ids, std::vector<unsigned>{IDS_IMAGES_FOUND_ELSEWHERE});
    EXPECT_NE(messages.texts[0].find(gone + "/art/a.tim"), std::string::npos);
    EXPECT_NE(messages.texts[0].find((proj / "b.tim").string()), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
    // Finding the images marks the project modified, but it is not a step the user can undo.
    EXPECT_FALSE(doc.OnUpdateEditUndo());

    ASSERT_TRUE(Save(doc, (proj / "p.kpj").string()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(StoredPaths((proj / "p.kpj").string()), (std::vector<std::string>{"art/a.tim", "b.tim"}));
}

TEST_F(ImagePathsTest, SearchForMovedImages) {
    const fs::path proj = dir.Path() / "proj";
    // Both files match the ending of /gone/root/ui/a.tim, as ui/a.tim and as a.tim; their x of 16
    // and 32 tells which one was taken.
    WriteTimAt(proj / "ui" / "a.tim", 16);
    WriteTimAt(proj / "a.tim", 32);
    WriteTimAt(proj / "c.tim");
    WriteTimAt(dir.Path() / "outside" / "d.tim");
    // Through this link proj/link/d.tim does exist, yet its real place is outside the project's
    // folder, so the search must not accept it.
    fs::create_directory_symlink(dir.Path() / "outside", proj / "link");
    WriteFileBytes((proj / "p.kpj").string(), ProjectBytes({
                                                  "/gone/root/ui/a.tim", // the deeper match wins
                                                  "missing/c.tim",       // relative: not searched
                                                  "/gone/link/d.tim",    // would leave the folder
                                                  "/gone/x/../c.tim",    // normalised first
                                              }));
    {
        CKorvexDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument((proj / "p.kpj").string()));
        // Four records give two entries, in the order of the records. The c.tim here comes from
        // /gone/x/../c.tim; the relative missing/c.tim stays lost although a c.tim lies in the
        // folder.
        EXPECT_EQ(EntryPaths(doc),
                  (std::vector<std::string>{(proj / "ui/a.tim").string(), (proj / "c.tim").string()}));
        EXPECT_EQ(doc.Entries().front().pixX, 16);
    }
    // Forgets the messages of the first opening, so that the check below speaks for the second
    // alone.
    messages.ids.clear();
    CKorvexDoc unsearched;
    unsearched.m_searchMovedImages = false;
    ASSERT_TRUE(unsearched.OnOpenDocument((proj / "p.kpj").string()));
    EXPECT_TRUE(unsearched.Entries().empty());
    EXPECT_TRUE(messages.ids.empty());
    // Leaving out images that can't be found doesn't by itself mark the project modified.
    EXPECT_FALSE(unsearched.IsModified());
}

TEST_F(ImagePathsTest, ImportHoldsNormalisedFullPaths) {
    WriteTimAt(dir.Path() / "art" / "a.tim");
    CCurrentFolder inside(dir.Path());
    CKorvexDoc doc;
    // Three spellings of one file: the first is imported, and the other two are each reported as
    // already in the project because paths are normalised before they are compared.
    doc.ImportFiles({"art/a.tim", "./art/../art/a.tim", dir.File("art/./a.tim")});
    EXPECT_EQ(EntryPaths(doc), std::vector<std::string>{dir.File("art/a.tim")});
    EXPECT_EQ(messages.ids, (std::vector<unsigned>{IDS_ALREADY_IN_PROJECT, IDS_ALREADY_IN_PROJECT}));
}

} // namespace
