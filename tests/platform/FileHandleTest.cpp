/*
 * Checks that CFileHandle reads a requested count in full or fails, and that its position, size
 * and error text follow each step.
 */
#include "FileHandle.h"
#include "TestSupport.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(FileHandle, ReadsFullCountsOrFails) {
    CTempDir dir;
    WriteFileBytes(dir.File("a"), {1, 2, 3, 4, 5});
    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a")));
    EXPECT_EQ(file.OpenedSize(), 5);
    uint8_t buf[4];
    EXPECT_TRUE(file.ReadFull(buf, 3));
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(file.Remaining(), 2);
    // Two bytes remain and three are asked for.
    EXPECT_FALSE(file.ReadFull(buf, 3)) << "a short read fails";
    // An absolute seek to 1 and a relative one of 2 give offset 3, which holds the value 4.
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
    EXPECT_EQ(missing.OpenedSize(), -1);
    file.Close();
    EXPECT_EQ(file.OpenedSize(), -1);
}
