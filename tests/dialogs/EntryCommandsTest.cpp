/*
 * Runs the document's palette and reposition commands with the real modal dialogs and checks three
 * results: the entry's data, the project's modified flag and the hints sent to the view. Load puts
 * one selected entry into the document and clears the traces of doing so. Each test then queues a
 * script with WhenModal before it calls the command, since the command returns only after the
 * script has closed the dialog.
 */
#include "ArrangedEntry.h"
#include "DialogTestSupport.h"
#include "EntryDialogs.h"
#include "KorvexDoc.h"
#include "PaletteDlg.h"
#include "QtEntryDialogs.h"
#include "ResourceIds.h"
#include "TimInfoDlg.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The cast holds only while the information dialog is the active modal window, so call this from a
// WhenModal script of the Reposition command.
QLineEdit* PixelDx(QWidget* modal) {
    return static_cast<QLineEdit*>(static_cast<CTimInfoDlg*>(modal)->GetDlgItem(IDC_INFO_PIX_DX));
}

class CHintRecorder final : public CView {
public:
    void OnUpdate(CView*, long lHint, const CUpdateNotice*) override { hints.push_back(lHint); }
    std::vector<long> hints;
};

} // namespace

// The document's Edit Palette and Reposition commands through the real dialogs.
class EntryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShowAndWait(m_mainWindow);
        m_doc.AddView(&m_view);
    }

    CTimEntry& Load(const CTimRecipe& recipe) {
        CTimEntry loaded;
        loaded.path = m_dir.File("image" + std::to_string(m_doc.Entries().size()) + ".tim");
        WriteFileBytes(loaded.path, MakeTim(recipe));
        if (!loaded.LoadFromFile())
            throw std::runtime_error("test image did not load");
        m_doc.AppendEntry(loaded);
        m_doc.ClearSelection();
        m_doc.AddToSelection(&m_doc.Entries().back());
        // Loading must leave no trace: with the flag down and the hints empty, whatever a test
        // finds later comes from the command it ran.
        m_doc.SetModifiedFlag(false);
        m_view.hints.clear();
        return Arranged(m_doc.Entries().back());
    }

    // The order matters: m_dialogs refers to the window and the chooser, and m_installed to
    // m_dialogs, so each is built after what it uses and destroyed before it.
    CTempDir m_dir;
    QWidget m_mainWindow;
    CScriptedColourChooser m_chooser;
    CQtEntryDialogs m_dialogs{&m_mainWindow, m_chooser};
    CScopedEntryDialogs m_installed{m_dialogs};
    CKorvexDoc m_doc;
    CHintRecorder m_view;
};

TEST_F(EntryCommandsTest, EditPaletteMarksTheProjectOnlyWhenSomethingChangedAndAlwaysRefreshes) {
    CTimEntry& entry = Load(FourBitRecipe());
    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    m_doc.OnEditPalette();
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_view.hints, std::vector<long>{HINT_REFRESH});

    m_view.hints.clear();
    m_chooser.answers.push_back(QColor(255, 128, 7));
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<CPaletteDlg*>(modal);
        QTest::mouseClick(dialog->GetDlgItem(IDC_PAL_EDIT_COLOUR), Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    m_doc.OnEditPalette();
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_view.hints, std::vector<long>{HINT_REFRESH});
    EXPECT_EQ(entry.pPalette[0].rgbRed, 255);
}

TEST_F(EntryCommandsTest, EditPaletteOnAFifteenBitEntryNeverMarksTheProject) {
    Load(FifteenBitRecipe());
    m_chooser.answers.push_back(QColor(1, 2, 3));
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<CPaletteDlg*>(modal);
        for (int id : {IDC_PAL_REVERSE_ALL, IDC_PAL_EDIT_COLOUR, IDC_PAL_TRANSPARENT})
            QTest::mouseClick(dialog->GetDlgItem(id), Qt::LeftButton);
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    });
    m_doc.OnEditPalette();
    EXPECT_FALSE(m_doc.IsModified());
    // The queued colour goes unused: no initial colour was recorded, so the click on Edit Colour
    // never reached the chooser.
    EXPECT_TRUE(m_chooser.initials.empty());
    EXPECT_EQ(m_view.hints, std::vector<long>{HINT_REFRESH});
}

TEST_F(EntryCommandsTest, RepositionStoresTheTypedPlaceOnlyOnOk) {
    CTimEntry& entry = Load(EightBitRecipe());
    WhenModal([](QWidget* modal) {
        QLineEdit* dx = PixelDx(modal);
        // Selecting first makes the typed digits replace the old number instead of joining it.
        dx->selectAll();
        QTest::keyClicks(dx, "700");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    m_doc.OnEditReposition();
    EXPECT_EQ(entry.pixX, 512);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_view.hints.empty());

    WhenModal([](QWidget* modal) {
        QLineEdit* dx = PixelDx(modal);
        dx->selectAll();
        QTest::keyClicks(dx, "700");
        QTest::keyClick(dx, Qt::Key_Return);
    });
    m_doc.OnEditReposition();
    EXPECT_EQ(entry.pixX, 700);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_view.hints, std::vector<long>{HINT_REBUILD});
}
