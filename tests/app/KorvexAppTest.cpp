/*
 * Runs the application object in-process over a fake session and checks what starting and exiting
 * do to the working directory, the stored settings, the window, the recent list and the installed
 * services. The fixture's Start builds the arguments, constructs the application with a factory
 * for the fake session and calls InitInstance; a test then acts on the frame or the session and
 * calls ExitInstance itself where stored values matter. Tests about a next run destroy the first
 * application before calling Start again over the same settings folder. One test outside the
 * fixture launches the built program as a separate process and judges its exit code and output.
 */
#include "KorvexApp.h"
#include "AppTestSupport.h"
#include "MainFrame.h"
#include "ProcessRunner.h"
#include "ResourceIds.h"
#include "Version.h"

#include <QAction>
#include <QScreen>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test runs one whole program: the application object over a scripted session, in a
// settings folder of its own, from a working directory it restores afterwards.
class KorvexAppTest : public ::testing::Test {
protected:
    KorvexAppTest() : m_startDir(std::filesystem::current_path()) {}
    // The destructor body runs before the members are destroyed, so the process has left m_work
    // before that folder's object goes.
    ~KorvexAppTest() override { std::filesystem::current_path(m_startDir); }

    // Runs the program's start and, unless `keep`, its end; returns what InitInstance said.
    std::unique_ptr<CKorvexApp> Start(std::vector<std::string> arguments = {}) {
        // The fixture owns the arguments so that what Count and Values return outlives this call,
        // as the returned application does.
        m_arguments = std::make_unique<CArguments>(std::move(arguments));
        // The factory copies m_openResult at the moment it runs, so a test must set the flag
        // before Start. It keeps a plain pointer to the session and gives the ownership away.
        auto app = std::make_unique<CKorvexApp>(m_arguments->Count(), m_arguments->Values(), [this] {
            auto session = std::make_unique<CFakeSession>();
            session->openResult = m_openResult;
            m_session = session.get();
            return session;
        });
        // The result goes into a member because the application is returned even after a failed
        // start, which lets a test look at its hidden frame.
        m_started = app->InitInstance();
        return app;
    }

    static QString StoredDir() { return QSettings("Ulmaren", "korvex").value("System/Dir").toString(); }
    // The temporary QSettings writes its pending change when it is destroyed at the end of the
    // statement, so a following Start finds the value.
    static void StoreDir(const std::string& dir) {
        QSettings("Ulmaren", "korvex").setValue("System/Dir", QString::fromStdString(dir));
    }

    CTempSettings m_settings;
    CTempDir m_work;
    std::filesystem::path m_startDir;
    std::unique_ptr<CArguments> m_arguments;
    // Borrowed from the application: it dangles once that is destroyed, and the next Start
    // replaces it.
    CFakeSession* m_session = nullptr;
    bool m_openResult = true;
    bool m_started = false;
};

TEST_F(KorvexAppTest, FirstRunStaysInTheStartDirectoryAndStoresItAtExit) {
    // Nothing is stored yet, so the start has no directory to change to and must leave this one
    // alone.
    std::filesystem::current_path(m_work.Path());
    auto app = Start();
    ASSERT_TRUE(m_started);
    EXPECT_EQ(std::filesystem::current_path(), m_work.Path());
    EXPECT_EQ(m_session->newCount, 1);
    EXPECT_TRUE(app->MainFrame()->isVisible());
    app->ExitInstance(0);
    EXPECT_EQ(StoredDir().toStdString(), m_work.Path().string());
}

TEST_F(KorvexAppTest, StoredDirectoryBecomesTheWorkingDirectory) {
    std::filesystem::create_directory(m_work.Path() / "last");
    StoreDir((m_work.Path() / "last").string());
    auto app = Start();
    EXPECT_EQ(std::filesystem::current_path(), m_work.Path() / "last");
}

TEST_F(KorvexAppTest, EmptyOrRemovedDirectoryIsIgnoredAndOverwrittenAtExit) {
    // One empty value and one folder that was not created. The exit in the first turn stores
    // m_work, so each turn sets both the working directory and the stored value again.
    for (const std::string& stored : {std::string(), (m_work.Path() / "gone").string()}) {
        std::filesystem::current_path(m_work.Path());
        StoreDir(stored);
        auto app = Start();
        ASSERT_TRUE(m_started);
        EXPECT_EQ(std::filesystem::current_path(), m_work.Path()) << stored;
        app->ExitInstance(0);
        EXPECT_EQ(StoredDir().toStdString(), m_work.Path().string());
    }
}

TEST_F(KorvexAppTest, DirectoryThenCurrentIsStoredAtExit) {
    auto app = Start();
    std::filesystem::create_directory(m_work.Path() / "picked");
    // The directory changes after the start, so the value stored must be read at exit. The 3 shows
    // that ExitInstance hands its argument back.
    std::filesystem::current_path(m_work.Path() / "picked");
    EXPECT_EQ(app->ExitInstance(3), 3);
    EXPECT_EQ(StoredDir().toStdString(), (m_work.Path() / "picked").string());
}

TEST_F(KorvexAppTest, DirectoryThatCannotBeTakenAtExitLeavesTheStoredOne) {
    StoreDir("/kept/from/before");
    auto app = Start();
    std::filesystem::create_directory(m_work.Path() / "removed");
    std::filesystem::current_path(m_work.Path() / "removed");
    // On POSIX systems a process may remove its own working directory; asking for the current path
    // then fails, and the exit has no value to store.
    std::filesystem::remove(m_work.Path() / "removed");
    app->ExitInstance(0);
    EXPECT_EQ(StoredDir(), "/kept/from/before");
}

TEST_F(KorvexAppTest, ProjectOnTheCommandLineIsOpenedInsteadOfANewOne) {
    auto app = Start({"/projects/demo.kpj"});
    ASSERT_TRUE(m_started);
    EXPECT_EQ(m_session->opened, (std::vector<std::string>{"/projects/demo.kpj"}));
    EXPECT_EQ(m_session->newCount, 0);
    EXPECT_EQ(ShownCaption(*app->MainFrame()), "demo.kpj - Korvex");
    EXPECT_EQ(app->RecentFiles().Files(), (std::vector<std::string>{"/projects/demo.kpj"}));
}

TEST_F(KorvexAppTest, ProjectThatDoesNotOpenEndsTheStart) {
    // Set before Start, because the factory copies it into the session there.
    m_openResult = false;
    auto app = Start({"/projects/broken.kpj"});
    EXPECT_FALSE(m_started);
    EXPECT_FALSE(app->MainFrame()->isVisible());
}

// The real program: help and version come before any window, indeed before the display is
// looked for (a platform that does not exist would end the program otherwise).
TEST(KorvexCommandLine, HelpAndVersionNeedNoDisplayAndBadUsageEndsWithCode2) {
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=no-such-platform",
                                                "DISPLAY=", "WAYLAND_DISPLAY="};
    const CProcessResult help = RunProgram(KORVEX_GUI_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // rfind with position 0 can match only at the very beginning, so this tests that the output
    // starts with the text.
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("project"), std::string::npos) << help.out;

    for (const char* option : {"--version", "-v"}) {
        const CProcessResult version = RunProgram(KORVEX_GUI_PATH, {option}, noDisplay);
        EXPECT_EQ(version.exitCode, 0) << version.err;
        // The whole output is compared, so one extra line on standard output would fail the test.
        EXPECT_EQ(version.out, "korvex " + VersionText() + "\n");
    }

    const struct {
        std::vector<std::string> args;
        const char* message;
    } usage[] = {
        {{"--bogus"}, "korvex: Unknown option 'bogus' (see 'korvex --help')\n"},
        {{"a.kpj", "b.kpj"}, "korvex: Only one project can be opened (see 'korvex --help')\n"},
    };
    // The message is searched for within standard error, which leaves room for other lines there,
    // while standard output must stay empty.
    for (const auto& c : usage) {
        const CProcessResult result = RunProgram(KORVEX_GUI_PATH, c.args, {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(KorvexAppTest, RecentListKeepsTheLastFourAndComesBackNextRun) {
    {
        auto app = Start();
        // One answer per Open, set after Start because the session does not exist earlier. Five
        // projects go through a list of four, so a.kpj, the oldest, falls out.
        m_session->chooserAnswers = {"/p/a.kpj", "/p/b.kpj", "/p/c.kpj", "/p/d.kpj", "/p/e.kpj"};
        for (int i = 0; i < 5; ++i)
            app->MainFrame()->ExecuteCommand(ID_FILE_OPEN);
        EXPECT_EQ(app->RecentFiles().Files(),
                  (std::vector<std::string>{"/p/e.kpj", "/p/d.kpj", "/p/c.kpj", "/p/b.kpj"}));
        app->ExitInstance(0);
    }
    // The block above has destroyed the first application by now; Qt allows one application object
    // at a time.
    auto app = Start();
    EXPECT_EQ(app->RecentFiles().Files(),
              (std::vector<std::string>{"/p/e.kpj", "/p/d.kpj", "/p/c.kpj", "/p/b.kpj"}));
    CMainFrame& frame = *app->MainFrame();
    // Offset 3 is the fourth entry, so its mnemonic is &4 and its path b.kpj, the oldest one kept.
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1 + 3)->text(), "&4 /p/b.kpj");
    EXPECT_TRUE(frame.CommandAction(ID_FILE_MRU_FILE1 + 3)->isEnabled());

    // Offset 2 holds c.kpj; reopening it moves it to the front.
    frame.CommandAction(ID_FILE_MRU_FILE1 + 2)->trigger();
    EXPECT_EQ(m_session->opened.back(), "/p/c.kpj");
    EXPECT_EQ(app->RecentFiles().Files().front(), "/p/c.kpj");
}

TEST_F(KorvexAppTest, EmptyRecentListShowsTheGrayedBlankItem) {
    auto app = Start();
    QAction* placeholder = app->MainFrame()->CommandAction(ID_FILE_MRU_FILE1);
    EXPECT_EQ(placeholder->text(), "       ");
    EXPECT_FALSE(placeholder->isEnabled());
}

TEST_F(KorvexAppTest, RecentProjectThatIsGoneLeavesTheList) {
    const std::string kept = m_work.File("kept.kpj");
    WriteFileBytes(kept, {0x10, 0, 0, 0, 0, 0, 0, 0});
    QSettings settings("Ulmaren", "korvex");
    settings.setValue("Recent File List/File1", "/nowhere/gone.kpj");
    settings.setValue("Recent File List/File2", QString::fromStdString(kept));
    settings.sync();
    // Both opens below fail, so whether the file exists is the one thing that decides which entry
    // leaves.
    m_openResult = false;
    auto app = Start();
    // The second item goes first: removing gone.kpj would move the kept project up to the first
    // slot.
    app->MainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 1); // exists, but declined: stays
    app->MainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(app->RecentFiles().Files(), (std::vector<std::string>{kept}));
}

TEST_F(KorvexAppTest, FileCommandsReachTheSession) {
    auto app = Start();
    CMainFrame& frame = *app->MainFrame();
    frame.ExecuteCommand(ID_FILE_NEW);
    frame.ExecuteCommand(ID_FILE_OPEN);
    // One new project comes from the start itself and one from the command.
    EXPECT_EQ(m_session->newCount, 2);
    EXPECT_EQ(m_session->openChooserCount, 1);
}

TEST_F(KorvexAppTest, ExitAsksTheSaveQuestionAndCancelKeepsTheWindow) {
    auto app = Start();
    CMainFrame& frame = *app->MainFrame();
    m_session->saveModifiedResult = false;
    frame.ExecuteCommand(ID_APP_EXIT);
    EXPECT_EQ(m_session->saveModifiedCount, 1);
    EXPECT_TRUE(frame.isVisible());
    m_session->saveModifiedResult = true;
    frame.ExecuteCommand(ID_APP_EXIT);
    EXPECT_EQ(m_session->saveModifiedCount, 2);
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(KorvexAppTest, InstallsTheQtServicesForTheRun) {
    {
        // The block ends the application's life, and the casts after it show that its services are
        // no longer the current ones.
        auto app = Start();
        EXPECT_NE(dynamic_cast<CQtEntryDialogs*>(&CurrentEntryDialogs()), nullptr);
        EXPECT_NE(dynamic_cast<CQtArrangeDialog*>(&CurrentArrangeDialog()), nullptr);
        EXPECT_NE(dynamic_cast<CQtUserServices*>(&CurrentUserServices()), nullptr);
        EXPECT_NE(dynamic_cast<CQtMessageBox*>(&CurrentMessageBox()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<CQtEntryDialogs*>(&CurrentEntryDialogs()), nullptr);
    EXPECT_EQ(dynamic_cast<CQtArrangeDialog*>(&CurrentArrangeDialog()), nullptr);
    EXPECT_EQ(dynamic_cast<CQtMessageBox*>(&CurrentMessageBox()), nullptr);
}

// The offscreen platform has one screen.
QRect ScreenArea() {
    // The primary screen belongs to the running QGuiApplication, so this is called after Start.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(KorvexAppTest, FirstStartIsCentredAtThePreferredSizeAsFarAsTheScreenAllows) {
    auto app = Start();
    ASSERT_TRUE(m_started);
    const CMainFrame& frame = *app->MainFrame();
    const QRect placed = frame.geometry();
    const QSize preferred = frame.PreferredSize();
    EXPECT_TRUE(ScreenArea().contains(frame.frameGeometry())) << "frame and title bar on the screen";
    // Smaller than preferred only where the screen (less room for the frame) is.
    for (const auto& [side, wanted, room] :
         {std::tuple{"width", preferred.width(), ScreenArea().width()},
          std::tuple{"height", preferred.height(), ScreenArea().height()}}) {
        const int actual = std::string(side) == "width" ? placed.width() : placed.height();
        EXPECT_LE(actual, wanted) << side;
        // The 64 pixels are the allowance for the frame: with 1000 wanted and 800 of room,
        // anything from 736 upwards passes.
        EXPECT_GE(actual, std::min(wanted, room - 64)) << side;
    }
    // Integer centres can differ by one when the widths are odd and even.
    EXPECT_LE(std::abs(placed.center().x() - ScreenArea().center().x()), 1);
}

TEST_F(KorvexAppTest, PlaceMaximisedStateAndSplitterComeBackNextRun) {
    QRect place;
    {
        auto app = Start();
        place = QRect(ScreenArea().x() + 40, ScreenArea().y() + 60, 500, 400);
        CMainFrame& frame = *app->MainFrame();
        frame.setGeometry(place);
        frame.Splitter()->setSizes({70, 200});
        // Lets the event loop deliver the move and resize before the exit reads them.
        QTest::qWait(20);
        app->ExitInstance(0);
    }
    QSettings stored("Ulmaren", "korvex");
    EXPECT_EQ(stored.value("Window/Width").toInt(), 500);
    EXPECT_EQ(stored.value("Window/Maximized").toBool(), false);
    {
        auto app = Start();
        const CMainFrame& frame = *app->MainFrame();
        EXPECT_EQ(frame.geometry(), place);
        EXPECT_EQ(frame.Splitter()->sizes().value(0), 70);
        EXPECT_FALSE(frame.isMaximized());
        // The second run ends maximised without touching the normal place, so the third can check
        // that both states were stored side by side.
        app->MainFrame()->showMaximized();
        QTest::qWait(20);
        app->ExitInstance(0);
    }
    auto app = Start();
    const CMainFrame& frame = *app->MainFrame();
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_EQ(frame.normalGeometry(), place) << "the place to go back to";
    EXPECT_EQ(frame.Splitter()->sizes().value(0), 70);
}

TEST_F(KorvexAppTest, PlaceOnAScreenThatIsGoneComesBackOnTheScreen) {
    QSettings stored("Ulmaren", "korvex");
    // The position lies far off the screen while the size fits, so the start must move the window
    // and keep its size.
    for (const auto& [key, value] : std::vector<std::pair<QString, int>>{
             {"X", 5000}, {"Y", -3000}, {"Width", 500}, {"Height", 400}, {"Splitter", 90}})
        stored.setValue("Window/" + key, value);
    stored.sync();
    auto app = Start();
    const CMainFrame& frame = *app->MainFrame();
    EXPECT_EQ(frame.size(), QSize(500, 400));
    EXPECT_TRUE(ScreenArea().contains(frame.frameGeometry()));
}

TEST_F(KorvexAppTest, StartThatFailedStoresNoPlace) {
    m_openResult = false;
    auto app = Start({"/projects/broken.kpj"});
    // The exit runs after a failed start too, and the place of a window that was not shown must
    // not reach the settings.
    app->ExitInstance(1);
    EXPECT_FALSE(QSettings("Ulmaren", "korvex").contains("Window/Width"));
}

TEST_F(KorvexAppTest, SettingsGoBelowTheMakerAndApplicationName) {
    auto app = Start();
    EXPECT_EQ(QCoreApplication::organizationName(), "Ulmaren");
    EXPECT_EQ(QCoreApplication::applicationName(), "korvex");
    app->ExitInstance(0);
    // On Unix the native QSettings format is a .conf file named after the application, in a folder
    // named after the organisation.
    EXPECT_TRUE(std::filesystem::exists(m_settings.Path() + "/Ulmaren/korvex.conf"));
}

} // namespace
