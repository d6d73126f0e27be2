/*
 * Checks how CArchive reads and writes length-prefixed strings and little-endian integers, using
 * real files in temporary folders. The string tests pass byte tables to ReadOneString, which
 * writes them to a file and reads one string back; Wide builds the tables of 16-bit text. The
 * other tests follow one archive through several calls, where the bytes left, the failed state and
 * the look-ahead depend on what was read before.
 */
#include "Archive.h"
#include "AtomicFile.h"
#include "FileHandle.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CReadResult {
    bool ok;
    std::string text;
    uint64_t left;
};

CReadResult ReadOneString(const std::vector<uint8_t>& bytes) {
    CTempDir dir;
    const std::string path = dir.File("s.bin");
    WriteFileBytes(path, bytes);
    CFileHandle file;
    // ASSERT_TRUE needs a function returning void, so a file that does not open throws instead.
    if (!file.OpenRead(path))
        throw std::runtime_error("cannot open " + path);
    CArchive archive(file);
    CReadResult result{};
    result.ok = archive.ReadString(result.text);
    // The return value and the archive's failed state must agree, on success as well as on
    // failure.
    EXPECT_EQ(archive.IsFailed(), !result.ok);
    result.left = archive.BytesLeft();
    return result;
}

// 0xFF and the 16-bit value 0xFFFE mark a string of 16-bit units. The usual length prefix follows,
// but it counts units, not bytes.
std::vector<uint8_t> Wide(std::vector<uint8_t> lengthPrefix, const std::vector<uint16_t>& units) {
    CByteWriter w;
    w.U8(0xFF).U16(0xFFFE).Append(lengthPrefix);
    for (uint16_t unit : units)
        w.U16(unit);
    return w.bytes;
}

TEST(Archive, ReadsEveryStringForm) {
    // A byte 0xFF moves the length to the next 16 bits, and 0xFFFF there moves it to the next 32,
    // even for lengths that would fit a shorter form. The 'x' after "abc" must stay unread. The
    // pair D83D DE00 joins to U+1F600, four bytes in UTF-8, while a lone surrogate becomes U+FFFD.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {"one-byte prefix", {3, 'a', 'b', 'c', 'x'}, "abc"},
        {"16-bit prefix", {0xFF, 2, 0, 'h', 'i'}, "hi"},
        {"32-bit prefix", {0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'z'}, "z"},
        {"wide, short count", Wide({2}, {'C', ':'}), "C:"},
        {"wide, 16-bit count", Wide({0xFF, 1, 0}, {0x00E9}), "\xC3\xA9"},
        {"wide, 32-bit count", Wide({0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, {0x30AB}), "\xE3\x82\xAB"},
        {"wide, surrogate pair", Wide({2}, {0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"wide, lone surrogate", Wide({1}, {0xDC00}), "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CReadResult result = ReadOneString(c.bytes);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(Archive, LengthsBeyondTheFileFailBeforeReading) {
    // The length is held against the bytes left: 4 against 3, or almost 4 GiB against 1. Two wide
    // units need four bytes where 'a' gives two. A lone 0x01 after 0xFF is only half of a 16-bit
    // length.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one byte short", {4, 'a', 'b', 'c'}},
        {"huge 32-bit length", {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a'}},
        {"wide count counts 16-bit characters", Wide({2}, {'a'})},
        {"inside the prefix", {0xFF, 0x01}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadOneString(c.bytes).ok);
    }
}

TEST(Archive, ValuesAreLittleEndianAndFailuresStick) {
    CTempDir dir;
    const std::string path = dir.File("v.bin");
    {
        CAtomicFile sink;
        ASSERT_TRUE(sink.Open(path));
        CArchive archive(sink);
        EXPECT_TRUE(archive.IsStoring());
        archive.WriteInt32(-2);
        archive.WriteUInt16(0x1234);
        archive.WriteString("ok");
        // The archive has to hand its buffered bytes to the sink before Commit puts the file in
        // place.
        ASSERT_TRUE(archive.Flush());
        ASSERT_TRUE(sink.Commit());
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 2, 'o', 'k'}));

    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(path));
    CArchive archive(file);
    int32_t value = 0;
    uint16_t word = 0;
    uint32_t tooMuch = 0;
    ASSERT_TRUE(archive.ReadInt32(value) && archive.ReadUInt16(word));
    EXPECT_EQ(value, -2);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(archive.BytesLeft(), 3u);
    // Four bytes are asked for and three are left. One byte could still be had, so the refused
    // ReadByte below shows a failure that sticks, not the end of the data.
    EXPECT_FALSE(archive.ReadUInt32(tooMuch));
    EXPECT_TRUE(archive.IsFailed());
    uint8_t byte = 0;
    EXPECT_FALSE(archive.ReadByte(byte)); // once failed, nothing more is read
}

} // namespace

TEST(Archive, PeekLooksAheadWithoutMovingAcrossTheBufferEdge) {
    CTempDir dir;
    const std::string path = dir.File("b.bin");
    // Four bytes more than one buffer. As 7 is odd, the values repeat only after 256 places, so a
    // look-ahead that is off by a few bytes shows.
    std::vector<uint8_t> bytes(4100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    WriteFileBytes(path, bytes);
    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(path));
    CArchive archive(file);

    uint8_t ahead[20] = {};
    ASSERT_EQ(archive.Peek(ahead, sizeof ahead), sizeof ahead);
    EXPECT_TRUE(std::equal(ahead, ahead + 20, bytes.begin()));
    // Past the first 4096-byte buffer: the look-ahead joins what is left of it to what follows.
    std::vector<uint8_t> read(4090);
    ASSERT_TRUE(archive.ReadBytes(read.data(), read.size()));
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin()));
    // After 4090 bytes, six are left in the buffer and four lie beyond it. Asking for 20 gives
    // these ten and is no failure.
    ASSERT_EQ(archive.Peek(ahead, sizeof ahead), 10u) << "only ten bytes are left";
    EXPECT_TRUE(std::equal(ahead, ahead + 10, bytes.begin() + 4090));
    // Reading the same ten bytes again proves that Peek did not consume them.
    uint8_t rest[10] = {};
    ASSERT_TRUE(archive.ReadBytes(rest, sizeof rest));
    EXPECT_TRUE(std::equal(rest, rest + 10, bytes.begin() + 4090));
    EXPECT_EQ(archive.BytesLeft(), 0u);
    EXPECT_FALSE(archive.IsFailed());
}
