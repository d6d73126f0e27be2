/*
 * Drives the Qt message boxes, file choosers, menu actions, image conversion and wait cursor as a
 * user would. The box and chooser calls block in a modal event loop, so a test first queues a
 * zero-delay timer and then makes the call; the timer fires inside that loop, finds the active
 * modal widget, inspects it and closes it. The blocked call then returns its result to the test.
 * Choosers also change the process's current folder, which the second fixture saves and restores
 * around each test.
 */
#include "ArtImage.h"
#include "ListIcons.h"
#include "MenuCommands.h"
#include "QtMessageBox.h"
#include "QtUserServices.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// QApplication keeps referring to argc and argv for as long as it lives, so they are globals that
// outlast the application each test creates.
int g_argc = 1;
char g_name[] = "korvex";
char* g_argv[] = {g_name, nullptr};

class QtPlatformTest : public ::testing::Test {
protected:
    // Runs before the first fixture object, and so before any QApplication here. A path set this
    // way applies to QSettings objects created later, and each format has its own path, so both
    // are redirected.
    static void SetUpTestSuite() {
        // The toolkit's dialogs keep some state in the user's settings: point them at a
        // scratch folder.
        const QString scratch = QString::fromStdString(
            (std::filesystem::temp_directory_path() / "korvex-test-settings").string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch);
    }
    QApplication m_app{g_argc, g_argv};
};

// Shows the box and, once it is up, hands it to `answer`, which looks at it and closes it.
int ShowAndAnswer(MsgIcon icon, MsgButtons buttons, const std::function<void(QMessageBox&)>& answer) {
    // The timer cannot fire until an event loop runs, and that is the box's own loop inside Show.
    // Capturing `answer` by reference works because this function does not return before Show
    // does.
    QTimer::singleShot(0, [&answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test.
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
    return CQtMessageBox().Show(IDS_WRITE_FAILED, "The file could not be written.", icon, buttons, nullptr);
}

TEST_F(QtPlatformTest, WarningHasTheApplicationTitleAndOneOkButton) {
    const int result = ShowAndAnswer(MsgIcon::Warning, MsgButtons::Ok, [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "korvex");
        EXPECT_EQ(box.text(), "The file could not be written.");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.buttons().size(), 1);
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(QtPlatformTest, FileNamesInAMessageAreShownAsTheyAre) {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // With automatic detection the `<b>` in the path would be taken for markup and vanish from
        // the shown name.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->accept();
    });
    CQtMessageBox().Show(IDS_OPEN_FAILED, "The project could not be opened (/p/<b>x</b>.kpj).",
                         MsgIcon::Warning, MsgButtons::Ok, nullptr);
}

TEST_F(QtPlatformTest, QuestionAnswersYesNoOrCancel) {
    const std::pair<QMessageBox::StandardButton, int> cases[] = {
        {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    for (const auto& [button, expected] : cases) {
        const int result =
            ShowAndAnswer(MsgIcon::Question, MsgButtons::YesNoCancel, [button](QMessageBox& box) {
                EXPECT_EQ(box.icon(), QMessageBox::Question);
                EXPECT_EQ(box.buttons().size(), 3);
                QTest::mouseClick(box.button(button), Qt::LeftButton);
            });
        EXPECT_EQ(result, expected);
    }
    // With three buttons Escape stands for Cancel, not for No.
    const int escaped = ShowAndAnswer(MsgIcon::Question, MsgButtons::YesNoCancel,
                                      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(escaped, IDCANCEL);

    // Whether to replace a file: Yes or No, and keeping the file is what Escape and Return do.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Return presses the default button, so IDNO shows that the default is No and a hasty key
        // press does not overwrite the file.
        const int kept = ShowAndAnswer(MsgIcon::Question, MsgButtons::YesNo, [key](QMessageBox& box) {
            EXPECT_EQ(box.buttons().size(), 2);
            QTest::keyClick(&box, static_cast<Qt::Key>(key));
        });
        EXPECT_EQ(kept, IDNO);
    }
}

TEST_F(QtPlatformTest, CheckMenuItemFindsTheCommandInTheWindow) {
    QWidget window;
    // The action is added to the window, not to this child, so the lookup has to climb from the
    // child to find it.
    auto* child = new QWidget(&window);
    auto* zoom = CreateCommandAction({"1:2", ID_VIEW_ZOOM_HALF}, &window);
    EXPECT_EQ(FindCommandAction(child, ID_VIEW_ZOOM_HALF), zoom);
    // The caller gives just the label and the command id; the status tip is filled in from the
    // program's own texts.
    EXPECT_EQ(zoom->statusTip(), "マップ表示を 1/2 倍にする");
    CheckMenuItem(child, ID_VIEW_ZOOM_HALF, true);
    EXPECT_TRUE(zoom->isChecked());
    CheckMenuItem(child, ID_VIEW_ZOOM_HALF, false);
    EXPECT_FALSE(zoom->isChecked());
    CheckMenuItem(child, ID_VIEW_ZOOM_4, true); // no such item: nothing happens
}

TEST_F(QtPlatformTest, ArtBecomesAnImageWithItsMaskColourTransparent) {
    const QImage image = ArtImage(ListIconsBitmap());
    ASSERT_EQ(image.size(), QSize(56, 16));
    // Pixels read as 0xAARRGGBB: this one is opaque green, and the corner below is opaque white.
    EXPECT_EQ(image.pixel(7, 7), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);

    const QImage masked = MaskedPixmap(image, kListIconsMaskColour).toImage();
    // The white corner has the mask colour and becomes transparent. Just its alpha is compared,
    // since the colour of a fully transparent pixel has no visible meaning; the green and red
    // pixels must come through unchanged.
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    EXPECT_EQ(masked.pixel(7, 7), 0xFF00FF00u);
    EXPECT_EQ(masked.pixel(16 + 1, 8), 0xFFFF0000u);
}

TEST_F(QtPlatformTest, FileFilterBecomesQtNameFilters) {
    EXPECT_EQ(QtNameFilters(LoadString(IDS_FILE_FILTER)),
              QStringList({"PlayStation TIM (*.tim)", "Windows Bitmap (*.bmp)", "PNG image (*.png)",
                           "All Files (*)"}));
    // Label and patterns alternate between bars, and a double bar ends the list. Here "Images" is
    // the label, and "*.tim;*.bmp" becomes "(*.tim *.bmp)" with a space for the semicolon.
    EXPECT_EQ(QtNameFilters("Images|*.tim;*.bmp||"), QStringList({"Images (*.tim *.bmp)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

// Runs `answer` on the file dialog once it is open.
void AnswerFileDialog(const std::function<void(QFileDialog&)>& answer) {
    // `answer` is copied here, as this function returns before the timer fires. What the caller's
    // lambda captures by reference must still live until the chooser has closed.
    QTimer::singleShot(0, [answer] {
        // The cast succeeds for Qt's own dialog widget; a native system dialog could not be found
        // or driven this way.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Right after a chooser closes no window is active, and the floating toolbar is a window of
// its own: messages and choosers still open over the main window, or over the modal dialog
// in front of it.
TEST_F(QtPlatformTest, MessagesAndChoosersOpenOverTheMainWindow) {
    QMainWindow main;
    main.show();
    // Without a parent this is a top-level window of its own. Once active, it is what a search for
    // the active window would return, which makes it the wrong owner to be avoided.
    QWidget floating(nullptr, Qt::Tool);
    floating.show();
    floating.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&floating));

    // Show is given no parent, so the owner seen here is the one the box picked itself. It is read
    // while the box is still open.
    const auto ownerOfBox = [] {
        QWidget* owner = nullptr;
        ShowAndAnswer(MsgIcon::Warning, MsgButtons::Ok, [&owner](QMessageBox& box) {
            owner = box.parentWidget();
            box.accept();
        });
        return owner;
    };
    EXPECT_EQ(ownerOfBox(), &main);
    QWidget* chooserOwner = nullptr;
    AnswerFileDialog([&chooserOwner](QFileDialog& dialog) {
        chooserOwner = dialog.parentWidget();
        dialog.reject();
    });
    std::vector<std::string> paths;
    CQtUserServices().ChooseOpenFiles({}, paths);
    EXPECT_EQ(chooserOwner, &main);

    QDialog modal(&main);
    QWidget* ownerOverDialog = nullptr;
    // Fires within modal.exec(). The box opens in a further loop on top of the dialog, and once it
    // is answered, reject() ends the dialog's own loop.
    QTimer::singleShot(0, [&] {
        ownerOverDialog = ownerOfBox();
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(ownerOverDialog, &modal);
}

class QtUserServicesTest : public QtPlatformTest {
protected:
    // A successful choice moves the process into the chosen folder. The start folder is taken here
    // and restored in the destructor body, which runs before m_dir is destroyed, so the process is
    // no longer inside the scratch folder by then.
    QtUserServicesTest() : m_startDir(QDir::currentPath()) {}
    ~QtUserServicesTest() override { QDir::setCurrent(m_startDir); }
    CTempDir m_dir;
    QString m_startDir;
    CQtUserServices m_services;
};

TEST_F(QtUserServicesTest, OpenChooserStartsInTheFolderAndEntersTheChosenOnesFolder) {
    std::filesystem::create_directory(m_dir.Path() / "img");
    const std::string file = (m_dir.Path() / "img" / "a.tim").string();
    WriteFileBytes(file, {0x10, 0, 0, 0});
    COpenFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.title = "Import TIM/BMP Files";
    options.initialFolder = (m_dir.Path() / "img").string();
    options.allowMultiSelect = true;
    AnswerFileDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Import TIM/BMP Files");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.selectedNameFilter(), "PlayStation TIM (*.tim)");
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), options.initialFolder);
        dialog.selectFile("a.tim");
        // QFileDialog declares accept() protected while QDialog has it public; the cast makes it
        // callable, and the virtual call still reaches the file dialog's version.
        static_cast<QDialog&>(dialog).accept(); // as the Open or Save button does
    });
    std::vector<std::string> paths;
    ASSERT_TRUE(m_services.ChooseOpenFiles(options, paths));
    EXPECT_EQ(paths, std::vector<std::string>{file});
    EXPECT_EQ(QDir::currentPath().toStdString(), (m_dir.Path() / "img").string());
}

// The chooser's name field, with the focus, once the chooser has read the folder it shows
// (`visible` names pass its filter): from then on typing a name also selects it in the list.
QLineEdit* NameField(QFileDialog& dialog, int visible) {
    // These are the object names Qt gives the widgets inside its dialog. If either is not found
    // the result is null, which callers check before typing.
    auto* list = dialog.findChild<QListView*>("listView");
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (list == nullptr || field == nullptr)
        return nullptr;
    // The folder is read in the background, so the row count is polled until it matches; keys
    // typed earlier would meet an incomplete list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == visible; }));
    field->setFocus();
    return field;
}

// Names typed into the chooser's name field, with the first filter ("*.tim") in force.
TEST_F(QtUserServicesTest, OpenChooserReturnsEveryTypedNameWhateverTheFilter) {
    for (const char* name : {"a.tim", "b.bmp", "c.BMP"})
        WriteFileBytes(m_dir.File(name), {0x10, 0, 0, 0});
    COpenFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.initialFolder = m_dir.Path().string();
    options.allowMultiSelect = true;
    // Three ways to name files: several in quotes, one the filter hides, and a full path. Results
    // are expected in the order typed, so c.BMP comes first although a.tim sorts before it.
    const struct {
        QString typed;
        std::vector<std::string> chosen;
    } cases[] = {
        {R"("c.BMP" "b.bmp" "a.tim")", {m_dir.File("c.BMP"), m_dir.File("b.bmp"), m_dir.File("a.tim")}},
        {"b.bmp", {m_dir.File("b.bmp")}},
        {QString::fromStdString(m_dir.File("c.BMP")), {m_dir.File("c.BMP")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AnswerFileDialog([&](QFileDialog& dialog) {
            // One row: of the three files, a.tim alone passes "*.tim".
            QLineEdit* field = NameField(dialog, 1);
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, c.typed);
            QTest::keyClick(field, Qt::Key_Return);
        });
        std::vector<std::string> paths;
        ASSERT_TRUE(m_services.ChooseOpenFiles(options, paths));
        EXPECT_EQ(paths, c.chosen);
    }
}

TEST_F(QtUserServicesTest, TypedNameOfNoFileKeepsTheChooserOpenAndSaysWhich) {
    WriteFileBytes(m_dir.File("a.tim"), {0x10, 0, 0, 0});
    COpenFileOptions options;
    options.initialFolder = m_dir.Path().string();
    options.allowMultiSelect = true;
    QString shown;
    bool openBehindTheMessage = false;
    AnswerFileDialog([&](QFileDialog& dialog) {
        QLineEdit* field = NameField(dialog, 1);
        ASSERT_NE(field, nullptr);
        // One good name does not rescue the other: nothing is returned until the whole entry can
        // be found.
        QTest::keyClicks(field, R"("gone.bmp" "a.tim")");
        // Answers the message, then chooses again.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->accept();
            openBehindTheMessage = dialog.isVisible();
            // Replaces the whole entry, leaving a single name that exists; the chooser is then
            // accepted while the first key press is still being handled.
            field->setText("a.tim");
            static_cast<QDialog&>(dialog).accept(); // as the Open button does
        });
        // This call does not come back until the message has been answered, because the message
        // runs its own loop within the key press. The timer above therefore has to be queued
        // first.
        QTest::keyClick(field, Qt::Key_Return);
    });
    std::vector<std::string> paths;
    ASSERT_TRUE(m_services.ChooseOpenFiles(options, paths));
    EXPECT_EQ(shown.toStdString(), FormatString(IDS_FILE_NOT_FOUND, "gone.bmp"));
    EXPECT_TRUE(openBehindTheMessage);
    EXPECT_EQ(paths, std::vector<std::string>{m_dir.File("a.tim")});
}

// A typed folder name is no choice: the chooser goes into the folder and stays open.
TEST_F(QtUserServicesTest, TypedFolderNameEntersTheFolder) {
    std::filesystem::create_directory(m_dir.Path() / "sub");
    const std::string file = (m_dir.Path() / "sub" / "d.tim").string();
    WriteFileBytes(file, {0x10, 0, 0, 0});
    COpenFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.initialFolder = m_dir.Path().string();
    options.allowMultiSelect = true;
    options.fileMustExist = true;
    QString folderAfterTyping;
    AnswerFileDialog([&](QFileDialog& dialog) {
        QLineEdit* field = NameField(dialog, 1); // the folder is listed whatever the filter
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, "sub");
        QTest::keyClick(field, Qt::Key_Return);
        folderAfterTyping = dialog.directory().absolutePath();
        // If the folder was wrongly taken as a choice, the chooser is already closed and there is
        // nothing left to type into; the checks after the call then report it.
        if (!dialog.isVisible())
            return;
        // Waits again, now for the listing of "sub", whose single row is d.tim.
        field = NameField(dialog, 1);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, "d.tim");
        QTest::keyClick(field, Qt::Key_Return);
    });
    std::vector<std::string> paths;
    ASSERT_TRUE(m_services.ChooseOpenFiles(options, paths));
    EXPECT_EQ(folderAfterTyping.toStdString(), (m_dir.Path() / "sub").string());
    EXPECT_EQ(paths, std::vector<std::string>{file});
}

TEST_F(QtUserServicesTest, CancelledChooserLeavesEverythingAlone) {
    AnswerFileDialog([](QFileDialog& dialog) { dialog.reject(); });
    // Filled beforehand, so that a cancelled call which clears the list is told apart from one
    // that does not touch it.
    std::vector<std::string> paths{"kept"};
    EXPECT_FALSE(m_services.ChooseOpenFiles({}, paths));
    EXPECT_EQ(paths, std::vector<std::string>{"kept"});
    EXPECT_EQ(QDir::currentPath(), m_startDir);
}

TEST_F(QtUserServicesTest, SaveChooserProposesTheDefaultNameAndCompletesTheExtension) {
    CSaveFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    // A full path: its folder part sets where the chooser starts and its last part is the proposed
    // name.
    options.defaultName = m_dir.File("face.tim");
    options.defaultExtension = "tim";
    AnswerFileDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), m_dir.Path().string());
        // value(0) gives an empty string for an empty list, so a missing selection fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "face.tim");
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // No extension is typed, so "tim" is appended and the result is out.tim.
        dialog.selectFile("out");
        static_cast<QDialog&>(dialog).accept(); // as the Open or Save button does
    });
    std::string path;
    ASSERT_TRUE(m_services.ChooseSaveFile(options, path));
    EXPECT_EQ(path, m_dir.File("out.tim"));
}

TEST_F(QtUserServicesTest, WaitCursorIsShownBetweenBeginAndEnd) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // CWaitCursor is given no services object and uses the installed one, so this must come
        // first. Destruction runs in reverse: the cursor is restored while the services are still
        // installed.
        CScopedUserServices installed(m_services);
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
