#include "QtFileWatcher.h"
#include "SystemFileWatcher.h"
#include "TestSupport.h"
#include "WaitWithin.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

int g_argc = 1;
char g_name[] = "korvex";
char* g_argv[] = {g_name, nullptr};

// Long enough for the system's notice on a busy machine.
constexpr int kWaitMs = 3000;

using FMakeWatcher = std::unique_ptr<IFileWatcher> (*)(IFileWatcher::FChanged);

std::unique_ptr<IFileWatcher> MakeToolkitWatcher(IFileWatcher::FChanged changed) {
    return std::make_unique<CQtFileWatcher>(std::move(changed));
}

// Each of the watchers a build may use, reporting from the event loop.
class FileWatcherTest : public ::testing::TestWithParam<FMakeWatcher> {
protected:
    QApplication m_app{g_argc, g_argv};
    CTempDir m_dir;
    std::set<std::string> m_reported;
    std::unique_ptr<IFileWatcher> m_watcher =
        GetParam()([this](const std::string& file) { m_reported.insert(file); });
};

// An editor's saves in turn, then the file deleted, back, and a folder in its place: each is
// reported, a write in place after a rename too.
TEST_P(FileWatcherTest, EveryChangeOfAFileIsReported) {
    const std::string a = m_dir.File("a.tim");
    WriteFileBytes(a, {1});
    WriteFileBytes(m_dir.File("b.tim"), {1});
    m_watcher->Watch(a);
    m_watcher->Watch(m_dir.File("b.tim"));
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"written in place", [&] { WriteFileBytes(a, {2}); }},
        {"replaced by a rename",
         [&] {
             WriteFileBytes(a + ".new", {3});
             fs::rename(a + ".new", a);
         }},
        {"written in place after the rename", [&] { WriteFileBytes(a, {4}); }},
        {"deleted", [&] { fs::remove(a); }},
        {"created again", [&] { WriteFileBytes(a, {5}); }},
        {"written in place once back", [&] { WriteFileBytes(a, {6}); }},
        {"turned into a folder",
         [&] {
             fs::remove(a);
             fs::create_directory(a);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // Whatever the last change still has to say is heard before the next one.
        QTest::qWait(100);
        m_reported.clear();
        change.change();
        ASSERT_WITHIN(kWaitMs, m_reported.count(a));
    }
}

TEST_P(FileWatcherTest, AFolderMadeAgainIsWatchedFromTheNextRewatch) {
    fs::create_directory(m_dir.Path() / "sub");
    const std::string c = m_dir.File("sub/c.tim");
    WriteFileBytes(c, {1});
    m_watcher->Watch(c);
    fs::remove_all(m_dir.Path() / "sub");
    ASSERT_WITHIN(kWaitMs, m_reported.count(c));

    QTest::qWait(100);
    fs::create_directory(m_dir.Path() / "sub");
    WriteFileBytes(c, {2});
    m_reported.clear();
    m_watcher->Rewatch();
    EXPECT_EQ(m_reported, std::set<std::string>{c}) << "what happened while it was away";
    m_reported.clear();
    WriteFileBytes(c, {3});
    ASSERT_WITHIN(kWaitMs, m_reported.count(c));
}

INSTANTIATE_TEST_SUITE_P(, FileWatcherTest, ::testing::Values(MakeSystemFileWatcher, MakeToolkitWatcher),
                         [](const ::testing::TestParamInfo<FMakeWatcher>& info) {
                             return info.param == MakeSystemFileWatcher ? "System" : "Toolkit";
                         });

} // namespace
