/*
 * Checks the TIM information dialog against entries loaded from recipes of each depth: what its
 * fields show, which of them take input, and what OK or a cancel leaves in m_typed. The dialog is
 * given an entry to read and answers with a typed place, so the tests look at both and expect the
 * entry itself never to move. Most tests show the dialog without blocking and send it real key and
 * mouse events; only the DoModal test needs its script set up beforehand. The last tests cover the
 * layout, which is measured in dialog units of the font.
 */
#include "TimInfoDlg.h"

#include "DialogTemplates.h"
#include "DialogTestSupport.h"
#include "DialogUnits.h"
#include "ResourceIds.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Gives null for a control that is not a line edit, so callers pass only the ids of text fields.
QLineEdit* Edit(CTimInfoDlg& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

// Deletes the old text with keys before typing. Merely selecting it would not do for an empty
// `text`: no key would follow to replace the selection, and the old number would stay.
void Type(CTimInfoDlg& dialog, int id, const QString& text) {
    QLineEdit* edit = Edit(dialog, id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickButton(CTimInfoDlg& dialog, int id) {
    QWidget* button = dialog.GetDlgItem(id);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST(TimInfoDlg, ShowsTheEntryOfEachDepth) {
    struct Case {
        CTimRecipe recipe;
        int checked;
        QString pixW;
    };
    CTimRecipe wide4 = FourBitRecipe();
    // The width counts 16-bit units, each holding four 4-bit pixels. The pixel block is resized
    // with it: 16 units * 2 bytes * 8 rows = 256 bytes.
    wide4.pixW = 16; // 64 pixels
    wide4.pixels.assign(16 * 2 * 8, 0);
    CTimRecipe wide8 = EightBitRecipe();
    // Here a unit holds two pixels, so 32 units make the same 64 pixels, and the block is 32 * 2 *
    // 16 = 1024 bytes.
    wide8.pixW = 32; // 64 pixels
    wide8.pixels.assign(32 * 2 * 16, 0);
    const Case cases[] = {{wide4, IDC_INFO_DEPTH4, "16"}, {wide8, IDC_INFO_DEPTH8, "32"}};
    for (const Case& c : cases) {
        CLoadedEntry loaded(c.recipe);
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        ShowAndWait(dialog);
        EXPECT_EQ(dialog.windowTitle(), "TIM Information");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_FILENAME).toStdString(), loaded.entry.path);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_PIX_DX), QString::number(c.recipe.pixX));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_PIX_DY), QString::number(c.recipe.pixY));
        // The field gives the stored width in 16-bit units, so the 64-pixel 4-bit image shows 16.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_PIX_W), c.pixW);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_PIX_H), QString::number(c.recipe.pixH));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_CLUT_DX), QString::number(c.recipe.clutX));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_CLUT_DY), QString::number(c.recipe.clutY));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_CLUT_W), QString::number(c.recipe.clutW));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_CLUT_H), QString::number(c.recipe.clutH));
        for (int id : {IDC_INFO_DEPTH4, IDC_INFO_DEPTH8, IDC_INFO_DEPTH15, IDC_INFO_DEPTH24})
            EXPECT_EQ(dialog.IsDlgButtonChecked(id), id == c.checked) << id;
        // The path and the sizes follow from the loaded file and can only be read; the four
        // coordinates are what the user may change.
        for (int id : {IDC_INFO_FILENAME, IDC_INFO_PIX_W, IDC_INFO_PIX_H, IDC_INFO_CLUT_W, IDC_INFO_CLUT_H})
            EXPECT_TRUE(Edit(dialog, id)->isReadOnly()) << id;
        for (int id : {IDC_INFO_PIX_DX, IDC_INFO_PIX_DY, IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY})
            EXPECT_FALSE(Edit(dialog, id)->isReadOnly()) << id;
    }
}

TEST(TimInfoDlg, FifteenBitEntryHasNoClutFieldsAndOkStoresOnlyThePixelPosition) {
    CLoadedEntry loaded(FifteenBitRecipe());
    loaded.entry.clutX = 7; // left by nothing; must not be overwritten
    CTimInfoDlg dialog(&loaded.entry, nullptr);
    ShowAndWait(dialog);
    for (int id : {IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY, IDC_INFO_CLUT_W, IDC_INFO_CLUT_H}) {
        EXPECT_FALSE(Edit(dialog, id)->isEnabled()) << id;
        EXPECT_TRUE(Edit(dialog, id)->text().isEmpty()) << id;
    }
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_INFO_DEPTH15));
    Type(dialog, IDC_INFO_PIX_DX, "100");
    Type(dialog, IDC_INFO_PIX_DY, "200");
    ClickButton(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    // The 7 and 0 come from the entry, not from the fields. Those are empty, and reading them as
    // numbers would give 0 and lose the 7.
    EXPECT_EQ(dialog.m_typed, (CEntryPlace{100, 200, 7, 0}));
    EXPECT_EQ(loaded.entry.pixX, 640) << "the document moves the entry, not the dialog";
}

TEST(TimInfoDlg, TwentyFourBitChecksItsRadioButtonAndNoDepthChecksNone) {
    // Depth 0 stands for an entry with no depth set. The expectation below is then false for each
    // button, while for 24-bit it is true for exactly one.
    for (int depth : {0, static_cast<int>(DEPTH_24BIT)}) {
        CTimEntry entry;
        entry.depth = depth;
        entry.timFlag = TimFlagOf(depth);
        CTimInfoDlg dialog(&entry, nullptr);
        ShowAndWait(dialog);
        for (int id : {IDC_INFO_DEPTH4, IDC_INFO_DEPTH8, IDC_INFO_DEPTH15, IDC_INFO_DEPTH24})
            EXPECT_EQ(dialog.IsDlgButtonChecked(id), depth == DEPTH_24BIT && id == IDC_INFO_DEPTH24)
                << depth << " " << id;
    }
}

TEST(TimInfoDlg, TypedPositionsAreReadAsTheRuntimeReadsDecimals) {
    struct Case {
        const char* typed;
        uint16_t stored;
    };
    // Leading blanks and a sign are accepted, reading stops at the first character that is not a
    // digit, and no digits at all give 0. The low 16 bits are kept: 70000 - 65536 = 4464, and -1
    // becomes 65535. A number too large for 32 bits is first held at 2147483647, whose low 16 bits
    // are 65535; wrapping it instead would have given 59391. There is no range check, so 2000 is
    // stored as typed.
    const Case cases[] = {
        {" 7", 7}, {"12abc", 12}, {"", 0},       {"-1", 65535}, {"70000", 4464},       {"2000", 2000},
        {"+5", 5}, {"abc", 0},    {"\t 3x4", 3}, {"65536", 0},  {"99999999999", 65535}};
    for (const Case& c : cases) {
        CLoadedEntry loaded(FourBitRecipe());
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        ShowAndWait(dialog);
        // The same text goes into the four fields, so one comparison shows that they are read
        // alike.
        for (int id : {IDC_INFO_PIX_DX, IDC_INFO_PIX_DY, IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY})
            Type(dialog, id, QString::fromUtf8(c.typed));
        ClickButton(dialog, IDOK);
        EXPECT_EQ(dialog.m_typed, (CEntryPlace{c.stored, c.stored, c.stored, c.stored}))
            << '"' << c.typed << '"';
    }
}

TEST(TimInfoDlg, ReturnInAFieldConfirms) {
    CLoadedEntry loaded(FourBitRecipe());
    CTimInfoDlg dialog(&loaded.entry, nullptr);
    ShowAndWait(dialog);
    Type(dialog, IDC_INFO_PIX_DY, "33");
    // The key goes to the field, not to the OK button, so this covers the default button being
    // pressed from inside an edit.
    QTest::keyClick(Edit(dialog, IDC_INFO_PIX_DY), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_typed.pixY, 33);
}

TEST(TimInfoDlg, CancelEscapeAndCloseBoxLeaveTheEntryUntouched) {
    // Each way out must end in IDCANCEL. The close box is the one that goes through neither a
    // button nor a key.
    const std::vector<std::pair<const char*, std::function<void(CTimInfoDlg&)>>> ways = {
        {"Cancel", [](CTimInfoDlg& d) { ClickButton(d, IDCANCEL); }},
        {"Escape", [](CTimInfoDlg& d) { QTest::keyClick(Edit(d, IDC_INFO_CLUT_DX), Qt::Key_Escape); }},
        {"close box", [](CTimInfoDlg& d) { d.close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        CLoadedEntry loaded(FourBitRecipe());
        // Copied before the dialog exists, so that a change made to the entry at any later point
        // would show.
        const CTimEntry before = loaded.entry;
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        ShowAndWait(dialog);
        // Something has to be typed in each field, or there would be nothing for the cancel to
        // discard.
        for (int id : {IDC_INFO_PIX_DX, IDC_INFO_PIX_DY, IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY})
            Type(dialog, id, "99");
        closeIt(dialog);
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(dialog.result(), IDCANCEL) << name;
        EXPECT_EQ(dialog.m_typed, PlaceOf(before)) << name;
        EXPECT_EQ(PlaceOf(loaded.entry), PlaceOf(before)) << name;
    }
}

TEST(TimInfoDlg, DoModalAnswersOkOrCancel) {
    CLoadedEntry loaded(FourBitRecipe());
    {
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        // Must come before DoModal, which does not return until the script has closed the dialog.
        WhenModal([](QWidget* modal) {
            auto* d = static_cast<CTimInfoDlg*>(modal);
            Type(*d, IDC_INFO_PIX_DX, "123");
            ClickButton(*d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_typed.pixX, 123);
    }
    {
        // A new dialog on the same entry starts from the old position again, because the OK above
        // changed only that dialog's m_typed.
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        WhenModal([](QWidget* modal) {
            auto* d = static_cast<CTimInfoDlg*>(modal);
            Type(*d, IDC_INFO_PIX_DX, "456");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_typed.pixX, loaded.entry.pixX);
    }
}

TEST(TimInfoDlg, OpensInPixelDxAndTabsThroughTheTemplateOrder) {
    struct Case {
        CTimRecipe recipe;
        std::vector<int> order;
    };
    // The order lists where each Tab lands, beginning one step after the first field and ending
    // back on it, so the wrap-around is covered too. Read-only fields are still tab stops; the
    // depth buttons are not.
    const Case cases[] = {
        {FourBitRecipe(),
         {IDC_INFO_PIX_DY, IDC_INFO_PIX_W, IDC_INFO_PIX_H, IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY,
          IDC_INFO_CLUT_W, IDC_INFO_CLUT_H, IDOK, IDCANCEL, IDC_INFO_FILENAME, IDC_INFO_PIX_DX}},
        // The disabled CLUT fields are passed over.
        {FifteenBitRecipe(),
         {IDC_INFO_PIX_DY, IDC_INFO_PIX_W, IDC_INFO_PIX_H, IDOK, IDCANCEL, IDC_INFO_FILENAME,
          IDC_INFO_PIX_DX}},
    };
    for (const Case& c : cases) {
        CLoadedEntry loaded(c.recipe);
        CTimInfoDlg dialog(&loaded.entry, nullptr);
        ShowAndWait(dialog);
        dialog.activateWindow();
        // Qt reports a focus widget only while the application has an active window, so the checks
        // below would see null without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_INFO_PIX_DX));
        // With its text selected, so that typing replaces it.
        EXPECT_EQ(Edit(dialog, IDC_INFO_PIX_DX)->selectedText(), QString::number(c.recipe.pixX));
        for (int id : c.order) {
            // Sent to whichever widget has the focus now, so each step goes on from where the last
            // one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(id)) << id;
        }
    }
}

// On screen, a field for reading shows the dialog's face behind its text, a field for typing
// the base colour of editable text.
TEST(TimInfoDlg, ReadOnlyFieldsLookReadOnly) {
    CLoadedEntry loaded(FourBitRecipe());
    CTimInfoDlg dialog(&loaded.entry, nullptr);
    ShowAndWait(dialog);
    const QColor face = dialog.palette().color(QPalette::Window);
    const QColor base = dialog.palette().color(QPalette::Base);
    // If the style gave both the same colour, the comparisons below could not tell the two kinds
    // of field apart.
    ASSERT_NE(face, base);
    // The colour most pixels of the field have: no fixed point is free of text, since the
    // file name field shows a path whose length depends on where the test runs.
    const auto background = [&](int id) {
        const QImage picture = dialog.GetDlgItem(id)->grab().toImage();
        std::map<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ++counts[picture.pixel(x, y)];
        // Compares the counts, not the colours. The result is dereferenced at once, which needs a
        // picture with at least one pixel.
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        return QColor(most->first);
    };
    for (int id : {IDC_INFO_FILENAME, IDC_INFO_PIX_W, IDC_INFO_PIX_H, IDC_INFO_CLUT_W, IDC_INFO_CLUT_H})
        EXPECT_EQ(background(id), face) << id;
    for (int id : {IDC_INFO_PIX_DX, IDC_INFO_PIX_DY, IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY})
        EXPECT_EQ(background(id), base) << id;
}

TEST(TimInfoDlg, DepthRadioButtonsShowTheDepthWhateverIsClicked) {
    CLoadedEntry loaded(EightBitRecipe());
    CTimInfoDlg dialog(&loaded.entry, nullptr);
    ShowAndWait(dialog);
    // The entry is 8-bit. Two wrong depths are tried and then the right one, since clicking the
    // button already checked must not clear it either.
    for (int clicked : {IDC_INFO_DEPTH4, IDC_INFO_DEPTH15, IDC_INFO_DEPTH8}) {
        QTest::mouseClick(dialog.GetDlgItem(clicked), Qt::LeftButton);
        // Space would check a radio button from the keyboard, a separate path from the mouse
        // click.
        QTest::keyClick(dialog.GetDlgItem(clicked), Qt::Key_Space);
        EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_INFO_DEPTH4));
        EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_INFO_DEPTH8));
        EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_INFO_DEPTH15));
    }
    EXPECT_EQ(loaded.entry.depth, DEPTH_8BIT);
}

TEST(TimInfoDlg, LaysTheTemplateOutInDialogUnitsOfANinePointFont) {
    CTimEntry entry;
    // Never shown: the sizes and positions must be in place once the constructor returns.
    CTimInfoDlg dialog(&entry, nullptr);
    EXPECT_EQ(dialog.font().pointSize(), 9);
    const CDialogUnits units(dialog.font());
    ASSERT_GT(units.BaseX(), 0);
    ASSERT_GT(units.BaseY(), 0);
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(159), units.ToPixelsY(235)));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    int checked = 0;
    for (const CDialogItem& item : g_timInfoTemplate.items) {
        // Labels share this one id, so they cannot be looked up by it.
        if (item.id == IDC_STATIC)
            continue;
        EXPECT_EQ(dialog.GetDlgItem(item.id)->geometry(), units.ToPixels(item.x, item.y, item.cx, item.cy))
            << item.id;
        ++checked;
    }
    // One file name, eight numbers, four depth buttons and two push buttons. The count keeps the
    // loop from passing because it skipped or lacked items.
    EXPECT_EQ(checked, 15);
    // Written out as numbers, so that a wrong entry in the template is caught as well; the loop
    // above only compares the dialog with the template.
    EXPECT_EQ(dialog.GetDlgItem(IDC_INFO_PIX_DX)->geometry(), units.ToPixels(30, 56, 40, 14));
    EXPECT_EQ(dialog.GetDlgItemText(IDOK), "OK");
    EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "Cancel");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_INFO_DEPTH15), "15-bit");
}

TEST(DialogUnits, AreAQuarterOfTheAverageWidthAndAnEighthOfTheHeight) {
    QFont font;
    font.setPointSize(9);
    const CDialogUnits units(font);
    EXPECT_EQ(units.ToPixelsX(4), units.BaseX());
    EXPECT_EQ(units.ToPixelsY(8), units.BaseY());
    // The multiplication has to come before the division by 4. With a base width of 7, rounding 7
    // / 4 down to 1 first would give 400 pixels in place of 700.
    EXPECT_EQ(units.ToPixelsX(400), 100 * units.BaseX());
    EXPECT_EQ(units.BaseY(), QFontMetrics(font).height());
}
