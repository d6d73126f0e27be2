// The take-out dialog as a user meets it: a marked rectangle filled in and typed over, the
// texture-page form chosen by its mnemonic with the depth its value gives shown as it is typed,
// only the chosen form's fields taking input, OK giving the request and Escape nothing.
#include "ReferenceCutDlg.h"

#include "DialogTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Type(QSpinBox* box, int value) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Runs `script` on the dialog once it is active, as a user's keys find it; a script that stops
// early on a failed assertion still closes it (cancelled), so that the run returns.
void WhenOpen(std::function<void(CReferenceCutDlg*)> script) {
    WhenModal([script](QWidget* modal) {
        auto* dlg = dynamic_cast<CReferenceCutDlg*>(modal);
        if (dlg == nullptr) {
            ADD_FAILURE() << "the take-out dialog is not open";
            return;
        }
        dlg->activateWindow();
        if (QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }))
            script(dlg);
        else
            ADD_FAILURE() << "the dialog did not become active";
        if (dlg->isVisible())
            dlg->reject();
    });
}

class ReferenceCutDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ShowAndWait(m_mainWindow); }
    QWidget m_mainWindow;
    CQtReferenceCutDialog m_dialog{&m_mainWindow};
};

TEST_F(ReferenceCutDlgTest, AMarkedRectangleComesFilledInAndIsTypedOver) {
    WhenOpen([](CReferenceCutDlg* dlg) {
        EXPECT_TRUE(dlg->m_byRectangle->isChecked());
        EXPECT_EQ((std::vector<int>{dlg->m_x->value(), dlg->m_y->value(), dlg->m_width->value(),
                                    dlg->m_height->value()}),
                  (std::vector<int>{64, 128, 16, 32}));
        EXPECT_TRUE(dlg->m_x->hasFocus()) << "typing starts at X";
        EXPECT_EQ(dlg->m_depth->currentData().toInt(), 15);
        EXPECT_FALSE(dlg->m_clutX->isEnabled()) << "a 15-bit texture has no CLUT";
        EXPECT_FALSE(dlg->m_clutRows->isEnabled());
        EXPECT_FALSE(dlg->m_texturePage->isEnabled()) << "the other form takes no input";
        EXPECT_FALSE(dlg->m_u->isEnabled());

        Type(dlg->m_x, 100);
        Type(dlg->m_height, 2);
        dlg->m_depth->setFocus();
        QTest::keyClick(dlg->m_depth, Qt::Key_Up); // 15-bit to 8-bit
        EXPECT_EQ(dlg->m_depth->currentData().toInt(), 8);
        EXPECT_TRUE(dlg->m_clutX->isEnabled());
        EXPECT_TRUE(dlg->m_clutRows->isEnabled());
        Type(dlg->m_clutX, 32);
        Type(dlg->m_clutY, 500);
        Type(dlg->m_clutRows, 2);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    CReferenceCutRequest request;
    request.rectangle = {64, 128, 16, 32, 15, false, 0, 0, 1};
    ASSERT_TRUE(m_dialog.Run(request));
    EXPECT_FALSE(request.byTexturePage);
    const CReferenceCut& cut = request.rectangle;
    EXPECT_EQ((std::vector<int>{cut.x, cut.y, cut.width, cut.height, cut.depthBits, cut.hasClut, cut.clutX,
                                cut.clutY, cut.clutRows}),
              (std::vector<int>{100, 128, 16, 2, 8, 1, 32, 500, 2}));

    WhenOpen([](CReferenceCutDlg* dlg) {
        Type(dlg->m_x, 5);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    CReferenceCutRequest untouched;
    EXPECT_FALSE(m_dialog.Run(untouched));
    EXPECT_EQ(untouched.rectangle.x, 0);
}

TEST_F(ReferenceCutDlgTest, TheTexturePageFormShowsTheDepthItsValueGives) {
    WhenOpen([](CReferenceCutDlg* dlg) {
        // A mnemonic clicks its button the way a click is shown, a moment later.
        QTest::keyClick(dlg->windowHandle(), Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->m_byTexturePage->isChecked(); }));
        EXPECT_FALSE(dlg->m_x->isEnabled());
        EXPECT_FALSE(dlg->m_clutX->isEnabled());
        EXPECT_TRUE(dlg->m_texturePage->isEnabled());
        EXPECT_FALSE(dlg->m_clutRows->isEnabled()) << "no CLUT ID, no CLUT rows";
        const struct {
            const char* typed;
            const char* shown;
        } values[] = {
            {"0x0A", "4-bit texels"},    {"0x8A", "8-bit texels"},       {"266", "15-bit texels"},
            {"0x18A", "reserved depth"}, {"0x1G", "not a 16-bit value"}, {"", ""},
        };
        for (const auto& v : values) {
            Type(dlg->m_texturePage, v.typed);
            EXPECT_EQ(dlg->m_pageDepth->text().toStdString(), v.shown) << v.typed;
        }
        Type(dlg->m_texturePage, "0x8A");
        Type(dlg->m_u, 4);
        Type(dlg->m_v, 16);
        Type(dlg->m_texelWidth, 8);
        Type(dlg->m_texelHeight, 2);
        Type(dlg->m_clutId, "0x7800");
        EXPECT_TRUE(dlg->m_clutRows->isEnabled());
        Type(dlg->m_clutRows, 3);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    CReferenceCutRequest request;
    ASSERT_TRUE(m_dialog.Run(request));
    ASSERT_TRUE(request.byTexturePage);
    const CTexturePageCut& page = request.texturePage;
    EXPECT_EQ(page.texturePage, "0x8A");
    EXPECT_EQ((std::vector<int>{page.u, page.v, page.width, page.height, page.clutRows}),
              (std::vector<int>{4, 16, 8, 2, 3}));
    EXPECT_EQ(page.clutId, "0x7800");

    // Asked again, it opens on the page form with the values given.
    WhenOpen([](CReferenceCutDlg* dlg) {
        EXPECT_TRUE(dlg->m_byTexturePage->isChecked());
        EXPECT_TRUE(dlg->m_texturePage->hasFocus());
        EXPECT_EQ(dlg->m_pageDepth->text().toStdString(), "8-bit texels");
        EXPECT_EQ(dlg->m_clutRows->value(), 3);
        QTest::keyClick(dlg->windowHandle(), Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->m_byRectangle->isChecked(); }));
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    ASSERT_TRUE(m_dialog.Run(request));
    EXPECT_FALSE(request.byTexturePage);
    EXPECT_EQ(request.texturePage.clutId, "0x7800") << "the other form's values stay";
}

} // namespace
