#include "FileHandle.h"
#include "TestSupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FileHandle, ReadsFullCountsOrFails) {
    CTempDir dir;
    WriteFileBytes(dir.File("a"), {1, 2, 3, 4, 5});
    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a")));
    uint8_t buf[4];
    EXPECT_TRUE(file.ReadFull(buf, 3));
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(file.Remaining(), 2);
    EXPECT_FALSE(file.ReadFull(buf, 3)) << "a short read fails";
    EXPECT_TRUE(file.SeekTo(1));
    EXPECT_TRUE(file.SeekRelative(2));
    EXPECT_TRUE(file.ReadFull(buf, 1));
    EXPECT_EQ(buf[0], 4);
    EXPECT_FALSE(file.SeekRelative(-100));

    CFileHandle missing;
    EXPECT_FALSE(missing.OpenRead(dir.File("none")));
    EXPECT_EQ(missing.Error(), std::strerror(ENOENT));
    EXPECT_FALSE(missing.OpenRead(dir.Path().string())) << "a folder is not a file";
    EXPECT_EQ(missing.Error(), std::strerror(EISDIR));
}

TEST(AtomicFile, ReplacesOnlyOnCommit) {
    CTempDir dir;
    const std::string target = dir.File("t.bin");
    WriteFileBytes(target, {9, 9});
    ::chmod(target.c_str(), 0640);
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("\1\2\3", 3));
        EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9})) << "nothing replaced before commit";
        // Dropped without commit: the old file stays and no temporary is left.
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("\1\2\3", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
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
    EXPECT_FALSE(file.Open(target));
    EXPECT_EQ(file.Error(), kReadOnlyFileReason);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), kReadOnlyFileReason) << "the first failure is the one reported";
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{7}));

    EXPECT_FALSE(file.Open(dir.File("no/such/folder/x.bin")));
    EXPECT_EQ(file.Error(), std::strerror(ENOENT));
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
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), (std::vector<uint8_t>{2, 3}));
}
