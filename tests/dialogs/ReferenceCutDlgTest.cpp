// The take-out dialog as a user meets it: the depth chosen with the keyboard, the CLUT fields
// only for an indexed depth, OK giving the cut with the rectangle kept and Escape nothing.
#include "ReferenceCutDlg.h"

#include "DialogTestSupport.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

TEST(ReferenceCutDlg, DepthAndClutComeBackWithTheRectangle) {
    QWidget mainWindow;
    ShowAndWait(mainWindow);
    CQtReferenceCutDialog dialog(&mainWindow);
    WhenModal([](QWidget* modal) {
        auto* dlg = static_cast<CReferenceCutDlg*>(modal);
        EXPECT_EQ(dlg->m_depth->currentData().toInt(), 15);
        EXPECT_FALSE(dlg->m_clutX->isEnabled()) << "a 15-bit texture has no CLUT";
        dlg->m_depth->setCurrentIndex(dlg->m_depth->findData(8));
        EXPECT_TRUE(dlg->m_clutX->isEnabled());
        dlg->m_clutX->setValue(32);
        dlg->m_clutY->setValue(500);
        dlg->m_clutRows->setValue(2);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    CReferenceCut cut;
    cut.x = 64, cut.y = 128, cut.width = 16, cut.height = 32;
    ASSERT_TRUE(dialog.Run(cut));
    EXPECT_EQ((std::vector<int>{cut.x, cut.y, cut.width, cut.height, cut.depthBits, cut.hasClut, cut.clutX,
                                cut.clutY, cut.clutRows}),
              (std::vector<int>{64, 128, 16, 32, 8, 1, 32, 500, 2}));

    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    CReferenceCut untouched;
    EXPECT_FALSE(dialog.Run(untouched));
    EXPECT_EQ(untouched.depthBits, 15);
}

} // namespace
