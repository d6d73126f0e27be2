#include "QtEntryDialogs.h"

#include "DialogTestSupport.h"
#include "PaletteDlg.h"
#include "ResourceIds.h"
#include "TimInfoDlg.h"

#include <QLineEdit>

#include <gtest/gtest.h>

class QtEntryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ShowAndWait(m_mainWindow); }

    QWidget m_mainWindow;
    CScriptedColourChooser m_chooser;
    CQtEntryDialogs m_dialogs{&m_mainWindow, m_chooser};
};

TEST_F(QtEntryDialogsTest, TimInfoRunsOverTheMainWindowAndAnswersOkOrCancel) {
    CLoadedEntry loaded(FourBitRecipe());
    WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CTimInfoDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &m_mainWindow);
        auto* clutY = static_cast<QLineEdit*>(dialog->GetDlgItem(IDC_INFO_CLUT_DY));
        clutY->selectAll();
        QTest::keyClicks(clutY, "500");
        QTest::keyClick(clutY, Qt::Key_Return);
    });
    EXPECT_EQ(m_dialogs.RunTimInfo(loaded.entry), IDOK);
    EXPECT_EQ(loaded.entry.clutY, 500);

    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(m_dialogs.RunTimInfo(loaded.entry), IDCANCEL);
}

TEST_F(QtEntryDialogsTest, PaletteRunsWithoutParentAboveTheMainWindowAndReportsAChange) {
    CLoadedEntry loaded(FourBitRecipe());
    WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CPaletteDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), m_mainWindow.windowHandle());
        EXPECT_EQ(dialog->m_pEntry, &loaded.entry);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(m_dialogs.RunPalette(loaded.entry).Changed());

    // Closing with Escape keeps the colour chosen with the application's chooser.
    m_chooser.answers.push_back(QColor(255, 128, 7));
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<CPaletteDlg*>(modal);
        QTest::mouseClick(dialog->GetDlgItem(IDC_PAL_EDIT_COLOUR), Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    const CPaletteSession session = m_dialogs.RunPalette(loaded.entry);
    EXPECT_EQ(session.edits, 1);
    EXPECT_EQ(session.lastEdit, PaletteEdit::Colour);
    EXPECT_EQ(m_chooser.initials.size(), 1u);
    EXPECT_EQ(loaded.entry.pClut[0], 0x021F);
}
