/*
 * Drives the main window with real Qt widgets, mouse and key events, and compares what it shows
 * and runs with the menu, toolbar and accelerator resources. A fixture holds the QApplication, a
 * fake session and a recording application. Its Frame() builds and shows a window wired to both,
 * and the tests read back the commands each of them recorded. What the session enables has to be
 * set before Frame(), or be followed by a scheduled update and a run of the event loop, before the
 * enabled state of menu items and buttons can be relied on.
 */
#include "MainFrame.h"
#include "Accelerators.h"
#include "AppTestSupport.h"
#include "MenuCommands.h"
#include "Menus.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Toolbar.h"

#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The length is passed explicitly because a string_view need not end in a null character. The
// bytes are taken as UTF-8, which the Japanese texts depend on.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key of an accelerator read from its virtual-key code, apart from the program's own key
// names, so that a key named wrongly shows as one that runs nothing.
QKeyCombination KeyOf(const CAccelerator& accelerator) {
    // The function returns a value, so an ASSERT, which returns nothing, cannot be used here. The
    // failure is recorded and the translation goes on.
    EXPECT_TRUE(accelerator.flags & ACCEL_VIRTKEY);
    const unsigned code = accelerator.key;
    // Stays unknown if no branch below matches, so an unexpected code is reported as a failure and
    // still yields a key to press.
    Qt::Key key = Qt::Key_unknown;
    // Virtual-key codes of letters and digits equal their ASCII codes, and Qt numbers these keys
    // in sequence too, so an offset is enough: 'E' is 4 past 'A' and gives Key_E. Function keys
    // work the same way from 0x70: 0x75 is 5 past it and gives Key_F6.
    if (code >= 'A' && code <= 'Z')
        key = static_cast<Qt::Key>(Qt::Key_A + (code - 'A'));
    else if (code >= '0' && code <= '9')
        key = static_cast<Qt::Key>(Qt::Key_0 + (code - '0'));
    else if (code >= 0x70 && code <= 0x7B)
        key = static_cast<Qt::Key>(Qt::Key_F1 + (code - 0x70));
    else if (code == 0x08)
        key = Qt::Key_Backspace;
    else if (code == 0x2D)
        key = Qt::Key_Insert;
    else if (code == 0x2E)
        key = Qt::Key_Delete;
    else
        ADD_FAILURE() << "virtual key " << code << " unknown to the test";
    // Starts empty and gathers one Qt modifier per flag, so combinations such as Ctrl+Shift come
    // through whole.
    Qt::KeyboardModifiers modifiers;
    if (accelerator.flags & ACCEL_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (accelerator.flags & ACCEL_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accelerator.flags & ACCEL_ALT)
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, key);
}

// Stands for the application in the routing: records what reaches it.
class CRecordingTarget final : public ICommandTarget {
public:
    // Takes just these two ids. ID_FILE_NEW lets a test tell a command that went past the session
    // from one the session took.
    bool HandlesCommand(unsigned id) const override { return id == ID_APP_ABOUT || id == ID_FILE_NEW; }
    void OnCommand(unsigned id) override { commands.push_back(id); }
    std::vector<unsigned> commands;
};

// Member order matters here: members are destroyed in reverse, so the window goes first, then the
// two targets it points to, and the QApplication after them.
class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() {
        // The starting state the tests count on: export is known but disabled, import and save are
        // enabled. Other ids are absent, which is a different case from being present and false.
        m_session.enabled = {{ID_FILE_EXPORT, false}, {ID_FILE_IMPORT, true}, {ID_FILE_SAVE, true}};
    }

    // Builds a window, connects it and waits until it is on screen, since mouse and focus checks
    // need a shown window. A second call replaces the window, so references and action pointers
    // from the first call dangle afterwards.
    CMainFrame& Frame(QSize size = CMainFrame::kDefaultSize) {
        // The new window is complete before the assignment destroys the old one, so for a moment
        // both exist.
        m_frame =
            std::make_unique<CMainFrame>([this](QWidget* p) { return m_session.CreateListPane(p); },
                                         [this](QWidget* p) { return m_session.CreateMapPane(p); }, size);
        // Both targets are fixture members that outlive the window, so handing over plain pointers
        // is enough.
        m_frame->SetCommandTargets(&m_session, &m_application);
        m_frame->SetTitleSource([this] { return m_session.title; });
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        return *m_frame;
    }

    // The session takes, enabled, every command the window offers, so that whatever reaches
    // it shows in its record. Before Frame(), which asks the handlers.
    void HandleEveryCommand() {
        for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME))
            for (const CMenuItem& item : popup.items)
                m_session.enabled[item.id] = true;
        for (const CAccelerator& accelerator : LoadAccelerators(IDR_MAINFRAME))
            m_session.enabled[accelerator.command] = true;
        for (const unsigned id : ToolbarButtons())
            m_session.enabled[id] = true;
        // The toolbar list marks its gaps with ID_SEPARATOR, so the loops above may have entered
        // it as a command. It is none and must not count as enabled.
        m_session.enabled.erase(ID_SEPARATOR);
    }

    // Works only after Frame(). The cast gives null if the toolbar has no tool button for the
    // action, and the callers use the result unchecked.
    QToolButton* Button(unsigned id) {
        return qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->CommandAction(id)));
    }
    // A temporary message, such as a prompt, wins over the message pane. If there is no message
    // and the pane is hidden, the result is empty.
    QString StatusText() {
        const QString message = m_frame->statusBar()->currentMessage();
        return message.isEmpty() && m_frame->MessagePane()->isVisible() ? m_frame->MessagePane()->text()
                                                                        : message;
    }

    // QApplication keeps referring to the argument count and values it is given, so they are
    // declared before it and outlive it.
    CArguments m_arguments;
    QApplication m_app{m_arguments.Count(), m_arguments.Values()};
    CFakeSession m_session;
    CRecordingTarget m_application;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainFrameTest, MenuBarIsBuiltFromTheMenuResource) {
    CMainFrame& frame = Frame();
    const QList<QAction*> popups = frame.menuBar()->actions();
    const std::span<const CMenuPopup> resource = LoadMenu(IDR_MAINFRAME);
    // Fatal on purpose: the loop indexes both lists with the same number, so a shorter one would
    // be read past its end. The item count below is guarded for the same reason.
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(resource.size()));
    for (size_t p = 0; p < resource.size(); ++p) {
        EXPECT_EQ(popups[p]->text(), Text(resource[p].title));
        const QList<QAction*> items = popups[p]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(resource[p].items.size()));
        for (size_t i = 0; i < resource[p].items.size(); ++i) {
            const CMenuItem& item = resource[p].items[i];
            EXPECT_EQ(items[i]->isSeparator(), item.IsSeparator());
            if (!item.IsSeparator()) {
                EXPECT_EQ(items[i]->text(), Text(item.text));
                EXPECT_EQ(CommandId(items[i]), item.id);
            }
        }
    }
}

TEST_F(MainFrameTest, ToolbarButtonsHaveTheirOwnImageAndTooltipAndRunTheirCommands) {
    // Has to precede Frame(): a disabled button ignores the click below, and its command would be
    // missing from the record.
    HandleEveryCommand();
    CMainFrame& frame = Frame();
    const QList<QAction*> buttons = frame.ToolBar()->actions();
    const std::span<const unsigned> resource = ToolbarButtons();
    ASSERT_EQ(buttons.size(), static_cast<qsizetype>(resource.size()));
    std::vector<QImage> images;
    for (size_t i = 0; i < resource.size(); ++i) {
        const unsigned id = resource[i];
        SCOPED_TRACE(id);
        // Separators count as toolbar actions too, so the positions of the two lists match one to
        // one.
        EXPECT_EQ(buttons[i]->isSeparator(), id == ID_SEPARATOR);
        if (id == ID_SEPARATOR)
            continue;
        EXPECT_EQ(CommandId(buttons[i]), id);
        EXPECT_EQ(Button(id)->toolTip(), Text(CommandTooltip(id)));
        const QImage image = buttons[i]->icon().pixmap(frame.ToolBar()->iconSize()).toImage();
        EXPECT_FALSE(image.isNull());
        // QImage compares by content, so two commands sharing one picture are caught even if their
        // icons are separate objects. A null image is reported by the check before it.
        EXPECT_EQ(std::count(images.begin(), images.end(), image), 0) << "the image of an earlier button";
        images.push_back(image);
        // Cleared for each button, so the comparison below proves that one click gave exactly one
        // command, not merely that the id turned up at some point.
        m_session.commands.clear();
        QTest::mouseClick(Button(id), Qt::LeftButton);
        EXPECT_EQ(m_session.commands, std::vector<unsigned>{id});
    }
    EXPECT_EQ(frame.ToolBar()->iconSize(), QSize(16, 15));
    EXPECT_EQ(Button(ID_FILE_EXPORT_ALL)->toolTip(), "すべてTIMにｴｸｽﾎﾟｰﾄ");
}

TEST_F(MainFrameTest, WindowIconHasEveryDesktopSizeWithTransparentCorners) {
    const QIcon icon = Frame().windowIcon();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage picture = icon.pixmap(size).toImage();
        // Fatal because pixel() needs coordinates inside the image, and QIcon may hand back a
        // smaller pixmap than asked for.
        ASSERT_EQ(picture.size(), QSize(size, size));
        // A rounded tile: its corners let the desktop show through, its middle does not.
        EXPECT_LT(qAlpha(picture.pixel(0, 0)), 128) << size;
        EXPECT_LT(qAlpha(picture.pixel(size - 1, size - 1)), 128) << size;
        // 255 is fully opaque. For size 16 the pixel looked at is (8, 8).
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
    }
}

TEST_F(MainFrameTest, StatusBarShowsIdleTextThenPositionThenKanaCapsNumScroll) {
    CMainFrame& frame = Frame();
    EXPECT_EQ(StatusText(), "ﾚﾃﾞｨ");
    ASSERT_NE(frame.PositionPane(), nullptr);
    EXPECT_GT(frame.PositionPane()->x(), frame.MessagePane()->x());
    QStringList indicators;
    // Carries the x of the pane before, starting with the position pane. Each indicator must lie
    // further right, which checks the order on screen and not just the order of creation.
    int left = frame.PositionPane()->x();
    for (unsigned id : {ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        // The panes are found by object name, "indicator" followed by the numeric id, so that name
        // is part of what the window has to keep.
        auto* pane = frame.statusBar()->findChild<QLabel*>(QString("indicator%1").arg(id));
        ASSERT_NE(pane, nullptr);
        indicators << pane->text();
        EXPECT_GT(pane->x(), left) << id;
        left = pane->x();
    }
    EXPECT_EQ(indicators, QStringList({"ｶﾅ", "CAP", "NUM", "SCRL"}));
}

TEST_F(MainFrameTest, ToolbarButtonShowsItsPromptWhileThePointerRestsOnIt) {
    CMainFrame& frame = Frame();
    QToolButton* open = Button(ID_FILE_OPEN);
    QTest::mouseMove(open, open->rect().center());
    EXPECT_EQ(StatusText(), "既存のﾌｧｲﾙを開く");
    // A disabled button still explains itself.
    QToolButton* exportButton = Button(ID_FILE_EXPORT);
    // Makes sure the case is the intended one: the fixture left export disabled.
    ASSERT_FALSE(exportButton->isEnabled());
    QTest::mouseMove(exportButton, exportButton->rect().center());
    EXPECT_EQ(StatusText(), "TIM/BMP ファイルをエクスポートする");
    // Leaving the toolbar for the lower pane has to bring the idle text back.
    QTest::mouseMove(frame.Pane(1), frame.Pane(1)->rect().center());
    EXPECT_EQ(StatusText(), "ﾚﾃﾞｨ");
}

TEST_F(MainFrameTest, MenuItemShowsItsPromptWhileHighlighted) {
    CMainFrame& frame = Frame();
    QMenu* file = frame.menuBar()->actions().front()->menu();
    // popup() returns at once, where exec() would block the test until the menu closed.
    file->popup(frame.mapToGlobal(QPoint(10, 10)));
    // The item geometry used below is only meaningful once the menu has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction* import = frame.CommandAction(ID_FILE_IMPORT);
    QTest::mouseMove(file, file->actionGeometry(import).center());
    EXPECT_EQ(file->activeAction(), import);
    EXPECT_EQ(StatusText(), "TIM/BMP ファイルをインポートする");
    // A grayed item explains itself as well.
    QAction* exportAction = frame.CommandAction(ID_FILE_EXPORT);
    ASSERT_FALSE(exportAction->isEnabled());
    QTest::mouseMove(file, file->actionGeometry(exportAction).center());
    EXPECT_EQ(StatusText(), "TIM/BMP ファイルをエクスポートする");
    file->hide();
    // Gives the event loop a moment, so a prompt that is cleared by a later event is gone before
    // the check.
    QTest::qWait(20);
    EXPECT_EQ(StatusText(), "ﾚﾃﾞｨ");
}

TEST_F(MainFrameTest, EveryMenuItemShowsItsPromptWhileHighlightedAndRunsItsCommand) {
    // With the session taking all the offered commands, even ID_APP_ABOUT and ID_FILE_NEW, which
    // the application would accept, are expected to end at the session.
    HandleEveryCommand();
    CMainFrame& frame = Frame();
    const QList<QAction*> popups = frame.menuBar()->actions();
    const std::span<const CMenuPopup> resource = LoadMenu(IDR_MAINFRAME);
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(resource.size()));
    for (size_t p = 0; p < resource.size(); ++p) {
        SCOPED_TRACE(resource[p].title);
        QMenu* menu = popups[p]->menu();
        menu->popup(frame.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(resource[p].items.size()));
        for (size_t i = 0; i < resource[p].items.size(); ++i) {
            const CMenuItem& item = resource[p].items[i];
            if (item.IsSeparator())
                continue;
            SCOPED_TRACE(item.text);
            QTest::mouseMove(menu, menu->actionGeometry(items[i]).center());
            EXPECT_EQ(menu->activeAction(), items[i]);
            EXPECT_EQ(StatusText(), Text(CommandPrompt(item.id)));
            m_session.commands.clear();
            // trigger() runs the action without closing the menu, so the loop can move on to the
            // next item of the same popup.
            items[i]->trigger();
            EXPECT_EQ(m_session.commands, std::vector<unsigned>{item.id});
        }
        menu->hide();
    }
}

TEST_F(MainFrameTest, EnabledStateFollowsTheUpdateHandlersOnceAChangeIsReported) {
    CMainFrame& frame = Frame();
    QAction* exportAction = frame.CommandAction(ID_FILE_EXPORT);
    EXPECT_FALSE(exportAction->isEnabled());
    EXPECT_FALSE(Button(ID_FILE_EXPORT)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(ID_FILE_IMPORT)->isEnabled());
    // Nobody handles these: they are grayed.
    EXPECT_FALSE(frame.CommandAction(ID_EDIT_DELETE_TIM)->isEnabled());
    // Neither the session's table nor the application knows this id or the one above. Having no
    // handler must gray a command just as a handler that says no does.
    EXPECT_FALSE(frame.CommandAction(ID_FILE_EXPORT_ALL)->isEnabled());

    m_session.enabled[ID_FILE_EXPORT] = true;
    frame.ScheduleCommandUIUpdate();
    // Scheduling only asks for a pass. The state must still be the old one here, as the event loop
    // has not run yet.
    EXPECT_FALSE(exportAction->isEnabled()) << "once the events of the change are handled";
    RunEventLoopUntilIdle();
    EXPECT_TRUE(exportAction->isEnabled());
    EXPECT_TRUE(Button(ID_FILE_EXPORT)->isEnabled());
    m_session.enabled[ID_FILE_EXPORT] = false;
    // Told many times, the frame looks once.
    const unsigned passes = frame.CommandUIPasses();
    // Five requests before the loop runs must merge into one pass, so the counter goes up by 1 and
    // not by 5.
    for (int i = 0; i < 5; ++i)
        frame.ScheduleCommandUIUpdate();
    RunEventLoopUntilIdle();
    EXPECT_FALSE(exportAction->isEnabled());
    EXPECT_EQ(frame.CommandUIPasses(), passes + 1);
}

// Nothing at rest: no pass over the commands and no caption written, however long the event
// loop runs without a change.
TEST_F(MainFrameTest, AtRestTheCommandsAndTheCaptionAreLeftAlone) {
    CMainFrame& frame = Frame();
    m_frame->SetTitleSource([this] { return m_session.title; }, [this] { return m_session.modified; });
    m_session.modified = true;
    frame.ScheduleCommandUIUpdate();
    RunEventLoopUntilIdle();
    // Proves that the pass asked for above is over. Were it still pending, it would run during the
    // rest below and be counted there.
    ASSERT_TRUE(frame.isWindowModified());

    // Counts caption changes from outside the window. The title text and the modified mark raise
    // separate events, so both types are watched.
    struct CTitleCounter : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange)
                ++changes;
            // False lets the event go on to the window, which behaves as if it were not observed.
            return false;
        }
    } counter;
    frame.installEventFilter(&counter);
    const unsigned passes = frame.CommandUIPasses();
    // A real event loop, which goes idle and blocks as the program's does.
    QEventLoop rest;
    // The timer is the only thing that ends the loop, after 300 ms. It belongs to the test, so the
    // window itself should have no reason to act meanwhile.
    QTimer::singleShot(300, &rest, &QEventLoop::quit);
    rest.exec();
    EXPECT_EQ(frame.CommandUIPasses(), passes);
    EXPECT_EQ(counter.changes, 0);

    // A pass that finds the caption as it is leaves it alone too.
    frame.UpdateCommandUI();
    EXPECT_EQ(counter.changes, 0);
    // The counter is local while the window lives on in the fixture, so the filter is taken off
    // first.
    frame.removeEventFilter(&counter);
}

TEST_F(MainFrameTest, EveryAcceleratorRunsItsCommandFromEitherPane) {
    HandleEveryCommand();
    CMainFrame& frame = Frame();
    // A window-wide shortcut fires whichever child has the focus. A narrower context could work in
    // one pane and fail in the other.
    for (const QShortcut* shortcut : frame.findChildren<QShortcut*>())
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut) << shortcut->key().toString().toStdString();
    const std::span<const CAccelerator> accelerators = LoadAccelerators(IDR_MAINFRAME);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(accelerators.empty());
    for (const CAccelerator& accelerator : accelerators) {
        const QKeyCombination key = KeyOf(accelerator);
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            frame.Pane(row)->setFocus();
            m_session.commands.clear();
            QTest::keyClick(frame.Pane(row), key.key(), key.keyboardModifiers());
            // One entry exactly. Two shortcuts on the same key would fail here as well, since Qt
            // then reports the key as ambiguous and does not activate either normally.
            EXPECT_EQ(m_session.commands, std::vector<unsigned>{accelerator.command});
        }
    }
}

TEST_F(MainFrameTest, AcceleratorsRunEnabledCommandsOnly) {
    CMainFrame& frame = Frame();
    frame.Pane(1)->setFocus();
    // Ctrl+I, E, S and N in turn: import and save reach the session, export is dropped, and new,
    // which is not in the session's table, falls through to the application.
    QTest::keyClick(frame.Pane(1), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(frame.Pane(1), Qt::Key_E, Qt::ControlModifier); // export is disabled
    QTest::keyClick(frame.Pane(1), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(frame.Pane(1), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_session.commands, (std::vector<unsigned>{ID_FILE_IMPORT, ID_FILE_SAVE}));
    EXPECT_EQ(m_application.commands, (std::vector<unsigned>{ID_FILE_NEW}));

    // No update is scheduled between this and the key press, so the key has to go by the handler's
    // present answer and not by the state left from the last pass.
    m_session.enabled[ID_FILE_EXPORT] = true;
    QTest::keyClick(frame.Pane(1), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_session.commands.back(), ID_FILE_EXPORT);
}

TEST_F(MainFrameTest, EditAcceleratorsDoNothing) {
    CMainFrame& frame = Frame();
    frame.Pane(0)->setFocus();
    // The usual clipboard and undo keys in both their Ctrl form and their older Insert, Delete and
    // Backspace form.
    for (const auto& [key, modifiers] :
         std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_C, Qt::ControlModifier},
                                                                {Qt::Key_V, Qt::ControlModifier},
                                                                {Qt::Key_X, Qt::ControlModifier},
                                                                {Qt::Key_Z, Qt::ControlModifier},
                                                                {Qt::Key_Insert, Qt::ShiftModifier},
                                                                {Qt::Key_Delete, Qt::ShiftModifier},
                                                                {Qt::Key_Backspace, Qt::AltModifier}})
        QTest::keyClick(frame.Pane(0), key, modifiers);
    EXPECT_TRUE(m_session.commands.empty());
    EXPECT_TRUE(m_application.commands.empty());
    // Beyond the keys, running the commands directly must report false, meaning that nothing
    // carried them out.
    for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
        EXPECT_FALSE(frame.ExecuteCommand(id));
}

TEST_F(MainFrameTest, F6AndShiftF6SwitchPanes) {
    CMainFrame& frame = Frame();
    // A widget has the focus only while its window is the active one, so hasFocus() below depends
    // on this.
    frame.activateWindow();
    frame.Pane(0)->setFocus();
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_TRUE(frame.Pane(1)->hasFocus());
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_TRUE(frame.Pane(0)->hasFocus());
    // With two panes, going back from the first wraps round to the second, the same pane that F6
    // alone would reach.
    QTest::keyClick(&frame, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(frame.Pane(1)->hasFocus());
}

TEST_F(MainFrameTest, ViewMenuHidesAndShowsTheBarsWithCheckMarks) {
    CMainFrame& frame = Frame();
    // Neither target is set up for these two ids, so the window itself has to carry them out. No
    // event loop runs between trigger() and the checks: bar and check mark must change at once.
    QAction* toolbar = frame.CommandAction(ID_VIEW_TOOLBAR);
    QAction* status = frame.CommandAction(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(status->isChecked());

    toolbar->trigger();
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    EXPECT_FALSE(toolbar->isChecked());
    status->trigger();
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(status->isChecked());

    toolbar->trigger();
    status->trigger();
    EXPECT_TRUE(frame.ToolBar()->isVisible());
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(status->isChecked());
}

TEST_F(MainFrameTest, CaptionIsTheProjectTitleThenKorvexMarkedWhileModified) {
    CMainFrame& frame = Frame();
    // Adds a second function, which tells whether the project is modified. The caption is checked
    // straight afterwards without changed(), so setting the source must refresh it.
    m_frame->SetTitleSource([this] { return m_session.title; }, [this] { return m_session.modified; });
    EXPECT_EQ(ShownCaption(frame), "Untitled - Korvex");
    // The session does not announce its changes here. Each edit has to be reported and the loop
    // drained before the caption can be compared.
    const auto changed = [&frame] {
        frame.ScheduleCommandUIUpdate();
        RunEventLoopUntilIdle();
    };
    m_session.title = "demo.kpj";
    changed();
    EXPECT_EQ(ShownCaption(frame), "demo.kpj - Korvex");
    m_session.modified = true;
    changed();
    EXPECT_EQ(ShownCaption(frame), "demo.kpj* - Korvex");
    EXPECT_TRUE(frame.isWindowModified());

    // A name holding "[*]" shows as written, where Qt would take it for the mark's place.
    m_session.title = "art[*].kpj";
    changed();
    EXPECT_EQ(ShownCaption(frame), "art[*].kpj* - Korvex");
    m_session.modified = false;
    changed();
    EXPECT_EQ(ShownCaption(frame), "art[*].kpj - Korvex");
}

TEST_F(MainFrameTest, TopPaneTakesOneFifthOfTheClientHeightAtCreation) {
    // This first window serves only to measure the menu bar and is replaced by the next call.
    // Adding the menu height to 503 leaves a client area of exactly 503.
    const int menuHeight = Frame().menuBar()->sizeHint().height();
    CMainFrame& frame = Frame(QSize(640, 503 + menuHeight));
    QTest::qWait(20);
    const QList<int> sizes = frame.Splitter()->sizes();
    // 503 / 5 in whole numbers is 100, which leaves 403 for the splitter handle, the bars and the
    // lower pane. That is why the lower pane must come out below 403.
    EXPECT_EQ(frame.Pane(0)->height(), 100);
    // The bars took their room from the bottom pane, which fills what is left.
    EXPECT_EQ(sizes[0] + sizes[1] + frame.Splitter()->handleWidth(), frame.Splitter()->height());
    EXPECT_LT(sizes[1], 403);
    EXPECT_GT(sizes[1], 250);
}

TEST_F(MainFrameTest, PanesKnowTheirSizeBeforeTheWindowIsShown) {
    // A view's first update comes before the window is shown and measures the pane.
    QTreeWidget* list = nullptr;
    // A local window without targets and never shown. The list is kept by pointer for measuring,
    // but it is a child of the window and is deleted with it.
    CMainFrame frame([&list](QWidget* parent) { return list = new QTreeWidget(parent); },
                     [](QWidget* parent) { return new QWidget(parent); }, QSize(600, 500));
    ASSERT_FALSE(frame.isVisible());
    EXPECT_EQ(list->width(), 600);
    EXPECT_EQ(list->height(), (500 - frame.menuBar()->sizeHint().height()) / 5);
    // Qt delivers resize events to a hidden widget late, so the viewport can lag behind the outer
    // width. It must already be within 20 pixels of the 600.
    EXPECT_GT(list->viewport()->width(), 580);
}

TEST_F(MainFrameTest, RecentFilesReplaceTheGrayedPlaceholder) {
    CMainFrame& frame = Frame();
    QAction* placeholder = frame.CommandAction(ID_FILE_MRU_FILE1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), "       ");
    EXPECT_FALSE(placeholder->isEnabled());

    // The second name holds an ampersand, which a menu text takes as a mnemonic mark. It has to be
    // doubled to show as written, so "b&c" becomes "b&&c".
    frame.SetRecentFiles({"/p/a.kpj", "/p/b&c.kpj"});
    // The actions are looked up afresh from here on and not through `placeholder`, so the test
    // does not rely on the old action surviving the change.
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1)->text(), "&1 /p/a.kpj");
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1 + 1)->text(), "&2 /p/b&&c.kpj");
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1 + 1)->statusTip(), "指定のﾌｧｲﾙを開く");
    const QList<QAction*> items = frame.menuBar()->actions().front()->menu()->actions();
    const qsizetype first = items.indexOf(frame.CommandAction(ID_FILE_MRU_FILE1));
    // Besides the position, this rules out the -1 that indexOf() gives for a missing action, which
    // would make the indexes below invalid.
    ASSERT_GT(first, 0);
    ASSERT_EQ(items.size(), first + 4); // the two files, a separator, Exit
    EXPECT_TRUE(items[first - 1]->isSeparator());
    EXPECT_EQ(items[first + 1], frame.CommandAction(ID_FILE_MRU_FILE1 + 1));
    EXPECT_TRUE(items[first + 2]->isSeparator());

    // An empty list must undo it all: the first id shows the blank placeholder again and the
    // second id has no action left.
    frame.SetRecentFiles({});
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1)->text(), "       ");
    EXPECT_EQ(frame.CommandAction(ID_FILE_MRU_FILE1 + 1), nullptr);
}

} // namespace
