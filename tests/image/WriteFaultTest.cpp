// The failures a user meets when exporting an image: a full disk, a folder or a filesystem that
// cannot be written, a read-only file, an exported file gone before it is loaded again. In every
// case the writer reports failure with its cause, the entry is unchanged, and the target is either
// the old file or the complete new one, with no temporary left behind.

#include "EntryState.h"
#include "FileHandle.h"
#include "ImageFixtures.h"
#include "SmallFilesystem.h"
#include "TimEntry.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A 15-bit image of 128 x 128 pixels: 32 KiB as a TIM, 48 KiB as a BMP, over 30 KiB as a PNG.
struct CLargeEntry {
    // Declared before entry, so it is destroyed after it: the folder outlives the entry whose path
    // points into it.
    CTempDir source;
    CTimEntry entry;
    CLargeEntry() {
        CTimRecipe s;
        s.flag = 2;
        s.pixW = 128;
        s.pixH = 128;
        // Noise, which no compression shrinks much (the PNG file is as large as the others).
        s.pixels.assign(size_t{128} * 128 * 2, 0);
        // The seed is fixed, so the image is the same in each run. A byte takes bits 16 to 23
        // because the low bits of a generator modulo 2^32 repeat after a few steps. From seed 1
        // the first value is 1103527590, which gives the byte 0xC6.
        uint32_t noise = 1;
        for (uint8_t& byte : s.pixels) {
            noise = noise * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(noise >> 16);
        }
        entry.path = source.File("large.tim");
        WriteFileBytes(entry.path, MakeTim(s));
        // ASSERT_TRUE cannot be used in a constructor, as it returns from the function. Throwing
        // ends the test before a writer gets an entry that holds no image.
        if (!entry.LoadFromFile())
            throw std::runtime_error("the large test image does not load");
        entry.ownsBuffers = 1;
    }
};

struct CWriter {
    const char* name;
    const char* extension;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*write)(CTimEntry&, const std::string&, std::string*);
};

// FolderWithoutWritePermissionGetsNothing takes kWriters[0] to write over old.tim, so the TIM
// writer has to stay first.
const CWriter kWriters[] = {
    {"WriteTim", ".tim", [](CTimEntry& e, const std::string& p, std::string* r) { return e.WriteTim(p, r); }},
    {"WriteBmp", ".bmp", [](CTimEntry& e, const std::string& p, std::string* r) { return e.WriteBmp(p, r); }},
    {"WritePng", ".png", [](CTimEntry& e, const std::string& p, std::string* r) { return e.WritePng(p, r); }},
};

// Writes with `w` and gives the reason of its failure, or "written" when it did not fail.
std::string FailureReason(const CWriter& w, CTimEntry& entry, const std::string& target) {
    // Success gives a word that differs from the expected reasons, so one comparison checks both
    // that the write failed and why. A failure that leaves the reason empty does not match either.
    std::string reason;
    return w.write(entry, target, &reason) ? "written" : reason;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    // A directory iterator gives names in no particular order; sorted lists can be compared with
    // each other and with literals, which must be in order too.
    std::sort(names.begin(), names.end());
    return names;
}

// Far shorter than the images of CLargeEntry and of one repeated byte, so a target that was
// emptied, cut or partly overwritten compares unequal.
const std::vector<uint8_t> kOldContent(1000, 0x5A);

} // namespace

TEST(WriteFault, FullDiskKeepsTheOldFileOrCreatesNone) {
    for (const CWriter& w : kWriters) {
        for (bool targetExists : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (targetExists ? " over an old file" : " to a new file"));
            // Made anew in each round, so nothing one writer leaves takes space from the next. The
            // source image lies in the entry's own CTempDir, so only the target and what the
            // writer creates beside it need room here.
            CSmallFilesystem disk(16);
            if (!disk.Available())
                GTEST_SKIP() << "cannot mount a small filesystem here";
            CLargeEntry large;
            const std::string target = disk.File(std::string("out") + w.extension);
            if (targetExists)
                WriteFileBytes(target, kOldContent);
            // Both snapshots are taken after the old file is in place and right before the write,
            // so a difference can only come from the writer.
            const auto before = EntryState(large.entry);
            const auto namesBefore = FolderNames(disk.Path());

            EXPECT_EQ(FailureReason(w, large.entry, target), std::strerror(ENOSPC));
            EXPECT_EQ(EntryState(large.entry), before);
            EXPECT_EQ(FolderNames(disk.Path()), namesBefore) << "no partial or temporary file is left";
            // Without an old file, the comparison of names above already shows that no target was
            // created.
            if (targetExists) {
                EXPECT_EQ(ReadFileBytes(target), kOldContent);
            }
        }
    }
}

TEST(WriteFault, SmallFileFitsOnTheSmallDisk) {
    // The same filesystem takes a file that fits, complete: the failures above come from space.
    CSmallFilesystem disk(16);
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    CTempDir source;
    CTimEntry entry;
    entry.path = source.File("small.tim");
    WriteFileBytes(entry.path, MakeTim(CTimRecipe{}));
    ASSERT_TRUE(entry.LoadFromFile());
    entry.ownsBuffers = 1;
    const std::string target = disk.File("out.tim");
    // With an old file in place, success means replacing its content, not only creating a name.
    WriteFileBytes(target, kOldContent);
    ASSERT_TRUE(entry.WriteTim(target));
    // A TIM loaded and written without a change has to give the same bytes again, so a short or
    // altered write would show here.
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(entry.path));
    EXPECT_EQ(FolderNames(disk.Path()), std::vector<std::string>{"out.tim"});
}

TEST(WriteFault, ReadOnlyFilesystemStopsEveryoneAndKeepsTheOldFile) {
    CSmallFilesystem disk(256);
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    // The old files have to exist before MakeReadOnly, since nothing can be created on the disk
    // afterwards.
    for (const CWriter& w : kWriters)
        WriteFileBytes(disk.File(std::string("old") + w.extension), kOldContent);
    ASSERT_TRUE(disk.MakeReadOnly());
    CLargeEntry large;
    const auto before = EntryState(large.entry);
    for (const CWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        // Replacing and creating must fail alike: EROFS comes from the mount and not from
        // permission bits, so this holds for root as well.
        EXPECT_EQ(FailureReason(w, large.entry, disk.File(std::string("old") + w.extension)),
                  std::strerror(EROFS));
        EXPECT_EQ(FailureReason(w, large.entry, disk.File(std::string("new") + w.extension)),
                  std::strerror(EROFS));
        EXPECT_EQ(ReadFileBytes(disk.File(std::string("old") + w.extension)), kOldContent);
    }
    EXPECT_EQ(EntryState(large.entry), before);
    EXPECT_EQ(FolderNames(disk.Path()), (std::vector<std::string>{"old.bmp", "old.png", "old.tim"}));
}

TEST(WriteFault, FolderWithoutWritePermissionGetsNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; the read-only filesystem test covers this for root";
    CTempDir folder;
    CLargeEntry large;
    WriteFileBytes(folder.File("old.tim"), kOldContent);
    // Mode 0555 still lets the folder be listed and its files be read, which the checks below
    // need, but no name in it can be created, renamed or removed.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const auto before = EntryState(large.entry);
    for (const CWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(FailureReason(w, large.entry, folder.File(std::string("new") + w.extension)),
                  std::strerror(EACCES));
    }
    // The mode of old.tim was not touched, so the refusal comes from the folder: a complete new
    // file cannot be put in place without creating a name there.
    EXPECT_EQ(FailureReason(kWriters[0], large.entry, folder.File("old.tim")), std::strerror(EACCES));
    EXPECT_EQ(ReadFileBytes(folder.File("old.tim")), kOldContent);
    EXPECT_EQ(EntryState(large.entry), before);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"old.tim"});
}

TEST(WriteFault, ReadOnlyTargetIsLeftAsItWas) {
    CTempDir folder;
    CLargeEntry large;
    const auto before = EntryState(large.entry);
    for (const CWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string target = folder.File(std::string("locked") + w.extension);
        WriteFileBytes(target, kOldContent);
        // The folder stays writable, and a rename does not look at the mode of the file it
        // replaces. The refusal therefore needs a check of the target itself, which also has to
        // hold for root, whom permission bits do not stop.
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        EXPECT_EQ(FailureReason(w, large.entry, target), kReadOnlyFileReason) << "refused even for root";
        EXPECT_EQ(ReadFileBytes(target), kOldContent);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    EXPECT_EQ(EntryState(large.entry), before);
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::vector<std::string>{"locked.bmp", "locked.png", "locked.tim"}));
}

TEST(WriteFault, ImageDeletedBetweenSaveAndReopenFailsCleanly) {
    CTempDir folder;
    CLargeEntry large;
    const auto before = EntryState(large.entry);
    for (const CWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string saved = folder.File(std::string("saved") + w.extension);
        // The write has to succeed first; otherwise the missing file below would prove nothing
        // about reopening.
        ASSERT_EQ(FailureReason(w, large.entry, saved), "written");
        ASSERT_TRUE(fs::remove(saved));

        // Has to exist before the load, so that a message shown during it would appear in ids.
        CRecordingMessageBox box;
        CTimEntry reopened;
        reopened.path = saved;
        std::string reason;
        EXPECT_FALSE(reopened.LoadFromFile(&reason));
        EXPECT_EQ(reason, std::strerror(ENOENT));
        EXPECT_TRUE(box.ids.empty()) << "the reader shows nothing; its caller decides";
        // The failed load must not leave half of an image behind: all three pointers are still
        // null.
        EXPECT_EQ(reopened.pDibBits, nullptr);
        EXPECT_EQ(reopened.pPixData, nullptr);
        EXPECT_EQ(reopened.pBmi, nullptr);
    }
    // The writes in this test succeed, so this also shows that a successful export leaves the
    // entry unchanged.
    EXPECT_EQ(EntryState(large.entry), before);
}
