/*
 * Drives both entry dialogs the way the application does, through one CQtEntryDialogs built over a
 * shown main window and a scripted colour chooser. Running a dialog blocks, so each test first
 * hands WhenModal a script of checks and key presses, then makes the call and looks at what came
 * back. The loaded entry must stay as it was: edits return in the place passed in or in the
 * palette result.
 */
#include "QtEntryDialogs.h"

#include "DialogTestSupport.h"
#include "PaletteDlg.h"
#include "ResourceIds.h"
#include "TimInfoDlg.h"

#include <QLineEdit>

#include <gtest/gtest.h>

class QtEntryDialogsTest : public ::testing::Test {
protected:
    // Showing the window gives it a native handle, without which the transient parent check below
    // would have nothing to compare with.
    void SetUp() override { ShowAndWait(m_mainWindow); }

    QWidget m_mainWindow;
    CScriptedColourChooser m_chooser;
    // Declared last because it is built from the window and the chooser, and so is destroyed
    // before them.
    CQtEntryDialogs m_dialogs{&m_mainWindow, m_chooser};
};

TEST_F(QtEntryDialogsTest, TimInfoRunsOverTheMainWindowAndAnswersOkOrCancel) {
    CLoadedEntry loaded(FourBitRecipe());
    WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CTimInfoDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &m_mainWindow);
        auto* clutY = static_cast<QLineEdit*>(dialog->GetDlgItem(IDC_INFO_CLUT_DY));
        // Selected first, so that the digits replace the 480 already there.
        clutY->selectAll();
        QTest::keyClicks(clutY, "500");
        QTest::keyClick(clutY, Qt::Key_Return);
    });
    CEntryPlace typed = PlaceOf(loaded.entry);
    EXPECT_EQ(m_dialogs.RunTimInfo(loaded.entry, typed), IDOK);
    EXPECT_EQ(typed.clutY, 500);
    EXPECT_EQ(loaded.entry.clutY, 480) << "the document moves the entry, not the dialog";

    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Set back to the entry's place, since the first run left 500 in it.
    typed = PlaceOf(loaded.entry);
    EXPECT_EQ(m_dialogs.RunTimInfo(loaded.entry, typed), IDCANCEL);
    EXPECT_EQ(typed, PlaceOf(loaded.entry));
}

TEST_F(QtEntryDialogsTest, PaletteRunsWithoutParentAboveTheMainWindowAndReportsAChange) {
    CLoadedEntry loaded(FourBitRecipe());
    WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CPaletteDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        // The tie is made between the native windows only, which lets the dialog stay above the
        // main window without being its child widget.
        EXPECT_EQ(dialog->windowHandle()->transientParent(), m_mainWindow.windowHandle());
        // A copy of its own, which the document takes the change from.
        EXPECT_NE(dialog->m_pEntry, &loaded.entry);
        EXPECT_EQ(dialog->m_pEntry->path, loaded.entry.path);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(m_dialogs.RunPalette(loaded.entry).session.Changed());

    // Closing with Escape keeps the colour chosen with the application's chooser.
    m_chooser.answers.push_back(QColor(255, 128, 7));
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<CPaletteDlg*>(modal);
        QTest::mouseClick(dialog->GetDlgItem(IDC_PAL_EDIT_COLOUR), Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    const uint16_t before = loaded.entry.pClut[0];
    const CPaletteResult result = m_dialogs.RunPalette(loaded.entry);
    EXPECT_EQ(result.session.edits, 1);
    EXPECT_EQ(result.session.lastEdit, PaletteEdit::Colour);
    EXPECT_EQ(m_chooser.initials.size(), 1u);
    ASSERT_NE(result.edited, nullptr);
    // Five bits a channel with red lowest: 255 gives 31, 128 gives 16 and 7 gives 0, so 31 + 16 *
    // 32 = 0x021F.
    EXPECT_EQ(result.edited->pClut[0], 0x021F);
    EXPECT_EQ(loaded.entry.pClut[0], before);
}
