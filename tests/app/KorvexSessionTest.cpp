/*
 * Runs the whole program in one process and checks what a user would see after menu commands,
 * keys, mouse drags and file drops. Start builds the application and then lays scripted message
 * boxes and choosers over it; a test queues its answers before the command that will ask, and
 * afterwards reads back the recorded message ids, texts and chooser requests. Results are read
 * from the document, from the list and map panes, from the caption and from files in a temporary
 * directory. Part of the work is posted rather than done at once, so several checks come only
 * after the event loop has run. Settings and temporary files outlast TearDown, which lets one test
 * play two runs of the program.
 */
#include "KorvexSession.h"
#include "AppTestSupport.h"
#include "ArrangeDlg.h"
#include "DocFixtures.h"
#include "EntryPositionsChange.h"
#include "KorvexApp.h"
#include "KorvexView.h"
#include "LoopbackServer.h"
#include "MainFrame.h"
#include "MapPainter.h"
#include "NameListView.h"
#include "Overlap.h"
#include "ReferenceCut.h"
#include "ReferenceCutDialog.h"
#include "ReferenceFixtures.h"
#include "ReservedPresets.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "VramDump.h"
#include "VramRules.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The program over the real project document, with the choosers and message boxes scripted.
class KorvexSessionTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so it is noted before a test can change
    // it and put back in the destructor; otherwise one test's directory would carry over into the
    // next.
    KorvexSessionTest() : m_startDir(std::filesystem::current_path()) {}
    // The destructor body runs before the members are destroyed, so the process has already left
    // the temporary directory when m_dir goes.
    ~KorvexSessionTest() override { std::filesystem::current_path(m_startDir); }

    // Begins one run and returns what InitInstance returns, which is false when a project named in
    // the arguments cannot be opened. It may be called again after TearDown to play the next run:
    // m_settings and m_dir stay, so whatever the first run stored is there for the second.
    bool Start(std::vector<std::string> arguments = {}) {
        // Each test is a fresh run of the program, whose one list creates its columns.
        CNameListView::s_columnsCreated = 0;
        // Held in a member rather than a local, because the application is built from this storage
        // and the arguments have to live as long as it does.
        m_arguments = std::make_unique<CArguments>(std::move(arguments));
        // The factory hands the session to the application, which owns it, and keeps a plain
        // pointer so that Doc() can reach the document. The pointer is good only while m_app
        // lives, and it is set only once the application has called the factory.
        m_app = std::make_unique<CKorvexApp>(m_arguments->Count(), m_arguments->Values(), [this] {
            auto session = std::make_unique<CKorvexSession>();
            m_session = session.get();
            return session;
        });
        // Installed after the application's own, so these answer for the run.
        m_messages = std::make_unique<CRecordingMessageBox>();
        m_services = std::make_unique<CScriptedUserServices>();
        // The scripted services are in place before this call, so a message raised while the
        // command line is being handled is recorded too instead of opening a real box.
        return m_app->InitInstance();
    }
    // Frame and Doc follow m_app and m_session without a check, so neither may be called before
    // Start or between a TearDown and the next Start.
    CMainFrame& Frame() { return *m_app->MainFrame(); }
    CKorvexDoc& Doc() { return m_session->Document(); }
    // Whether an action is enabled is worked out by UpdateCommandUI, so it is refreshed first and
    // the answer fits the present document and selection. A check mark read right after this call
    // has been refreshed as well.
    bool Enabled(unsigned id) {
        Frame().UpdateCommandUI();
        return Frame().CommandAction(id)->isEnabled();
    }

    // A project file listing `paths`.
    std::string WriteProject(const std::string& name, const std::vector<std::string>& paths) {
        // Returns the full path, the form in which tests compare it with GetPathName and the
        // recent list. The listed paths are written as given and the files need not exist, which
        // the test of a moved folder uses.
        WriteFileBytes(m_dir.File(name), ProjectBytes(paths));
        return m_dir.File(name);
    }

    // Declared before the application so that they are destroyed after it. TearDown leaves both
    // alone, which is what makes a second Start in one test see the first run's settings and
    // files.
    CTempSettings m_settings;
    CTempDir m_dir;
    std::filesystem::path m_startDir;
    std::unique_ptr<CArguments> m_arguments;
    std::unique_ptr<CKorvexApp> m_app;
    std::unique_ptr<CRecordingMessageBox> m_messages;
    std::unique_ptr<CScriptedUserServices> m_services;
    // Not owned: the session belongs to m_app, and this pointer dangles once m_app has been reset
    // until the next Start sets it again.
    CKorvexSession* m_session = nullptr;

    // Takes things down in the reverse order of Start: the scripted services go while the
    // application they were laid over still exists. Two tests call this themselves to end their
    // first run. The test framework then calls it once more at the end, when it ends the second
    // run.
    void TearDown() override {
        m_services.reset();
        m_messages.reset();
        m_app.reset();
    }
};

TEST_F(KorvexSessionTest, StartsWithAnEmptyUntitledProject) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Doc().Entries().empty());
    // The title is taken from the document instead of being spelled out, because an unnamed
    // project's title comes from the string table.
    EXPECT_EQ(ShownCaption(Frame()), QString::fromStdString(Doc().GetTitle() + " - Korvex"));
    // Import, Save and zoom need no entry, so they work on an empty project. The items in the loop
    // below need entries or a selection and are off.
    EXPECT_TRUE(Enabled(ID_FILE_IMPORT));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_2));
    for (unsigned id :
         {ID_FILE_EXPORT, ID_FILE_EXPORT_ALL, ID_EDIT_PALETTE, ID_EDIT_DELETE_TIM, ID_EDIT_REPOSITION})
        EXPECT_FALSE(Enabled(id)) << id;
}

// Reads the four marks in rising order of zoom, so a mark's place in the result equals the map's
// ZoomIndex: index 3, for instance, goes with {false, false, false, true}. It does not call
// UpdateCommandUI, so the marks are seen as the command left them.
std::vector<bool> ZoomChecks(CMainFrame& frame) {
    std::vector<bool> checks;
    for (unsigned id : {ID_VIEW_ZOOM_HALF, ID_VIEW_ZOOM_1, ID_VIEW_ZOOM_2, ID_VIEW_ZOOM_4})
        checks.push_back(frame.CommandAction(id)->isChecked());
    return checks;
}

TEST_F(KorvexSessionTest, PanesAreTheListAboveTheMapBothOnTheDocument) {
    ASSERT_TRUE(Start());
    // Pane 0 is the upper pane and pane 1 the lower. The cast gives null for a widget of another
    // class, so the checks below prove both the order and the types of the panes.
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Doc().m_pListView, list);
    EXPECT_EQ(Doc().m_pMapView, map);
    EXPECT_EQ(list->GetDocument(), &Doc());
    EXPECT_EQ(map->GetDocument(), &Doc());

    // Keyboard focus takes effect only in an active window, so tests that send keys or read the
    // focus wait for activation first. Without the wait the result would depend on the window
    // system's timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F6);
    EXPECT_TRUE(map->HasFocus());
    QTest::keyClick(map, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(list->HasFocus());
}

TEST_F(KorvexSessionTest, ZoomCheckMarkFollowsTheMapFromEitherPane) {
    ASSERT_TRUE(Start());
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(map, nullptr);
    // A fresh run starts at half size, which is index 0.
    EXPECT_EQ(ZoomChecks(Frame()), (std::vector<bool>{true, false, false, false}));
    // Radio marks: the four items are one exclusive group.
    const QActionGroup* group = Frame().CommandAction(ID_VIEW_ZOOM_HALF)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (unsigned id : {ID_VIEW_ZOOM_1, ID_VIEW_ZOOM_2, ID_VIEW_ZOOM_4})
        EXPECT_EQ(Frame().CommandAction(id)->actionGroup(), group) << id;

    map->setFocus();
    Frame().CommandAction(ID_VIEW_ZOOM_4)->trigger();
    EXPECT_EQ(map->ZoomIndex(), 3);
    EXPECT_EQ(ZoomChecks(Frame()), (std::vector<bool>{false, false, false, true}));

    // Choosing the zoom in force keeps its check mark.
    Frame().CommandAction(ID_VIEW_ZOOM_4)->trigger();
    EXPECT_EQ(ZoomChecks(Frame()), (std::vector<bool>{false, false, false, true}));

    // The focus is now in the list, which has no zoom of its own; the command still has to reach
    // the map and move the mark.
    Frame().Pane(0)->setFocus();
    Frame().CommandAction(ID_VIEW_ZOOM_1)->trigger();
    EXPECT_EQ(map->ZoomIndex(), 1);
    EXPECT_EQ(ZoomChecks(Frame()), (std::vector<bool>{false, true, false, false}));

    // A new project keeps the zoom and its check mark.
    Frame().ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(ZoomChecks(Frame()), (std::vector<bool>{false, true, false, false}));
}

TEST_F(KorvexSessionTest, CommandLineProjectOpensAndSetsTheCaption) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    const std::string project = WriteProject("layout.kpj", {tim});
    ASSERT_TRUE(Start({project}));
    ASSERT_EQ(Doc().Entries().size(), 1u);
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj - Korvex");
    // A project named on the command line enters the recent list just as one opened from the menu
    // does.
    EXPECT_EQ(m_app->RecentFiles().Files(), std::vector<std::string>{project});

    // Commands on the selected entry follow the selection.
    EXPECT_TRUE(Enabled(ID_FILE_EXPORT_ALL));
    EXPECT_FALSE(Enabled(ID_FILE_EXPORT));
    // The selection holds pointers to the document's own entries, so the address of the element in
    // the list is passed, not that of a copy.
    Doc().AddToSelection(&Doc().Entries().front());
    for (unsigned id : {ID_FILE_EXPORT, ID_EDIT_PALETTE, ID_EDIT_DELETE_TIM, ID_EDIT_REPOSITION})
        EXPECT_TRUE(Enabled(id)) << id;
    Frame().CommandAction(ID_EDIT_DELETE_TIM)->trigger();
    EXPECT_TRUE(Doc().Entries().empty());
    // Deleting the only entry takes away what Export All works on, so the item has to go off again
    // without a new project being opened.
    EXPECT_FALSE(Enabled(ID_FILE_EXPORT_ALL));
}

// Save keeps no move of a TIM entry: the caption's mark and the row's stay until its TIM file is
// written, and closing asks first; once written, both are gone and closing asks nothing.
TEST_F(KorvexSessionTest, MovesOfTimEntriesStayMarkedUntilTheirFilesAreWritten) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    const std::string project = WriteProject("layout.kpj", {tim});
    ASSERT_TRUE(Start({project}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj - Korvex");
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_TRUE(list && map);
    // QIcon has no comparison of its own; equal cache keys mean that the two share the same
    // picture. The row is compared with the marked form of the icon for an entry without overlap,
    // which fits here because the project has a single entry.
    const auto rowMarked = [list] {
        return list->topLevelItem(0)->icon(0).cacheKey() ==
               list->Icon(CNameListView::ICON_NO_OVERLAP, true).cacheKey();
    };
    EXPECT_FALSE(rowMarked());

    Doc().AddToSelection(&Doc().Entries().front());
    map->setFocus();
    // One arrow key at the starting zoom moves the block by 8 pixels, so x goes from 320 to 328.
    QTest::keyClick(map, Qt::Key_Right);
    ASSERT_EQ(Doc().Entries().front().pixX, 328);
    RunEventLoopUntilIdle(); // the caption follows the change once it is handled
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj* - Korvex");
    EXPECT_TRUE(rowMarked());
    EXPECT_EQ(list->topLevelItem(0)->toolTip(0), "Not yet written to its TIM file");

    // No BMP entry: Save asks nothing, and the move is still only in the window.
    QTest::keyClick(Frame().Pane(0), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_messages->ids.empty());
    // Two states are kept apart here. The project itself is now saved, so IsModified is false, yet
    // the asterisk stays in the caption because the entry's new place is not in its TIM file.
    EXPECT_FALSE(Doc().IsModified());
    RunEventLoopUntilIdle();
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj* - Korvex");
    EXPECT_TRUE(rowMarked());
    // The TIM file's bytes before the attempt to leave, compared afterwards to show that
    // cancelling wrote nothing to it.
    const std::vector<uint8_t> saved = ReadFileBytes(tim);

    // IsModified is already false, so the question recorded below is about the unwritten TIM file
    // and not about saving the project. Cancel has to keep the window open.
    m_messages->answers = {IDCANCEL};
    Frame().ExecuteCommand(ID_APP_EXIT);
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_UNWRITTEN_ONE});
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(ReadFileBytes(tim), saved);

    m_messages->ids.clear();
    Frame().ExecuteCommand(ID_FILE_EXPORT_ALL);
    RunEventLoopUntilIdle();
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj - Korvex");
    EXPECT_FALSE(rowMarked());
    EXPECT_TRUE(list->topLevelItem(0)->toolTip(0).isEmpty());
    // The file is read back into a separate entry, so the place checked is the one on disk and not
    // the one in the document.
    CTimEntry written;
    ASSERT_TRUE(LoadOwned(written, tim));
    EXPECT_EQ(written.pixX, 328);

    // Cleared again because Export All reports its own result; only then does an empty list prove
    // that leaving asked nothing.
    m_messages->ids.clear();
    Frame().ExecuteCommand(ID_APP_EXIT);
    EXPECT_TRUE(m_messages->ids.empty());
    EXPECT_FALSE(Frame().isVisible());
}

// The window at its preferred size, the list at its own, as a first start on a screen large
// enough places them.
TEST_F(KorvexSessionTest, PreferredSizeShowsTheWholeMapAtOneToOneAndTenListRows) {
    std::vector<std::string> images;
    // Twelve entries, two more than the ten rows that should be in sight, placed 64 apart at x =
    // 0, 64, up to 704. A list that merely showed everything it had would not settle the question.
    for (int i = 0; i < 12; ++i)
        // Appended rather than "e" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that form.
        images.push_back(WriteTimFile(m_dir, std::string("e").append(std::to_string(i)).append(".tim"),
                                      Tim4At(64 * i, 0)));
    ASSERT_TRUE(Start({WriteProject("layout.kpj", images)}));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(map, nullptr);
    Frame().resize(Frame().PreferredSize());
    // The list is given the height it asks for. The map's size is only a large request, since a
    // splitter shares out the height it really has.
    Frame().Splitter()->setSizes({list->sizeHint().height(), Frame().height()});
    Frame().ExecuteCommand(ID_VIEW_ZOOM_1);
    // Resizing and zooming change the scroll ranges once layout events have been handled, so the
    // loop runs briefly before they are read.
    QTest::qWait(20);

    // A scroll bar whose maximum is 0 has nothing to scroll, so the whole map is in view in that
    // direction.
    EXPECT_EQ(map->horizontalScrollBar()->maximum(), 0) << "all 1024 words across";
    EXPECT_EQ(map->verticalScrollBar()->maximum(), 0) << "all 512 rows down";
    ASSERT_EQ(list->topLevelItemCount(), 12);
    // Rows count from 0, so kVisibleRows - 1 is the last row that has to fit. Its lower edge is
    // measured in the viewport's own coordinates and may not pass the viewport's height.
    EXPECT_LE(list->visualItemRect(list->topLevelItem(CNameListView::kVisibleRows - 1)).bottom(),
              list->viewport()->height());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "every column in sight";
}

// Lists the paths in project order, so a comparison checks the order of the entries as well as
// which ones there are.
std::vector<std::string> EntryPaths(const CKorvexDoc& doc) {
    std::vector<std::string> paths;
    for (const CTimEntry& entry : doc.Entries())
        paths.push_back(entry.path);
    return paths;
}

// Two images and a project dropped together from a file manager: the project opens, after
// the question about the changes in hand, and the images join it in the order dropped.
TEST_F(KorvexSessionTest, DroppedProjectOpensAndDroppedImagesJoinIt) {
    const std::string kept = WriteTimFile(m_dir, "kept.tim", Tim4At(0, 0));
    const std::string project = WriteProject("layout.kpj", {kept});
    const std::string tim = WriteTimFile(m_dir, "a.tim", Tim4At(64, 0));
    const std::string bmp = WriteBmpFile(m_dir, "b.BMP");
    ASSERT_TRUE(Start());
    // The flag is set by hand because a new project has no changes, and without changes opening
    // the dropped project would not ask anything.
    Doc().SetModifiedFlag();
    m_messages->answers = {IDNO}; // leave the changes unsaved

    ASSERT_TRUE(DropOn(Frame(), {FileUrl(tim), FileUrl(project), FileUrl(bmp)}));
    EXPECT_TRUE(m_messages->ids.empty()) << "nothing happens inside the drop";
    // The drop only notes the files and their handling is posted, so the question and the opening
    // happen when events are processed. Until then the source of the drag is not kept waiting by a
    // message box.
    QCoreApplication::processEvents();

    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_SAVE_CHANGES});
    EXPECT_EQ(Doc().GetPathName(), project);
    // The project was dropped second but its own entry comes first: it is opened before the images
    // are added. The images then follow in their order among the dropped files, and the upper case
    // extension of b.BMP makes no difference.
    EXPECT_EQ(EntryPaths(Doc()), (std::vector<std::string>{kept, tim, bmp}));
    EXPECT_EQ(qobject_cast<CNameListView*>(Frame().Pane(0))->topLevelItemCount(), 3);
    // Opening alone would leave the project unmodified; the two images added after it are what
    // sets the flag.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(m_app->RecentFiles().Files(), std::vector<std::string>{project});
}

TEST_F(KorvexSessionTest, DroppedFilesAreImportedWithImportsMessages) {
    const std::string tim = WriteTimFile(m_dir, "a.tim", Tim4At(64, 0));
    const std::string text = m_dir.File("notes.txt");
    WriteFileBytes(text, {'h', 'i'});
    ASSERT_TRUE(Start());
    // With a single new image in the drop there is nothing to report, so the messages checked
    // further down all come from the second drop.
    ASSERT_TRUE(DropOn(Frame(), {FileUrl(tim)}));
    QCoreApplication::processEvents();
    ASSERT_EQ(EntryPaths(Doc()), std::vector<std::string>{tim});

    // Beside an image, a file that is none is tried too and named, rather than left out.
    ASSERT_TRUE(DropOn(Frame(), {FileUrl(tim), FileUrl(text)}));
    QCoreApplication::processEvents();
    // The messages come in the order of the dropped files: the image already in the project first,
    // then the text file. Neither stops the other from being tried, and the entries stay as they
    // were.
    EXPECT_EQ(m_messages->ids, (std::vector<unsigned>{IDS_ALREADY_IN_PROJECT, IDS_IMPORT_FAILED}));
    ASSERT_EQ(m_messages->texts.size(), 2u);
    EXPECT_EQ(m_messages->texts[0], FormatString(IDS_ALREADY_IN_PROJECT, tim));
    EXPECT_NE(m_messages->texts[1].find(text), std::string::npos) << m_messages->texts[1];
    EXPECT_EQ(EntryPaths(Doc()), std::vector<std::string>{tim});
    EXPECT_TRUE(Doc().GetPathName().empty()) << "no project was opened";
}

TEST_F(KorvexSessionTest, DropOfSeveralProjectsOpensNoneAndSaysSo) {
    const std::string first = WriteProject("first.kpj", {});
    const std::string second = WriteProject("second.KPJ", {});
    const std::string tim = WriteTimFile(m_dir, "a.tim", Tim4At(64, 0));
    ASSERT_TRUE(Start());
    // The second project has an upper case extension and still counts, so the drop holds two
    // projects. The image between them is not imported either: the drop is refused as a whole.
    ASSERT_TRUE(DropOn(Frame(), {FileUrl(first), FileUrl(tim), FileUrl(second)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_DROP_SEVERAL_PROJECTS});
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(Doc().Entries().empty());
}

TEST_F(KorvexSessionTest, OnlyDragsOfFilesToOpenOrImportAreTaken) {
    ASSERT_TRUE(Start());
    // A drag over a pane reaches the window only while no widget on the way takes drops itself.
    for (int pane : {0, 1}) {
        QWidget* panel = Frame().Pane(pane);
        // Takes the widget lying at the middle of the pane and climbs from it to the window. A
        // single one on that path that accepts drops would receive the drag in the window's place.
        QWidget* under = panel->childAt(panel->rect().center());
        ASSERT_NE(under, nullptr) << pane;
        for (QWidget* w = under; w != nullptr && w != &Frame(); w = w->parentWidget())
            EXPECT_FALSE(w->acceptDrops()) << pane << " " << w->metaObject()->className();
    }
    // One file that can be opened or imported is enough for the drag to be taken, so a text file
    // beside a project passes. An address that is not a local file makes the whole drag refused,
    // even beside an image, and upper and lower case in extensions count as the same.
    const struct {
        QList<QUrl> urls;
        bool taken;
    } cases[] = {
        {{FileUrl(m_dir.File("notes.txt"))}, false},
        {{QUrl("https://example.org/a.tim")}, false},
        {{FileUrl(m_dir.File("a.tim")), QUrl("https://example.org/b.tim")}, false},
        {{FileUrl(m_dir.File("A.TIM"))}, true},
        {{FileUrl(m_dir.File("art.png"))}, true},
        {{FileUrl(m_dir.File("notes.txt")), FileUrl(m_dir.File("layout.Kpj"))}, true},
    };
    for (const auto& c : cases) {
        m_messages->answers = {IDNO};
        // None of these files exists, so whether the drag is taken is decided from the addresses
        // and names alone, without opening anything.
        EXPECT_EQ(DropOn(Frame(), c.urls), c.taken) << c.urls.front().toString().toStdString();
        QCoreApplication::processEvents(); // the missing files' messages
    }
}

TEST_F(KorvexSessionTest, OpeningAnImageFileFailsAndListsNoEntries) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    ASSERT_TRUE(Start({WriteProject("layout.kpj", {tim})}));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);

    // One inner list for each time the chooser is shown, holding the files picked in it. Here it
    // picks an image where a project is expected.
    m_services->openAnswers = {{tim}};
    Frame().CommandAction(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_OPEN_FAILED});
    // The project open before does not come back after the failure: the list, the document and the
    // caption all show an empty untitled project.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(Doc().Entries().empty());
    EXPECT_EQ(ShownCaption(Frame()).toStdString(), std::string(LoadString(IDS_UNTITLED)) + " - Korvex");
}

TEST_F(KorvexSessionTest, RelativeProjectOnTheCommandLineIsTakenFromTheStartDirectory) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    const std::string project = WriteProject("layout.kpj", {tim});
    std::filesystem::create_directory(m_dir.Path() / "elsewhere");
    // Stored before Start so that the program finds another directory in its settings than the one
    // it is started from. A relative argument resolved against the stored one would look in
    // elsewhere, where there is no project.
    QSettings("Ulmaren", "korvex").setValue("System/Dir", QString::fromStdString(m_dir.File("elsewhere")));
    std::filesystem::current_path(m_dir.Path());
    ASSERT_TRUE(Start({"./layout.kpj"}));
    EXPECT_EQ(Doc().Entries().size(), 1u);
    // The path is kept whole: Save and the recent list must not depend on the working
    // directory, which the choosers move.
    EXPECT_EQ(Doc().GetPathName(), project);
    EXPECT_EQ(m_app->RecentFiles().Files(), std::vector<std::string>{project});
}

TEST_F(KorvexSessionTest, EditAcceleratorsChangeNothingFromEitherPane) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    ASSERT_TRUE(Start({WriteProject("layout.kpj", {tim})}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    Doc().AddToSelection(&Doc().Entries().front());
    // Emptied first, so that text found afterwards could only have come from one of the copy or
    // cut keys. The entry is selected for the same reason: cut and delete would have something to
    // act on.
    QApplication::clipboard()->clear();
    for (int row : {0, 1}) {
        QWidget* pane = Frame().Pane(row);
        pane->setFocus();
        // Both the current and the older key pairs for copy, cut, paste and undo are tried. The
        // undo keys find no step to take, since opening a project leaves none.
        for (const auto& [key, modifiers] :
             std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_C, Qt::ControlModifier},
                                                                    {Qt::Key_Insert, Qt::ControlModifier},
                                                                    {Qt::Key_X, Qt::ControlModifier},
                                                                    {Qt::Key_Delete, Qt::ShiftModifier},
                                                                    {Qt::Key_V, Qt::ControlModifier},
                                                                    {Qt::Key_Insert, Qt::ShiftModifier},
                                                                    {Qt::Key_Z, Qt::ControlModifier},
                                                                    {Qt::Key_Backspace, Qt::AltModifier}})
            QTest::keyClick(pane, key, modifiers);
        EXPECT_EQ(Doc().Entries().size(), 1u) << row;
        EXPECT_EQ(Doc().Entries().front().pixX, 320) << row;
        EXPECT_FALSE(Doc().IsModified()) << row;
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << row;
    }
}

// The Edit menu names the step each of Undo and Redo would take, is enabled only when there
// is one, and its keys reach it from either pane.
TEST_F(KorvexSessionTest, UndoAndRedoItemsNameTheirStepsAndAnswerTheirKeys) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QAction* undo = Frame().CommandAction(ID_EDIT_UNDO);
    QAction* redo = Frame().CommandAction(ID_EDIT_REDO);
    // Refreshes the menu and then returns the text and state of both items as one value, so that
    // each step below can compare the pair in a single check.
    const auto items = [&] {
        Frame().UpdateCommandUI();
        return std::vector<std::pair<QString, bool>>{{undo->text(), undo->isEnabled()},
                                                     {redo->text(), redo->isEnabled()}};
    };
    using Items = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(items(), (Items{{"&Undo\tCtrl+Z", false}, {"&Redo\tCtrl+Y", false}}));
    EXPECT_EQ(undo->statusTip(), "直前に行った動作を元に戻す");
    EXPECT_EQ(undo->toolTip(), "元に戻す");
    EXPECT_EQ(redo->statusTip(), "直前に行った動作を繰り返す");
    EXPECT_EQ(redo->toolTip(), "やり直し");

    m_services->openAnswers.push_back({WriteTimFile(m_dir, "a.tim", Tim4At(0, 0)),
                                       WriteTimFile(m_dir, "b.tim", Tim4At(64, 0)),
                                       WriteTimFile(m_dir, "c.tim", Tim4At(128, 0))});
    Frame().CommandAction(ID_FILE_IMPORT)->trigger();
    ASSERT_EQ(Doc().Entries().size(), 3u);
    // Three files picked in one chooser make one step, so a single undo takes back all of them.
    EXPECT_EQ(items(), (Items{{"&Undo Import 3 files\tCtrl+Z", true}, {"&Redo\tCtrl+Y", false}}));

    QWidget* list = Frame().Pane(0);
    QWidget* map = Frame().Pane(1);
    // This reference is read again after the import has been undone and redone. It relies on those
    // steps keeping the entry object itself, not putting a new one in its place.
    const CTimEntry& first = Doc().Entries().front();
    Doc().AddToSelection(&first);
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Right);
    ASSERT_EQ(first.pixX, 8);
    EXPECT_EQ(items(), (Items{{"&Undo Nudge a.tim\tCtrl+Z", true}, {"&Redo\tCtrl+Y", false}}));

    // The nudge is undone from the map, the import below from the list with the older
    // Alt+Backspace.
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(first.pixX, 0);
    EXPECT_EQ(items(), (Items{{"&Undo Import 3 files\tCtrl+Z", true}, {"&Redo Nudge a.tim\tCtrl+Y", true}}));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(Doc().Entries().empty());
    EXPECT_EQ(items(), (Items{{"&Undo\tCtrl+Z", false}, {"&Redo Import 3 files\tCtrl+Y", true}}));
    // With each step undone the project is back in the state it started in, so it no longer counts
    // as modified.
    EXPECT_FALSE(Doc().IsModified());

    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc().Entries().size(), 3u);
    // Redo also answers Ctrl+Shift+Z. It brings the nudge back, so x is 8 again and the redo list
    // is empty.
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(first.pixX, 8);
    EXPECT_EQ(items(), (Items{{"&Undo Nudge a.tim\tCtrl+Z", true}, {"&Redo\tCtrl+Y", false}}));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(qobject_cast<QTreeWidget*>(list)->topLevelItemCount(), 3);

    // New forgets the history (the move is neither saved nor written to a.tim).
    m_messages->answers = {IDNO, IDNO};
    Frame().ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(items(), (Items{{"&Undo\tCtrl+Z", false}, {"&Redo\tCtrl+Y", false}}));
}

TEST_F(KorvexSessionTest, CommandLineProjectThatCannotBeOpenedEndsTheStart) {
    EXPECT_FALSE(Start({m_dir.File("missing.kpj")}));
    // The reason is shown before Start returns false. Which message it is stays open here; only
    // silence would be an error.
    EXPECT_FALSE(m_messages->ids.empty());
}

TEST_F(KorvexSessionTest, QuittingAModifiedProjectAsksFirstAndCancelKeepsItOpen) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag();
    // One answer for each question. The list is replaced before the second attempt, which has to
    // ask again because cancelling keeps the changes.
    m_messages->answers = {IDCANCEL};
    Frame().ExecuteCommand(ID_APP_EXIT);
    ASSERT_EQ(m_messages->ids.size(), 1u);
    EXPECT_EQ(m_messages->ids[0], IDS_SAVE_CHANGES);
    EXPECT_EQ(m_messages->icons[0], MsgIcon::Question);
    EXPECT_TRUE(Frame().isVisible());

    m_messages->answers = {IDNO};
    Frame().ExecuteCommand(ID_APP_EXIT);
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(KorvexSessionTest, NewOnAModifiedProjectAsksFirst) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // An entry is added directly so that there is something to lose: after Cancel it must still be
    // there, and after No it must be gone.
    Doc().AppendEntry(CTimEntry());
    Doc().SetModifiedFlag();
    m_messages->answers = {IDCANCEL};
    QTest::keyClick(Frame().Pane(0), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_SAVE_CHANGES});
    EXPECT_EQ(Doc().Entries().size(), 1u);

    m_messages->answers = {IDNO};
    QTest::keyClick(Frame().Pane(0), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Doc().Entries().empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(KorvexSessionTest, SaveAsNamesTheProjectAndAddsItToTheRecentList) {
    ASSERT_TRUE(Start());
    const std::string target = m_dir.File("saved.kpj");
    m_services->saveAnswers = {target};
    m_messages->answers = {IDNO}; // keep BMP entries as they are
    Frame().CommandAction(ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(ShownCaption(Frame()), "saved.kpj - Korvex");
    EXPECT_EQ(m_app->RecentFiles().Files(), std::vector<std::string>{target});
    // The item shows its number as the access key in front of the full path, so the newest project
    // is reached with 1.
    EXPECT_EQ(Frame().CommandAction(ID_FILE_MRU_FILE1)->text(), QString::fromStdString("&1 " + target));
}

TEST_F(KorvexSessionTest, EntryDialogsInstalledLaterStayWhenTheRecentListChanges) {
    ASSERT_TRUE(Start());
    // Creating this object makes it the dialogs in force, which the address comparison at the end
    // confirms. It comes after Start, and so after the application's own.
    CScriptedEntryDialogs dialogs;
    m_services->saveAnswers = {m_dir.File("saved.kpj")};
    m_messages->answers = {IDNO};
    // Saving under a new name changes the recent list. If updating the list installed the
    // application's own dialogs again, they would take the place of the scripted ones.
    Frame().CommandAction(ID_FILE_SAVE_AS)->trigger();
    ASSERT_EQ(m_app->RecentFiles().Files().size(), 1u);
    EXPECT_EQ(&CurrentEntryDialogs(), &dialogs);
}

// The whole round of a user's work: import, see the overlap, drag a block apart, export,
// save, start over and open the project again from the recent list.
TEST_F(KorvexSessionTest, ImportDragExportSaveAndReopenAsAUserWould) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(map, nullptr);
    // Both pixel blocks are at (64, 0), while the 16-colour CLUTs start at x = 0 and x = 16 in row
    // 480 and lie side by side. The pixel blocks are thus the only thing that overlaps, and moving
    // one of them is enough to clear it.
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(64, 0, 0, 480));
    const std::string b = WriteTimFile(m_dir, "b.tim", Tim4At(64, 0, 16, 480));

    m_services->openAnswers = {{a, b}};
    QTest::keyClick(Frame().Pane(0), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "b.tim");
    EXPECT_TRUE(HasOverlap(Doc().Entries(), &Doc().Entries().front()));
    EXPECT_TRUE(Doc().IsModified());

    // At 1:1 the two 2 x 2 blocks lie at map pixels (64, 0); the first in project order is grabbed.
    Frame().CommandAction(ID_VIEW_ZOOM_1)->trigger();
    QWidget* area = map->viewport();
    QTest::mouseMove(area, QPoint(65, 1));
    EXPECT_EQ(Frame().PositionPane()->text(), "X 65 Y 1");
    // The block is gripped one pixel in from its corner at (64, 0). The pointer travels 140 right
    // and 100 down, which would put the corner at (204, 100). The x is brought to a multiple of 8
    // and gives 200, while 100 stays as it is.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(65, 1));
    QTest::mouseMove(area, QPoint(205, 101));
    EXPECT_EQ(Frame().PositionPane()->text(), "→ 200, 100") << "where the drop puts it";
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(205, 101));
    const CTimEntry& moved = Doc().Entries().front();
    EXPECT_EQ(moved.pixX, 200) << "snapped to 8 pixels at 1:1";
    EXPECT_EQ(moved.pixY, 100);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "200");
    EXPECT_EQ(list->topLevelItem(0)->isSelected(), true);
    EXPECT_FALSE(HasOverlap(Doc().Entries(), &Doc().Entries().back()));

    Frame().CommandAction(ID_FILE_EXPORT_ALL)->trigger();
    ASSERT_EQ(m_messages->ids, std::vector<unsigned>{IDS_EXPORT_ALL_DONE});
    // The text begins with the number of files written.
    EXPECT_EQ(m_messages->texts[0].substr(0, 2), "2 ");

    const std::string project = m_dir.File("layout.kpj");
    // The project has no name yet, so even plain Save asks for one.
    m_services->saveAnswers = {project};
    m_messages->answers = {IDNO};
    QTest::keyClick(Frame().Pane(0), Qt::Key_S, Qt::ControlModifier);
    // The images are stored by bare name: relative paths are on by default and the project lies in
    // the same folder as the images.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.tim", "b.tim"}));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(ShownCaption(Frame()), "layout.kpj - Korvex");

    // The project is saved and the moved block is in its TIM file, so New has nothing to ask
    // about. Leaving out the export would bring up the question about the unwritten file.
    QTest::keyClick(Frame().Pane(0), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Frame().CommandAction(ID_FILE_MRU_FILE1)->trigger();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(Doc().Entries().front().pixX, 200) << "the exported TIM file holds the new place";
    EXPECT_EQ(list->topLevelItem(0)->text(2), "100");
    EXPECT_TRUE(Doc().Selection().empty());
    EXPECT_EQ(std::count(m_messages->ids.begin(), m_messages->ids.end(), IDS_SAVE_CHANGES), 0)
        << "nothing was left unsaved";
}

TEST_F(KorvexSessionTest, ArrangeVramSpreadsAnImportedPileAndUndoGathersItAgain) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Enabled(ID_EDIT_ARRANGE)) << "nothing to arrange";
    m_services->openAnswers.push_back({WriteTimFile(m_dir, "a.tim", Tim4At(320, 0)),
                                       WriteTimFile(m_dir, "b.tim", Tim4At(320, 0)),
                                       WriteTimFile(m_dir, "c.tim", Tim4At(320, 0))});
    Frame().CommandAction(ID_FILE_IMPORT)->trigger();
    ASSERT_EQ(Doc().Entries().size(), 3u);
    ASSERT_TRUE(Enabled(ID_EDIT_ARRANGE));
    // The places are copied out before the arrangement changes the entries, to have something to
    // compare with after the undo.
    std::vector<CEntryPlace> imported;
    for (const CTimEntry& entry : Doc().Entries())
        imported.push_back(PlaceOf(entry));

    // Queued before the command is triggered because the command does not return while its modal
    // dialog is open. The timer fires inside the dialog's own event loop, where the dialog is the
    // active modal widget. Queued any later, it would not get its turn and the test would hang.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CArrangeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->m_all, Qt::LeftButton);
        // The preset is found by the data stored with the item, not by the text shown, so a
        // different wording or order in the box does not matter.
        dialog->m_preset->setCurrentIndex(dialog->m_preset->findData("320x240-stacked"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Frame().CommandAction(ID_EDIT_ARRANGE)->trigger();
    const CReservedPreset* buffers = FindReservedPreset("320x240-stacked");
    // The check returns the rules that are broken, so an empty result means that the blocks keep
    // clear of each other and of the areas the preset reserves.
    EXPECT_TRUE(CheckVramRules(Doc().Entries(), {buffers->areas.begin(), buffers->areas.end()}).empty());
    int row = 0;
    for (const CTimEntry& entry : Doc().Entries()) {
        EXPECT_FALSE(HasOverlap(Doc().Entries(), &entry)) << entry.path;
        EXPECT_EQ(list->topLevelItem(row++)->text(1), QString::number(entry.pixX))
            << "the list shows the new place";
    }
    Frame().UpdateCommandUI();
    EXPECT_EQ(Frame().CommandAction(ID_EDIT_UNDO)->text(), "&Undo Arrange VRAM\tCtrl+Z");
    EXPECT_TRUE(m_messages->ids.empty());

    // One undo step covers all three moves. Arranging does not change the order of the entries, so
    // the places can be compared one by one with those noted before.
    Frame().CommandAction(ID_EDIT_UNDO)->trigger();
    row = 0;
    for (const CTimEntry& entry : Doc().Entries())
        EXPECT_EQ(PlaceOf(entry), imported[row++]) << entry.path;
    EXPECT_EQ(list->topLevelItem(2)->text(1), QString::number(imported[2].pixX));
}

// The check item decides how the next save stores paths, and the next run starts with it.
TEST_F(KorvexSessionTest, RelativeImagePathsIsACheckItemKeptInTheSettings) {
    const std::string a = m_dir.File("a.tim");
    WriteFileBytes(a, MakeTim(Tim4At(0, 0)));
    const std::string project = m_dir.File("p.kpj");
    ASSERT_TRUE(Start());
    QAction* item = Frame().CommandAction(ID_FILE_RELATIVE_PATHS);
    Frame().UpdateCommandUI();
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());

    // Imported straight through the document, which needs no scripted chooser.
    Doc().ImportFiles({a});
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    m_services->saveAnswers = {project};
    m_messages->answers = {IDNO};
    Frame().CommandAction(ID_FILE_SAVE)->trigger();
    // With the item off, the full path is stored although the image lies beside the project; with
    // it on, the file would hold a.tim alone.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({a}));

    // Ends the first run by hand. The settings stay, so the Start below reads what the first run
    // left there.
    TearDown();
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().CommandAction(ID_FILE_RELATIVE_PATHS)->isChecked());
    EXPECT_FALSE(Doc().m_relativeImagePaths);
}

// A project with full paths whose folder was moved: Open finds the images, says so once, and
// leaves the project modified so that a save stores the new places.
TEST_F(KorvexSessionTest, OpenTellsOfImagesFoundInANewPlace) {
    const std::filesystem::path moved = m_dir.Path() / "moved";
    std::filesystem::create_directories(moved / "art");
    WriteFileBytes((moved / "art" / "a.tim").string(), MakeTim(Tim4At(0, 0)));
    const std::string project = (moved / "p.kpj").string();
    // The project names old/art/a.tim, where no file was ever written, while the image lies in art
    // beside the project. The ending art/a.tim is the part that both places share.
    WriteFileBytes(project, ProjectBytes({m_dir.File("old/art/a.tim")}));
    ASSERT_TRUE(Start({project}));
    ASSERT_EQ(Doc().Entries().size(), 1u);
    EXPECT_EQ(Doc().Entries().front().path, (moved / "art" / "a.tim").string());
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_IMAGES_FOUND_ELSEWHERE});
    EXPECT_TRUE(Doc().IsModified());
    // Finding the images is part of opening, not an edit by the user, so there is no step to undo
    // even though the project counts as modified.
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

// Whether the map's picture is what the shared painter draws with `layer` (null: none).
::testing::AssertionResult MapIsPainted(CKorvexView& map, const CKorvexDoc& doc,
                                        const CReferenceLayer* layer) {
    // Compares the map's picture with one rendered afresh from the document's present entries,
    // selection and zoom. A picture that the map failed to redraw after a change therefore shows
    // up as a difference.
    const CRgbBitmap* shown = map.Picture();
    const std::unique_ptr<CRgbBitmap> expected =
        RenderMap(map.ZoomIndex(), doc.Entries(), doc.Selection(), layer);
    if (shown == nullptr || expected == nullptr)
        return ::testing::AssertionFailure() << "no picture";
    // The sizes are compared before the pixels, because memcmp reads the same number of bytes from
    // both pictures and would run past the end of a smaller one.
    if (shown->Width() != expected->Width() || shown->Height() != expected->Height() ||
        std::memcmp(shown->Bits(), expected->Bits(), sizeof(uint32_t) * shown->Width() * shown->Height()) !=
            0)
        return ::testing::AssertionFailure() << "the map differs from the painter's picture";
    return ::testing::AssertionSuccess();
}

// A VRAM reference from the File menu: painted under the blocks, its layer and opacity from the
// View menu, a refused file named with its reason while the old reference stays, and the
// opacity and the last file's folder kept for the next run.
TEST_F(KorvexSessionTest, VramReferenceIsPaintedUnderTheMapWithItsLayerItemsAndSettings) {
    const std::string a = m_dir.File("a.tim");
    WriteFileBytes(a, MakeTim(Tim4At(64, 64)));
    std::filesystem::create_directories(m_dir.Path() / "dumps");
    const std::string dump = (m_dir.Path() / "dumps" / "vram.bin").string();
    const std::vector<uint16_t> words = PatternVram();
    WriteFileBytes(dump, WordBytes(words));
    const std::string broken = m_dir.File("broken.bin");
    // 1000 bytes are far too few for a VRAM image, so this file has to be refused, and the message
    // has to give its size.
    WriteFileBytes(broken, std::vector<uint8_t>(1000, 0x55));

    ASSERT_TRUE(Start());
    Doc().ImportFiles({a});
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(map, nullptr);
    for (unsigned id : {ID_FILE_CLOSE_REFERENCE, ID_VIEW_REFERENCE_LAYER, ID_VIEW_REFERENCE_50})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_FILE_OPEN_REFERENCE));
    EXPECT_TRUE(MapIsPainted(*map, Doc(), nullptr));

    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    ASSERT_EQ(m_services->openRequests.size(), 1u);
    const auto filters = ParseFileFilter(m_services->openRequests[0].filter);
    ASSERT_EQ(filters.size(), 2u) << "one filter for every form, then all files";
    EXPECT_EQ(filters[1].second, "*.*");
    ASSERT_NE(Doc().m_reference, nullptr);
    EXPECT_EQ(Doc().m_reference->words, words);
    EXPECT_TRUE(Enabled(ID_VIEW_REFERENCE_LAYER));
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->isChecked());
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_50)->isChecked());
    // Built from the pointer to the loaded reference, so a new layer object is needed once another
    // reference has been opened. 50 is the opacity a fresh run begins with.
    const CReferenceLayer half(Doc().m_reference.get(), 50);
    // Checked first, so that the match below proves something: the reference really changes the
    // picture at this opacity.
    EXPECT_FALSE(MapIsPainted(*map, Doc(), nullptr));
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &half));

    Frame().CommandAction(ID_VIEW_REFERENCE_100)->trigger();
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_100)->isChecked());
    EXPECT_FALSE(Frame().CommandAction(ID_VIEW_REFERENCE_50)->isChecked());
    const CReferenceLayer full(Doc().m_reference.get(), 100);
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &full));
    Frame().CommandAction(ID_VIEW_ZOOM_2)->trigger();
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &full));

    // Switching the layer off hides the reference without closing it. The second trigger brings it
    // back at 100, so the opacity is kept as well.
    Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->trigger();
    EXPECT_FALSE(Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->isChecked());
    EXPECT_TRUE(MapIsPainted(*map, Doc(), nullptr));
    Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->trigger();
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &full));

    // A refused file: its name and why, and the reference shown before stays as it was.
    m_services->openAnswers = {{broken}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    ASSERT_EQ(m_messages->ids, std::vector<unsigned>{IDS_REFERENCE_FAILED});
    EXPECT_NE(m_messages->texts[0].find(broken), std::string::npos) << m_messages->texts[0];
    EXPECT_NE(m_messages->texts[0].find("1,000 bytes"), std::string::npos) << m_messages->texts[0];
    ASSERT_NE(Doc().m_reference, nullptr);
    EXPECT_EQ(Doc().m_reference->words, words);
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &full));

    // Changed words are painted, not a picture kept of the old ones.
    std::vector<uint16_t> other = words;
    // The first 64 rows of 1024 words each are replaced, and the dump is written under the same
    // path. A cache going by file name would still show the old words.
    std::fill(other.begin(), other.begin() + 64 * 1024, uint16_t{0x7C00});
    WriteFileBytes(dump, WordBytes(other));
    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    const CReferenceLayer changed(Doc().m_reference.get(), 100);
    EXPECT_TRUE(MapIsPainted(*map, Doc(), &changed));

    Frame().CommandAction(ID_FILE_CLOSE_REFERENCE)->trigger();
    EXPECT_EQ(Doc().m_reference, nullptr);
    EXPECT_FALSE(Enabled(ID_VIEW_REFERENCE_LAYER));
    EXPECT_FALSE(Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->isChecked());
    EXPECT_TRUE(MapIsPainted(*map, Doc(), nullptr));

    TearDown();
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    EXPECT_EQ(Doc().m_reference, nullptr);
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_100)->isChecked());
    // The second run's services have no answer queued, so nothing is opened. The request is
    // recorded all the same, and with it the folder the chooser would start in.
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    ASSERT_EQ(m_services->openRequests.size(), 1u);
    EXPECT_EQ(m_services->openRequests[0].initialFolder, (m_dir.Path() / "dumps").string());
}

// While a reference is loaded the list counts each entry's words that differ from it, and
// the map marks those of the selected entry at every zoom; closing it takes both away.
TEST_F(KorvexSessionTest, ReferenceComparisonIsAListColumnAndMarksOnTheMap) {
    const std::string a = m_dir.File("a.tim");
    const std::string b = m_dir.File("b.tim");
    WriteFileBytes(a, MakeTim(Tim4At(64, 64, 0, 480)));
    WriteFileBytes(b, MakeTim(Tim15At(128, 64)));
    ASSERT_TRUE(Start());
    Doc().ImportFiles({a, b});
    // Starts from the VRAM image that the entries themselves produce, so the reference equals them
    // in all words but the two changed below.
    std::vector<uint16_t> vram = BuildVramImage(Doc().Entries());
    // A word's index is y * 1024 + x, so this is the word at (65, 64), the second in the first row
    // of the block at (64, 64). The next line changes the word at (3, 480).
    vram[64 * 1024 + 65] ^= 0x0421; // a pixel word of a
    vram[480 * 1024 + 3] ^= 0x0001; // a CLUT word of a
    const std::string dump = m_dir.File("vram.bin");
    WriteFileBytes(dump, WordBytes(vram));
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_TRUE(list && map);
    EXPECT_EQ(list->columnCount(), CNameListView::kColumnCount);

    // Adds up the widths of all columns, so that the sum before and after the extra column can be
    // compared.
    const auto columnsWidth = [list] {
        int width = 0;
        for (int column = 0; column < list->columnCount(); ++column)
            width += list->columnWidth(column);
        return width;
    };
    const int allColumns = columnsWidth();
    EXPECT_LE(allColumns, list->viewport()->width());
    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    ASSERT_EQ(list->columnCount(), CNameListView::kColumnCount + 1);
    const int column = CNameListView::kColumnCount;
    EXPECT_EQ(list->headerItem()->text(column), "Reference");
    // Beside the name, with its room taken from the name: every column still fits.
    EXPECT_EQ(list->header()->visualIndex(column), 1);
    EXPECT_EQ(columnsWidth(), allColumns);
    // The first entry differs in one pixel word and one CLUT word, which makes 2; an entry without
    // differences shows an equals sign instead of 0.
    EXPECT_EQ(list->topLevelItem(0)->text(column), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(column), "=");

    const uint32_t mark = RgbPixel(255, 0, 255);
    // Changes the selection in the document and then tells the views. Without the refresh the map
    // would go on showing the marks of the entry selected before.
    const auto select = [&](size_t index) {
        Doc().ClearSelection();
        Doc().AddToSelection(&*std::next(Doc().Entries().begin(), static_cast<long>(index)));
        Doc().UpdateAllViews(nullptr, HINT_REFRESH);
    };
    select(1);
    Frame().CommandAction(ID_VIEW_ZOOM_1)->trigger();
    // The second entry is selected and equals the reference, so the differing word of the first
    // one carries no mark yet.
    EXPECT_NE(map->Picture()->Pixel(65, 64), mark);
    select(0);
    EXPECT_EQ(map->Picture()->Pixel(65, 64), mark);
    EXPECT_EQ(map->Picture()->Pixel(3, 480), mark);
    EXPECT_NE(map->Picture()->Pixel(64, 64), mark) << "an equal word is left as it is";
    Frame().CommandAction(ID_VIEW_ZOOM_4)->trigger();
    // At 4x a word covers 4 by 4 pixels, so the word at (65, 64) runs from (260, 256) to (263,
    // 259). Both corners carry the mark, while (261, 257) lies inside the frame and keeps its own
    // colour.
    EXPECT_EQ(map->Picture()->Pixel(65 * 4, 64 * 4), mark);
    EXPECT_EQ(map->Picture()->Pixel(65 * 4 + 3, 64 * 4 + 3), mark);
    EXPECT_NE(map->Picture()->Pixel(65 * 4 + 1, 64 * 4 + 1), mark) << "a frame, the word seen inside";
    select(1);
    EXPECT_NE(map->Picture()->Pixel(65 * 4, 64 * 4), mark) << "the marks go with the selection";

    // A change of the entry is counted again: its CLUT moved off the changed word.
    Arranged(Doc().Entries().front()).clutY = 481;
    Doc().UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_EQ(list->topLevelItem(0)->text(column), "1");

    Frame().CommandAction(ID_FILE_CLOSE_REFERENCE)->trigger();
    EXPECT_EQ(list->columnCount(), CNameListView::kColumnCount);
    EXPECT_EQ(columnsWidth(), allColumns);
    select(0);
    EXPECT_NE(map->Picture()->Pixel(65 * 4, 64 * 4), mark);
}

// Raw VRAM, all zero but for `word` at (5, 7).
QByteArray RawVramWith(uint16_t word) {
    // The length is that of a complete VRAM image, which is what the reference loader accepts. The
    // word goes in low byte first at offset 2 * (7 * 1024 + 5) = 14346: for 0x801F that is 0x1F at
    // 14346 and 0x80 at 14347.
    QByteArray vram(static_cast<qsizetype>(kReferenceBytes), '\0');
    vram[2 * (7 * 1024 + 5)] = static_cast<char>(word & 0xFF); // little-endian
    vram[2 * (7 * 1024 + 5) + 1] = static_cast<char>(word >> 8);
    return vram;
}

// F5 takes the emulator's VRAM from the address in the settings; an answer of the wrong size
// is named with the address and its reason, and the reference already shown stays.
TEST_F(KorvexSessionTest, F5RefreshesTheReferenceFromTheEmulatorOrKeepsTheOldOne) {
    ASSERT_TRUE(Start());
    CLoopbackServer right;
    const QByteArray vram = RawVramWith(0x801F);
    right.answer = CLoopbackServer::Answer(200, vram);
    CLoopbackServer shortAnswer;
    // Cut to 4096 bytes but sent with status 200, so the request itself succeeds and it is the
    // length that gets the answer refused.
    shortAnswer.answer = CLoopbackServer::Answer(200, vram.left(4096));
    // QSettings without arguments takes its names from the running application, so this has to
    // come after Start. The address is changed again further down without a restart, so it has to
    // be read at each F5.
    QSettings().setValue("Settings/EmulatorVramUrl", right.Url());
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    map->setFocus();
    EXPECT_TRUE(Enabled(ID_FILE_REFRESH_REFERENCE));

    QTest::keyClick(map, Qt::Key_F5);
    // The fetch runs through the event loop. qWaitFor keeps the loop turning until the condition
    // holds or its time is up, where a plain loop would keep the answer from arriving.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Doc().m_reference != nullptr; }));
    EXPECT_TRUE(m_messages->ids.empty());
    EXPECT_EQ(Doc().m_reference->At(5, 7), 0x801F);
    // The neighbouring word is still 0, which shows that the two bytes went into one word and not
    // across two.
    EXPECT_EQ(Doc().m_reference->At(6, 7), 0);
    RunEventLoopUntilIdle(); // the check marks follow once the answer has been handled
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->isChecked());
    EXPECT_TRUE(Frame().statusBar()->currentMessage().isEmpty());

    QSettings().setValue("Settings/EmulatorVramUrl", shortAnswer.Url());
    QTest::keyClick(map, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_messages->ids.empty(); }));
    ASSERT_EQ(m_messages->ids, std::vector<unsigned>{IDS_REFERENCE_FETCH_FAILED});
    EXPECT_NE(m_messages->texts[0].find(shortAnswer.Url().toStdString()), std::string::npos);
    EXPECT_NE(m_messages->texts[0].find("4096 bytes"), std::string::npos) << m_messages->texts[0];
    ASSERT_NE(Doc().m_reference, nullptr);
    // The word from the first answer is still there, so the refused answer replaced nothing.
    EXPECT_EQ(Doc().m_reference->At(5, 7), 0x801F);
    EXPECT_TRUE(Frame().statusBar()->currentMessage().isEmpty());
}

// While the emulator takes its time, keys and menu commands go on and the status bar tells of
// the wait. Escape in the window, not in a dialog over it, gives the wait up, so that its late
// answer is never taken; a wait left alone ends with the answer.
TEST_F(KorvexSessionTest, F5WaitsWithoutHoldingTheWindowAndEscapeGivesUp) {
    const std::string tim = WriteTimFile(m_dir, "face.tim", Tim4At(320, 0));
    ASSERT_TRUE(Start({WriteProject("layout.kpj", {tim})}));
    CLoopbackServer givenUp;
    givenUp.answer = CLoopbackServer::Answer(200, RawVramWith(0x1111));
    CLoopbackServer awaited;
    awaited.answer = CLoopbackServer::Answer(200, RawVramWith(0x2222));
    // Both answers take two seconds, long enough for the keys, the dialog and the Escape to come
    // before the first of them.
    givenUp.delayMs = awaited.delayMs = 2000;
    auto* list = qobject_cast<CNameListView*>(Frame().Pane(0));
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    const auto status = [this] { return Frame().statusBar()->currentMessage(); };

    QSettings().setValue("Settings/EmulatorVramUrl", givenUp.Url());
    map->setFocus();
    QTest::keyClick(map, Qt::Key_F5);
    // Read right after the key, without running the event loop: the message is set at once and not
    // when the answer comes.
    EXPECT_EQ(status(), "Fetching VRAM from " + givenUp.Url() + "…");
    Doc().AddToSelection(&Doc().Entries().front());
    QTest::keyClick(map, Qt::Key_Right);
    EXPECT_EQ(Doc().Entries().front().pixX, 328);
    Frame().CommandAction(ID_VIEW_ZOOM_2)->trigger();
    EXPECT_EQ(map->ZoomIndex(), 2);
    // A modal dialog keeps its own Escape.
    QDialog dialog(&Frame());
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog has closed, but the status text below is still there: the same key press did not
    // end the wait as well.
    EXPECT_EQ(Doc().m_reference, nullptr);
    EXPECT_EQ(status(), "Fetching VRAM from " + givenUp.Url() + "…");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(status().isEmpty());

    // The answer given up comes first, so it would be the reference seen first.
    QSettings().setValue("Settings/EmulatorVramUrl", awaited.Url());
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_EQ(status(), "Fetching VRAM from " + awaited.Url() + "…");
    // The limit of 4000 ms leaves room for the 2000 ms delay. The first reference to appear ends
    // the wait, so an answer that had been given up but was still taken would show 0x1111 instead
    // of 0x2222.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Doc().m_reference != nullptr; }, 4000));
    EXPECT_EQ(Doc().m_reference->At(5, 7), 0x2222);
    EXPECT_TRUE(m_messages->ids.empty());
    EXPECT_TRUE(status().isEmpty());
}

// View > Reference as Entries Read It: each block shows the reference's words at its own
// depth, an indexed one with its CLUT rows taken from the reference too.
TEST_F(KorvexSessionTest, BlocksCanShowTheReferenceReadAtTheirOwnDepth) {
    const std::string a = m_dir.File("a.tim");
    const std::string b = m_dir.File("b.tim");
    WriteFileBytes(a, MakeTim(Tim4At(64, 64, 0, 480)));
    WriteFileBytes(b, MakeTim(Tim15At(128, 64)));
    std::vector<uint16_t> vram(kReferenceBytes / 2, 0);
    for (int i = 0; i < 16; ++i)
        vram[480 * 1024 + i] = static_cast<uint16_t>(i * 0x0842); // a grey ramp as the CLUT
    for (int y = 64; y < 66; ++y)
        for (int x = 64; x < 66; ++x)
            vram[y * 1024 + x] = 0xFEDC; // indexes 12, 13, 14, 15
    // Only two of the four words of the 15-bit block are set, in opposite corners, so a block
    // drawn mirrored or shifted would not match.
    vram[64 * 1024 + 128] = 0x001F;
    vram[65 * 1024 + 129] = 0x7C00;
    const std::string dump = m_dir.File("vram.bin");
    WriteFileBytes(dump, WordBytes(vram));
    ASSERT_TRUE(Start());
    Doc().ImportFiles({a, b});
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(Enabled(ID_VIEW_REFERENCE_DECODED));
    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    Frame().CommandAction(ID_VIEW_ZOOM_4)->trigger();

    // What the blocks should show: the same places cut out of the reference.
    const CReferenceCut four{64, 64, 2, 2, 4, true, 0, 480, 1};
    const CReferenceCut fifteen{128, 64, 2, 2, 15, false, 0, 0, 1};
    std::unique_ptr<CRgbBitmap> expected;
    // Cuts both places out of the reference loaded at the moment and draws them at zoom index 3,
    // which is 4x. It has to be called again whenever another reference is opened, or the
    // comparison would use the old words.
    const auto expectReference = [&] {
        std::list<CTimEntry> decoded(2);
        ASSERT_TRUE(CutFromReference(*Doc().m_reference, four, decoded.front()));
        ASSERT_TRUE(CutFromReference(*Doc().m_reference, fifteen, decoded.back()));
        expected = RenderMap(3, decoded, {});
    };
    expectReference();
    // At 4x each 2 by 2 block covers 8 by 8 pixels. The first row and column are left out, so 7 by
    // 7 pixels are compared in each of the two blocks, and all 98 have to match.
    const auto insideMatch = [&](const CRgbBitmap& shown) {
        int matching = 0;
        for (int x0 : {64, 128})
            for (int y = 64 * 4 + 1; y < 66 * 4; ++y)
                for (int x = x0 * 4 + 1; x < (x0 + 2) * 4; ++x)
                    matching += shown.Pixel(x, y) == expected->Pixel(x, y);
        return matching == 2 * 7 * 7;
    };
    // Without this check the match below would prove nothing if the entries happened to look like
    // the reference.
    EXPECT_FALSE(insideMatch(*map->Picture())) << "the entries' own pictures";
    Frame().CommandAction(ID_VIEW_REFERENCE_DECODED)->trigger();
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_DECODED)->isChecked());
    EXPECT_TRUE(insideMatch(*map->Picture()));

    // Another reference's words are shown, not the pictures kept of the first one's.
    for (int i = 0; i < 16; ++i)
        vram[480 * 1024 + i] = static_cast<uint16_t>((15 - i) * 0x0842);
    vram[65 * 1024 + 129] = 0x03E0;
    WriteFileBytes(dump, WordBytes(vram));
    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    expectReference();
    EXPECT_TRUE(insideMatch(*map->Picture()));

    // Read through the layer: with the layer off the blocks show their own pictures, and the
    // item is off until the layer is back.
    Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->trigger();
    EXPECT_FALSE(Enabled(ID_VIEW_REFERENCE_DECODED));
    EXPECT_FALSE(Frame().CommandAction(ID_VIEW_REFERENCE_DECODED)->isChecked());
    EXPECT_FALSE(insideMatch(*map->Picture()));
    // The choice is remembered while the layer is off: bringing the layer back restores the check
    // mark and the decoded pictures without choosing the item again.
    Frame().CommandAction(ID_VIEW_REFERENCE_LAYER)->trigger();
    EXPECT_TRUE(Enabled(ID_VIEW_REFERENCE_DECODED));
    EXPECT_TRUE(Frame().CommandAction(ID_VIEW_REFERENCE_DECODED)->isChecked());
    EXPECT_TRUE(insideMatch(*map->Picture()));

    Frame().CommandAction(ID_VIEW_REFERENCE_DECODED)->trigger();
    EXPECT_FALSE(insideMatch(*map->Picture()));
}

// The dialog of a take-out, scripted: it answers with `answer` in the rectangle form, the
// rectangle it was shown kept, or cancels; `answers` is how many times it still answers.
class CScriptedCutDialog final : public IReferenceCutDialog {
public:
    bool Run(CReferenceCutRequest& request) override {
        // Noted before the decision to answer or cancel, so the length of the list counts each
        // showing of the dialog, cancelled ones too.
        asked.push_back(request.rectangle);
        // Cancels when no answer is set or the count has run out. The count also ends the round
        // after a refusal: the dialog comes back, finds 0 and cancels, where an endless answer
        // would be refused again and again.
        if (!answer || answers == 0)
            return false;
        --answers;
        // The shown rectangle is saved before the request is overwritten. The result has the depth
        // and CLUT of the answer, but the place and size that were marked on the map.
        const CReferenceCut rect = request.rectangle;
        request.byTexturePage = false;
        request.rectangle = *answer;
        request.rectangle.x = rect.x, request.rectangle.y = rect.y;
        request.rectangle.width = rect.width, request.rectangle.height = rect.height;
        return true;
    }
    std::optional<CReferenceCut> answer;
    int answers = 1;
    std::vector<CReferenceCut> asked;
};

// Shift+drag over the reference takes the words under it out as a texture, written where the
// save chooser says and added at the same place as one undoable import; a refused cut adds
// nothing; without a reference Shift+drag is an ordinary press.
TEST_F(KorvexSessionTest, ShiftDragTakesATextureOutOfTheReference) {
    const std::vector<uint16_t> words = PatternVram();
    const std::string dump = m_dir.File("vram.bin");
    WriteFileBytes(dump, WordBytes(words));
    ASSERT_TRUE(Start());
    CScriptedCutDialog dialog;
    // Puts the scripted dialog in force for the rest of the test. It is declared after the dialog
    // and so is destroyed first, leaving no reference to a dialog that is gone.
    CScopedReferenceCutDialog installed(dialog);
    auto* map = qobject_cast<CKorvexView*>(Frame().Pane(1));
    ASSERT_NE(map, nullptr);
    Frame().CommandAction(ID_VIEW_ZOOM_1)->trigger();
    const auto shiftDrag = [&](QPoint from, QPoint to) {
        QTest::mousePress(map->viewport(), Qt::LeftButton, Qt::ShiftModifier, from);
        QTest::mouseMove(map->viewport(), to);
        QTest::mouseRelease(map->viewport(), Qt::LeftButton, Qt::ShiftModifier, to);
    };

    shiftDrag({100, 50}, {103, 51});
    EXPECT_TRUE(dialog.asked.empty()) << "no reference, no take-out";
    EXPECT_FALSE(Enabled(ID_FILE_TAKE_OUT_REFERENCE));

    m_services->openAnswers = {{dump}};
    Frame().CommandAction(ID_FILE_OPEN_REFERENCE)->trigger();
    dialog.answer = CReferenceCut{};
    dialog.answer->depthBits = 15;
    const std::string target = m_dir.File("cut.tim");
    m_services->saveAnswers = {target};
    // Dragged from lower right to upper left on purpose. The corners are put in order and both
    // ends count, so x from 100 to 103 gives a width of 4 and y from 50 to 51 a height of 2.
    shiftDrag({103, 51}, {100, 50});
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ((std::vector<int>{dialog.asked[0].x, dialog.asked[0].y, dialog.asked[0].width,
                                dialog.asked[0].height}),
              (std::vector<int>{100, 50, 4, 2}));
    ASSERT_EQ(Doc().Entries().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(target));
    const CTimEntry& added = Doc().Entries().front();
    EXPECT_EQ((std::vector<int>{added.pixX, added.pixY, added.pixW, added.pixH}),
              (std::vector<int>{100, 50, 4, 2}));
    // Builds the VRAM image from the new entry and compares it with the reference word for word.
    // At 15 bits a pixel is a whole word, so place and contents are both checked without decoding
    // anything.
    const std::vector<uint16_t> uploaded = BuildVramImage(Doc().Entries());
    for (int y = 50; y < 52; ++y)
        for (int x = 100; x < 104; ++x)
            EXPECT_EQ(uploaded[y * 1024 + x], words[y * 1024 + x]) << x << "," << y;
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Frame().CommandAction(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Doc().Entries().empty());

    // A CLUT that would reach past VRAM is refused with the reason and the dialog comes back
    // with the marked rectangle; cancelled, nothing is asked or added.
    dialog.answer->depthBits = 4;
    dialog.answer->hasClut = true;
    // A 16-colour CLUT starting at x = 1020 would reach to 1036, past the 1024 words of a row.
    dialog.answer->clutX = 1020;
    // The first showing is answered and refused, the second finds the count at 0 and cancels.
    // Together with the earlier drag that makes three showings.
    dialog.answers = 1;
    m_services->saveAnswers = {m_dir.File("never.tim")};
    shiftDrag({200, 50}, {207, 53});
    EXPECT_EQ(m_messages->ids, std::vector<unsigned>{IDS_TAKE_OUT_FAILED});
    ASSERT_EQ(dialog.asked.size(), 3u);
    EXPECT_EQ((std::vector<int>{dialog.asked[2].x, dialog.asked[2].y, dialog.asked[2].width,
                                dialog.asked[2].height, dialog.asked[2].clutX}),
              (std::vector<int>{200, 50, 8, 4, 1020}));
    EXPECT_TRUE(Doc().Entries().empty());
    // The queued file name has not been used up, which proves that the save chooser was not
    // reached.
    EXPECT_EQ(m_services->saveAnswers.size(), 1u) << "no file chooser after a refusal";

    // The File menu's item asks the same dialog, starting from what was asked last.
    EXPECT_TRUE(Enabled(ID_FILE_TAKE_OUT_REFERENCE));
    // The count is still 0, so this showing is cancelled; only what the dialog was offered matters
    // here.
    Frame().CommandAction(ID_FILE_TAKE_OUT_REFERENCE)->trigger();
    ASSERT_EQ(dialog.asked.size(), 4u);
    EXPECT_EQ((std::vector<int>{dialog.asked[3].x, dialog.asked[3].y, dialog.asked[3].depthBits}),
              (std::vector<int>{200, 50, 4}));
    Frame().CommandAction(ID_FILE_CLOSE_REFERENCE)->trigger();
    EXPECT_FALSE(Enabled(ID_FILE_TAKE_OUT_REFERENCE));
}

} // namespace
