/*
 * Checks that a CAtomicFile changes its target at Commit and not before, and that a write which is
 * dropped, refused or killed leaves the old content in place. The tests work on real files: they
 * prepare a target, take it through Open, Write and Commit, then read it back by path. Many also
 * count the folder's entries, which shows up a temporary left beside the target. The rest cover
 * what a plain rename over the target would lose: mode bits, owner, symbolic links and hard links.
 */
#include "AtomicFile.h"
#include "FileHandle.h"
#include "SmallFilesystem.h"
#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesOnlyOnCommit) {
    CTempDir dir;
    const std::string target = dir.File("t.bin");
    WriteFileBytes(target, {9, 9});
    ::chmod(target.c_str(), 0640);
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target));
        // The explicit length keeps the literal's terminating zero out: three bytes are written,
        // not four.
        ASSERT_TRUE(file.Write("\1\2\3", 3));
        EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9})) << "nothing replaced before commit";
        // Dropped without commit: the old file stays and no temporary is left.
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9}));
    // One entry means the target alone: the destructor of the uncommitted file has removed its
    // temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("\1\2\3", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    // 0640 is read and write for the owner and read for the group. A new file would get its bits
    // from its creation mode and the umask, so they have to be carried over.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "a replaced file keeps its permission bits";
}

TEST(AtomicFile, RefusesReadOnlyTargetsAndMissingFolders) {
    CTempDir dir;
    const std::string target = dir.File("ro.bin");
    WriteFileBytes(target, {7});
    ::chmod(target.c_str(), 0444);
    CAtomicFile file;
    // The system lets root write to a 0444 file, so when run as root this holds only if Open
    // judges the mode bits itself.
    EXPECT_FALSE(file.Open(target));
    EXPECT_EQ(file.Error(), kReadOnlyFileReason);
    // After a failed Open both calls fail too, and neither may put its own error over the first
    // reason.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), kReadOnlyFileReason) << "the first failure is the one reported";
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{7}));

    // The same object can be opened again after a failure, and Error then tells about the latest
    // Open.
    EXPECT_FALSE(file.Open(dir.File("no/such/folder/x.bin")));
    EXPECT_EQ(file.Error(), std::strerror(ENOENT));
    // Open does not create missing parent folders, not even the first of them.
    EXPECT_FALSE(fs::exists(dir.File("no")));
    EXPECT_FALSE(file.Open(dir.Path().string()));
    EXPECT_EQ(file.Error(), kNotRegularFileReason);
}

TEST(AtomicFile, WritesThroughALinkAndKeepsIt) {
    CTempDir dir;
    fs::create_directories(dir.Path() / "assets");
    const std::string real = dir.File("assets/real.tim");
    const std::string link = dir.File("link.tim");
    WriteFileBytes(real, {1});
    fs::create_symlink(real, link);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(link));
    ASSERT_TRUE(file.Write("\2\3", 2));
    ASSERT_TRUE(file.Commit());
    // A rename onto the link's own path would put a regular file in the link's place and leave
    // real.tim with its old byte.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), (std::vector<uint8_t>{2, 3}));
}

// A program ended by a signal in the middle of a write leaves the target as it was and no
// temporary beside it; it still ends by that signal.
TEST(AtomicFile, EndingSignalsRemoveTheTemporary) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        CTempDir dir;
        const std::string target = dir.File("t.bin");
        WriteFileBytes(target, {9});
        // The statement runs in a child process, so the signal does not end the test program. If
        // Open or Write fails, the child exits with 0, which KilledBySignal does not accept. The
        // folder belongs to the parent, which inspects it afterwards.
        EXPECT_EXIT(
            {
                ::signal(signalNumber, SIG_DFL);
                CAtomicFile file;
                if (file.Open(target) && file.Write("\1\2", 2))
                    ::raise(signalNumber);
                std::_Exit(0);
            },
            testing::KilledBySignal(signalNumber), "");
        EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9}));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(AtomicFile, AFileWithSeveralNamesIsRewrittenForAllOfThem) {
    CTempDir dir;
    const std::string target = dir.File("t.bin");
    const std::string other = dir.File("other-name.bin");
    WriteFileBytes(target, {9, 9, 9, 9});
    // Both names now lead to one inode. Renaming a temporary onto t.bin would give that name a new
    // inode and leave the other with the old four bytes, so the content has to be rewritten in
    // place.
    fs::create_hard_link(target, other);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("\1\2", 2));
    ASSERT_TRUE(file.Commit()) << file.Error();
    // Going from four bytes to two also shows that the old tail is cut off: without truncation
    // this would read 1, 2, 9, 9.
    EXPECT_EQ(ReadFileBytes(other), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(AtomicFile, AReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    CTempDir dir;
    const std::string target = dir.File("t.bin");
    WriteFileBytes(target, {9});
    // The two ids differ from each other and from root's, so a lost owner or a swapped user and
    // group would show.
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("\1", 1));
    ASSERT_TRUE(file.Commit());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

// The disk fills up while the old content of a linked file is copied aside: the file and its
// other name keep the old content, and nothing else is left.
TEST(AtomicFile, ALinkedFileThatCannotBeRewrittenKeepsItsContent) {
    CSmallFilesystem disk(16);
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    const std::string target = disk.File("t.bin");
    // Old and new content come to 14000 bytes together; another copy of the old makes 20000. That
    // last step is the one meant to run out of space, which is why Write must succeed and Commit
    // must fail.
    const std::vector<uint8_t> old(6000, 7);
    WriteFileBytes(target, old);
    fs::create_hard_link(target, disk.File("other-name.bin"));
    const std::vector<char> content(8000, 1);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write(content.data(), content.size()));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), std::strerror(ENOSPC));
    // Read through the second name, this looks at the shared inode itself, so a partly overwritten
    // file would be noticed.
    EXPECT_EQ(ReadFileBytes(disk.File("other-name.bin")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), fs::directory_iterator()), 2);
}
