#include "FileHandle.h"
#include "AtomicFile.h"
#include "AtomicFileBatch.h"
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

// A program ended by a signal in the middle of a write leaves the target as it was and no
// temporary beside it; it still ends by that signal.
TEST(AtomicFile, EndingSignalsRemoveTheTemporary) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        CTempDir dir;
        const std::string target = dir.File("t.bin");
        WriteFileBytes(target, {9});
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
    fs::create_hard_link(target, other);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("\1\2", 2));
    ASSERT_TRUE(file.Commit()) << file.Error();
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
    const std::vector<uint8_t> old(6000, 7);
    WriteFileBytes(target, old);
    fs::create_hard_link(target, disk.File("other-name.bin"));
    const std::vector<char> content(8000, 1);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write(content.data(), content.size()));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), std::strerror(ENOSPC));
    EXPECT_EQ(ReadFileBytes(disk.File("other-name.bin")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), fs::directory_iterator()), 2);
}

namespace {

size_t FilesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Three targets a, b, c holding {1}, {2}, {3}; `spoil` makes b's write fail at the named step.
struct CBatchCase {
    const char* name;
    void (*spoil)(const std::string& b);
    bool failsBeforeCommit; // Open or Write fails, so the writer already knew
    std::string reason;
};

} // namespace

// A batch where the middle file fails, before or during the commit: all or nothing leaves every
// target as it was, each on its own puts the others in place; no temporary stays either way,
// and the failure names the file and the cause.
TEST(AtomicFileBatch, AFailureInTheMiddleReplacesNothingOrOnlyTheOthers) {
    const CBatchCase cases[] = {
        {"read-only target", [](const std::string& b) { ::chmod(b.c_str(), 0444); }, true,
         kReadOnlyFileReason},
        {"target became a folder before the rename",
         [](const std::string& b) {
             fs::remove(b);
             fs::create_directory(b);
             WriteFileBytes(b + "/inside", {0});
         },
         false, std::strerror(EISDIR)},
    };
    for (const CBatchCase& c : cases) {
        for (const auto mode :
             {CAtomicFileBatch::EMode::AllOrNothing, CAtomicFileBatch::EMode::EachOnItsOwn}) {
            const bool all = mode == CAtomicFileBatch::EMode::AllOrNothing;
            SCOPED_TRACE(std::string(c.name) + (all ? ", all or nothing" : ", each on its own"));
            CTempDir dir;
            const std::string names[] = {dir.File("a"), dir.File("b"), dir.File("c")};
            for (uint8_t i = 0; i < 3; ++i)
                WriteFileBytes(names[i], {static_cast<uint8_t>(i + 1)});
            if (c.failsBeforeCommit)
                c.spoil(names[1]);
            CAtomicFileBatch batch;
            for (uint8_t i = 0; i < 3; ++i) {
                CAtomicFile& file = batch.Add();
                const uint8_t content[] = {static_cast<uint8_t>(i + 10)};
                const bool written = file.Open(names[i]) && file.Write(content, 1) && file.Finish();
                EXPECT_EQ(written, !(i == 1 && c.failsBeforeCommit));
            }
            if (!c.failsBeforeCommit)
                c.spoil(names[1]);
            EXPECT_FALSE(batch.Commit(mode));
            EXPECT_EQ(batch.FailedPath(), names[1]);
            EXPECT_EQ(batch.Error(), c.reason);
            if (!c.failsBeforeCommit) {
                ASSERT_EQ(batch.CommitFailures().size(), 1u);
                EXPECT_EQ(batch.CommitFailures()[0].path, names[1]);
            } else {
                EXPECT_TRUE(batch.CommitFailures().empty()) << "the writer was told already";
            }
            EXPECT_EQ(ReadFileBytes(names[0]), (std::vector<uint8_t>{static_cast<uint8_t>(all ? 1 : 10)}));
            EXPECT_EQ(ReadFileBytes(names[2]), (std::vector<uint8_t>{static_cast<uint8_t>(all ? 3 : 12)}));
            EXPECT_EQ(batch.Member(0).Committed(), !all);
            EXPECT_FALSE(batch.Member(1).Committed());
            EXPECT_EQ(FilesIn(dir.Path()), 3u) << "no temporary is left";
        }
    }
}

// What a single file keeps, a batch member keeps: the mode, the owner where allowed, every name
// of a file with several, a link; and a new file comes into being.
TEST(AtomicFileBatch, MembersKeepWhatALoneFileKeeps) {
    CTempDir dir;
    const std::string plain = dir.File("plain");
    const std::string linked = dir.File("linked");
    const std::string real = dir.File("real");
    const std::string symlink = dir.File("symlink");
    WriteFileBytes(plain, {1});
    ::chmod(plain.c_str(), 0640);
    WriteFileBytes(linked, {2, 2, 2});
    fs::create_hard_link(linked, dir.File("other-name"));
    WriteFileBytes(real, {3});
    fs::create_symlink(real, symlink);
    CAtomicFileBatch batch;
    for (const std::string& target : {plain, linked, symlink, dir.File("new")}) {
        CAtomicFile& file = batch.Add();
        ASSERT_TRUE(file.Open(target) && file.Write("\7", 1) && file.Finish()) << target;
    }
    ASSERT_TRUE(batch.Commit(CAtomicFileBatch::EMode::AllOrNothing)) << batch.Error();
    for (const std::string& name : {plain, linked, dir.File("other-name"), real, dir.File("new")})
        EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{7})) << name;
    EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::hard_link_count(linked), 2u);
    EXPECT_TRUE(fs::is_symlink(symlink));
    EXPECT_EQ(FilesIn(dir.Path()), 6u) << "no temporary is left";
}

// A signal ending the program while a batch of far more files than the signal table once held
// is written removes every temporary and leaves every target as it was.
TEST(AtomicFileBatch, EndingSignalsRemoveEveryTemporary) {
    CTempDir dir;
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i)
        WriteFileBytes(dir.File("t" + std::to_string(i)), {9});
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, SIG_DFL);
            CAtomicFileBatch batch;
            for (int i = 0; i < kFiles; ++i) {
                CAtomicFile& file = batch.Add();
                if (!file.Open(dir.File("t" + std::to_string(i))) || !file.Write("\1", 1))
                    std::_Exit(1);
            }
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(FilesIn(dir.Path()), static_cast<size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(ReadFileBytes(dir.File("t" + std::to_string(i))), (std::vector<uint8_t>{9})) << i;
}
