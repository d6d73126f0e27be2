// The arrangement dialog as a user meets it: the choices made, confirmed with OK, come back as
// the packer's options and are shown again the next time.
#include "ArrangeDlg.h"

#include "DialogTestSupport.h"
#include "ReservedPresets.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class ArrangeDlgTest : public ::testing::Test {
protected:
    ArrangeDlgTest() {
        // setPath works on the whole process, so each test points it at its own temporary folder
        // and then clears the group, keeping stored choices of the user or of an earlier test out
        // of the defaults checked below.
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(m_dir.Path().string()));
        QSettings().remove("Arrange");
    }
    void SetUp() override { ShowAndWait(m_mainWindow); }

    static void Type(QSpinBox* box, int value) {
        // Without the selection the digits would be inserted beside the value already in the box
        // instead of replacing it.
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
    }

    CTempDir m_dir;
    QWidget m_mainWindow;
    CQtArrangeDialog m_dialog{&m_mainWindow};
};

} // namespace

TEST_F(ArrangeDlgTest, ChoicesBecomeTheOptionsAndAreShownAgain) {
    // The script is queued before Run, because Run blocks until the dialog closes; the zero timer
    // then fires inside the modal loop.
    WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<CArrangeDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->m_fix->isChecked()) << "fix by default";
        EXPECT_EQ(dialog->m_preset->currentIndex(), 0) << "no display buffers by default";
        EXPECT_EQ(dialog->m_custom->count(), 0);
        EXPECT_FALSE(dialog->m_remove->isEnabled());

        QTest::mouseClick(dialog->m_all, Qt::LeftButton);
        dialog->m_preset->setCurrentIndex(dialog->m_preset->findData("320x240-side-by-side"));
        // Two areas that differ in x only, so that after one is removed the result shows which of
        // them is left.
        for (int x : {700, 16}) {
            Type(dialog->m_x, x);
            Type(dialog->m_y, 100);
            Type(dialog->m_w, 200);
            Type(dialog->m_h, 50);
            QTest::mouseClick(dialog->m_add, Qt::LeftButton);
        }
        ASSERT_EQ(dialog->m_custom->count(), 2);
        EXPECT_EQ(dialog->m_custom->item(1)->text(), "16, 100, 200 x 50");
        QTest::mouseClick(dialog->m_remove, Qt::LeftButton); // the one just added
        QTest::keyClick(modal, Qt::Key_Return);
    });
    CArrangeOptions options;
    ASSERT_TRUE(m_dialog.Run(options));
    EXPECT_EQ(options.mode, EArrangeMode::All);
    // The vectors are compared in order: the preset's areas come first, the custom ones after
    // them.
    std::vector<CRect> expected(FindReservedPreset("320x240-side-by-side")->areas.begin(),
                                FindReservedPreset("320x240-side-by-side")->areas.end());
    // The dialog takes a place and a size, CRect holds edges: 700 + 200 = 900 and 100 + 50 = 150.
    expected.push_back({700, 100, 900, 150});
    EXPECT_EQ(options.reserved, expected);

    // Shown again; Cancel gives nothing and keeps what was stored.
    WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<CArrangeDlg*>(modal);
        EXPECT_TRUE(dialog->m_all->isChecked());
        EXPECT_EQ(dialog->m_preset->currentData().toString(), "320x240-side-by-side");
        ASSERT_EQ(dialog->m_custom->count(), 1);
        EXPECT_EQ(dialog->m_custom->item(0)->text(), "700, 100, 200 x 50");
        // A change of mode before Escape, so that the check on the stored mode below fails if
        // cancelling saved it.
        QTest::mouseClick(dialog->m_fix, Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    CArrangeOptions untouched;
    EXPECT_FALSE(m_dialog.Run(untouched));
    EXPECT_TRUE(untouched.reserved.empty());
    EXPECT_EQ(CArrangeSettings::Load().mode, EArrangeMode::All);
}

TEST_F(ArrangeDlgTest, StoredSettingsThatNoLongerReadAreLeftOut) {
    QSettings settings;
    settings.setValue("Arrange/Mode", "sideways");
    settings.setValue("Arrange/Preset", "800x600");
    // Three numbers and a negative one are dropped, each by itself, without losing the good entry
    // between them, which becomes the edges 10, 20, 10 + 30 = 40 and 20 + 40 = 60. An unknown mode
    // falls back to Fix and an unknown preset to none.
    settings.setValue("Arrange/Reserved", QStringList{"1,2,3", "10,20,30,40", "-1,0,4,4"});
    settings.sync();
    const CArrangeSettings loaded = CArrangeSettings::Load();
    EXPECT_EQ(loaded.mode, EArrangeMode::Fix);
    EXPECT_EQ(loaded.preset, "");
    EXPECT_EQ(loaded.custom, (std::vector<CRect>{{10, 20, 40, 60}}));
}
