#include "AtomicFileBatch.h"
#include "FileHandle.h"
#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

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
