#include "InotifyWatcher.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Two files in one folder and one in another, watched; what a change reports is gathered
// by draining the descriptor as the event loop would.
class InotifyWatcherTest : public ::testing::Test {
protected:
    InotifyWatcherTest() {
        fs::create_directory(m_dir.Path() / "sub");
        for (const std::string& file : {m_a, m_b, m_c})
            WriteFileBytes(file, {1, 2, 3});
        for (const std::string& file : {m_a, m_b, m_c})
            m_watcher.Watch(file);
    }

    // What the events of the last changes report: waits for the first event, then drains
    // until the system has nothing more to say. Empty when nothing came within `wait`.
    std::set<std::string> Reports(int wait = 2000) {
        m_reported.clear();
        pollfd ready{m_watcher.Descriptor(), POLLIN, 0};
        for (int timeout = wait; ::poll(&ready, 1, timeout) > 0; timeout = 100)
            m_watcher.Drain();
        return m_reported;
    }
    static void WriteInPlace(const std::string& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
    }

    CTempDir m_dir;
    const std::string m_a = m_dir.File("a.tim"), m_b = m_dir.File("b.tim"), m_c = m_dir.File("sub/c.tim");
    std::set<std::string> m_reported;
    CInotifyWatcher m_watcher{[this](const std::string& file) { m_reported.insert(file); }};
};

// Every way an editor or a user changes a file is reported, for that file alone.
TEST_F(InotifyWatcherTest, EachChangeReportsTheFileItConcerns) {
    ASSERT_GE(m_watcher.Descriptor(), 0);
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } changes[] = {
        {"written in place, truncated first", WriteInPlace},
        {"replaced by a rename",
         [](const std::string& file) {
             WriteFileBytes(file + ".new", {4, 5});
             fs::rename(file + ".new", file);
         }},
        {"its times changed",
         [](const std::string& file) { ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0); }},
        {"deleted", [](const std::string& file) { fs::remove(file); }},
        {"created again", [](const std::string& file) { WriteFileBytes(file, {6}); }},
        {"renamed away", [](const std::string& file) { fs::rename(file, file + ".old"); }},
        {"renamed back", [](const std::string& file) { fs::rename(file + ".old", file); }},
        {"turned into a folder",
         [](const std::string& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change(m_a);
        EXPECT_EQ(Reports(), std::set<std::string>{m_a});
    }
    WriteInPlace(m_c);
    EXPECT_EQ(Reports(), std::set<std::string>{m_c});
}

TEST_F(InotifyWatcherTest, AFileNoLongerWatchedIsNotReported) {
    m_watcher.Unwatch(m_a);
    WriteInPlace(m_a);
    WriteInPlace(m_b);
    EXPECT_EQ(Reports(), std::set<std::string>{m_b}) << "the folder stays watched for b";

    m_watcher.Unwatch(m_b);
    WriteInPlace(m_b);
    EXPECT_TRUE(Reports(300).empty());

    m_watcher.Watch(m_a);
    WriteInPlace(m_a);
    EXPECT_EQ(Reports(), std::set<std::string>{m_a}) << "the folder is watched again";
}

// A folder taken away takes its files with it; once it is made again, Rewatch watches it and
// reports what it holds.
TEST_F(InotifyWatcherTest, AFolderDeletedReportsItsFilesAndIsWatchedAgainWhenBack) {
    fs::remove_all(m_dir.Path() / "sub");
    EXPECT_EQ(Reports(), std::set<std::string>{m_c});
    m_reported.clear();
    m_watcher.Rewatch();
    EXPECT_TRUE(m_reported.empty()) << "not back yet";

    fs::create_directory(m_dir.Path() / "sub");
    WriteFileBytes(m_c, {7});
    m_watcher.Rewatch();
    EXPECT_EQ(m_reported, std::set<std::string>{m_c});
    WriteInPlace(m_c);
    EXPECT_EQ(Reports(), std::set<std::string>{m_c});
}

// One folder reached through a link is one watch of the system's with two names.
TEST_F(InotifyWatcherTest, TwoPathsOfOneFolderReportEachTheirOwnFiles) {
    fs::create_directory_symlink(m_dir.Path(), m_dir.Path() / "alias");
    const std::string b = m_dir.File("alias/b.tim");
    m_watcher.Unwatch(m_b);
    m_watcher.Watch(b);
    WriteInPlace(m_a);
    EXPECT_EQ(Reports(), std::set<std::string>{m_a});
    WriteInPlace(m_b);
    EXPECT_EQ(Reports(), std::set<std::string>{b});

    m_watcher.Unwatch(m_a);
    WriteInPlace(m_b);
    EXPECT_EQ(Reports(), std::set<std::string>{b}) << "the watch stays for the other name";
}

// When the system's queue runs over, which events were lost is unknown: every file may have
// changed.
TEST_F(InotifyWatcherTest, EventsLostToAFullQueueReportEveryFile) {
    size_t limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit == 0 || limit > 1'000'000)
        GTEST_SKIP() << "the queue's length is not known or too long to fill";
    const int a = ::open(m_a.c_str(), O_WRONLY | O_APPEND);
    const int b = ::open(m_b.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Writes to the two files in turn: the system merges only a repeat of the last event.
    for (size_t i = 0; i <= limit / 2 + 1; ++i) {
        ASSERT_EQ(::write(a, "x", 1), 1);
        ASSERT_EQ(::write(b, "x", 1), 1);
    }
    ::close(a);
    ::close(b);
    EXPECT_EQ(Reports(), (std::set<std::string>{m_a, m_b, m_c}));
}

} // namespace
