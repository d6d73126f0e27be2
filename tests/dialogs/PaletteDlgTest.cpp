/*
 * Opens the palette dialog on entries loaded from hand-made TIM files and checks its layout,
 * painting, mouse and keyboard input, and what edits do to the entry. The fixture's Open builds an
 * entry and a dialog over it; input goes in as window or control events, and Paint forces a
 * repaint and hands back the picture for pixel checks. The dialog edits the entry in place, so
 * tests read the CLUT words, the full-colour palette and the display bitmaps straight from it. The
 * colour chooser is a script, whose records also show whether it was opened at all.
 */
#include "PaletteDlg.h"

#include "DialogTemplates.h"
#include "DialogTestSupport.h"
#include "DialogUnits.h"
#include "ResourceIds.h"
#include "RgbBitmap.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

uint32_t ColourOf(const RGBQUAD& q) {
    return RgbPixel(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
// Inverts the three colour bytes and keeps the top one, which is how the markers look on the
// colour under them: (1, 2, 3) becomes (254, 253, 252).
uint32_t Xored(uint32_t pixel) {
    return pixel ^ 0x00FFFFFFu;
}
QPoint At(int x, int y) {
    return QPoint(x, y);
}

class PaletteDlgTest : public ::testing::Test {
protected:
    // May be called again within a test for a fresh entry and dialog. beforeShow runs when the
    // dialog has its entry but is not yet on screen, so a size set there is in place before the
    // first paint.
    void Open(const CTimRecipe& recipe, const std::function<void(CPaletteDlg&)>& beforeShow = {}) {
        // The name holds Qt's placeholder for a window's modified mark, which the caption must
        // show as it is.
        m_loaded = std::make_unique<CLoadedEntry>(recipe, "palette [*] image.tim");
        m_dialog = std::make_unique<CPaletteDlg>(m_chooser);
        m_dialog->m_pEntry = &Entry();
        if (beforeShow)
            beforeShow(*m_dialog);
        ShowAndWait(*m_dialog);
    }

    CTimEntry& Entry() { return m_loaded->entry; }
    CPaletteDlg& Dialog() { return *m_dialog; }

    // repaint() paints at once, where update() would wait for the event loop, so the picture shows
    // the state at the time of the call.
    const CRgbBitmap& Paint() {
        m_dialog->repaint();
        if (m_dialog->Picture() == nullptr)
            throw std::runtime_error("nothing painted");
        return *m_dialog->Picture();
    }
    uint32_t Background() const { return m_dialog->palette().color(QPalette::Window).rgb(); }

    void Click(const QPoint& p, Qt::MouseButton button = Qt::LeftButton) { ClickAt(*m_dialog, p, button); }
    void ClickButton(int id) { QTest::mouseClick(m_dialog->GetDlgItem(id), Qt::LeftButton); }

    // A point of cell k that lies off its STP marker, its selection marker and its edges.
    QPoint Inside(int k) const {
        // Two pixels in at mid-height: the side edge is at c.left, the diagonals cross at
        // mid-width here, and the STP marker covers only the middle half of the cell.
        const CRect c = m_dialog->GetCellRect(k);
        return At(c.left + 2, (c.top + c.bottom) / 2);
    }
    // Lies within the STP marker, so in an unselected cell its pixel tells whether the bit is set.
    QPoint Centre(int k) const {
        const CRect c = m_dialog->GetCellRect(k);
        return At((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }

    // Marks a pixel of the entry's display bitmap: only a rebuild of the bitmaps paints it over.
    void MarkDisplayBitmap() { Entry().pImageBitmap->SetPixel(0, 0, kMark); }
    bool DisplayBitmapRebuilt() { return Entry().pImageBitmap->Pixel(0, 0) != kMark; }
    static constexpr uint32_t kMark = RgbPixel(1, 2, 3); // no test palette holds it

    // Forces the grid placeholder's client area to w x h pixels.
    static void SetGridSize(CPaletteDlg& dialog, int w, int h) {
        // The frame's thickness is measured as outer width less client width and added to both
        // dimensions, so a request for 191 x 150 gives a client area of just that.
        QWidget* grid = dialog.GetDlgItem(IDC_PAL_GRID);
        const int border = grid->geometry().width() - dialog.GetGridRect().Width();
        grid->resize(w + border, h + border);
    }

    // Declared in this order so that the dialog goes first on destruction, while the entry and the
    // chooser it refers to still exist.
    CScriptedColourChooser m_chooser;
    std::unique_ptr<CLoadedEntry> m_loaded;
    std::unique_ptr<CPaletteDlg> m_dialog;
};

CTimRecipe WithStp(CTimRecipe recipe, std::initializer_list<int> entries) {
    for (int k : entries)
        recipe.clut[static_cast<size_t>(k)] |= kStpBit;
    return recipe;
}

} // namespace

TEST_F(PaletteDlgTest, OpensWithEntryZeroSelectedAndThePathAsCaption) {
    Open(WithStp(FourBitRecipe(), {0}));
    // Read from the window handle, not from windowTitle(): Qt replaces the modified-mark
    // placeholder only in what it passes to the window system.
    EXPECT_EQ(Dialog().windowHandle()->title().toStdString(), Entry().path);
    EXPECT_EQ(Dialog().m_nSelected, 0);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED), "0");
    EXPECT_TRUE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
    EXPECT_FALSE(Dialog().m_bChanged);

    Open(FourBitRecipe());
    EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
}

TEST_F(PaletteDlgTest, LaysTheTemplateOut) {
    Open(FourBitRecipe());
    // Dialog units depend on the font, so the expected pixel sizes are worked out from the
    // dialog's own font.
    const CDialogUnits units(Dialog().font());
    EXPECT_EQ(Dialog().font().pointSize(), 9);
    EXPECT_EQ(Dialog().size(), QSize(units.ToPixelsX(349), units.ToPixelsY(230)));
    // The placeholder only gives the cells their rectangle; hidden, it lets clicks there reach the
    // dialog itself.
    EXPECT_TRUE(Dialog().GetDlgItem(IDC_PAL_GRID)->isHidden());
    EXPECT_EQ(Dialog().GetDlgItem(IDCANCEL), nullptr);
    EXPECT_TRUE(static_cast<QPushButton*>(Dialog().GetDlgItem(IDOK))->isDefault());
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_EDIT_COLOUR), "Edit Colour...");
    const CRect p = Dialog().GetPreviewRect();
    const QRect frame = Dialog().GetDlgItem(IDC_PAL_PREVIEW)->geometry();
    EXPECT_EQ(frame, units.ToPixels(4, 4, 211, 220));
    EXPECT_TRUE(frame.contains(QRect(p.left, p.top, p.Width(), p.Height())));
}

TEST_F(PaletteDlgTest, OpensInTheCheckBoxAndTabsThroughTheTemplateOrder) {
    Open(FourBitRecipe());
    Dialog().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
    EXPECT_EQ(QApplication::focusWidget(), Dialog().GetDlgItem(IDC_PAL_TRANSPARENT));
    // Four steps lead back to the check box where the focus began, so no other control is a tab
    // stop here.
    const int order[] = {IDC_PAL_REVERSE_ALL, IDOK, IDC_PAL_EDIT_COLOUR, IDC_PAL_TRANSPARENT};
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Dialog().GetDlgItem(id)) << id;
    }
    // Return from the check box is the default button's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), IDOK);
    EXPECT_FALSE(Dialog().m_bChanged);
}

TEST_F(PaletteDlgTest, PreviewIsTheWholePictureStretchedIntoTheFrame) {
    Open(FourBitRecipe());
    const CRgbBitmap& picture = Paint();
    const CRect p = Dialog().GetPreviewRect();
    const CRgbBitmap& image = *Entry().pImageBitmap;
    ASSERT_EQ(image.Width(), 16);
    // Image pixel x shows CLUT entry x; the frame is much larger than the image.
    EXPECT_EQ(picture.Pixel(p.left, p.top), image.Pixel(0, 0));
    EXPECT_EQ(picture.Pixel(p.right - 1, p.bottom - 1), image.Pixel(15, 7));
    // With W the frame's width, (W / 2 + 1) * 16 / W falls just past 8, so the point shows image
    // pixel 8.
    EXPECT_EQ(picture.Pixel(p.left + p.Width() / 2 + 1, p.top + 1), image.Pixel(8, 0));
    EXPECT_NE(image.Pixel(0, 0), image.Pixel(15, 7));
}

TEST_F(PaletteDlgTest, FourBitCellsAreTwoSquareRowsAtTheTopAndClicksBelowSelectNothing) {
    Open(FourBitRecipe());
    const CRgbBitmap& picture = Paint();
    const CRect g = Dialog().GetGridRect();
    const int w = g.Width();
    // Entry 0 is left out because it is selected: the point tested, a quarter in and three
    // quarters down, lies on one of its marker's diagonals.
    for (int k = 1; k < 16; ++k) {
        // A cell is w / 8 wide and high, or 4/32 of w. For k = 13, row 1 and column 5, the point
        // is at 21/32 and 7/32 of w.
        const int i = k / 8, j = k % 8;
        // Off centre, away from the marker and the edges.
        const QPoint p(g.left + w * (4 * j + 1) / 32, g.top + w * (4 * i + 3) / 32);
        EXPECT_EQ(picture.Pixel(p.x(), p.y()), ColourOf(Entry().pPalette[k])) << k;
        const CRect cell = Dialog().GetCellRect(k);
        EXPECT_LE(std::abs(cell.Width() - cell.Height()), 1) << k;
    }
    // Two rows of height w / 8 end at w / 4; below that the grid must show bare background.
    for (int y = g.top + w / 4 + 1; y < g.bottom; y += 7)
        EXPECT_EQ(picture.Pixel(g.left + w / 2, y), Background()) << y;

    Click(At(g.left + w / 2, g.top + w / 4 + 3));
    Click(At(g.left + 3, g.bottom - 2));
    EXPECT_EQ(Dialog().m_nSelected, 0);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED), "0");
}

TEST_F(PaletteDlgTest, EightBitCellsFillTheGrid) {
    Open(EightBitRecipe());
    const CRgbBitmap& picture = Paint();
    const CRect g = Dialog().GetGridRect();
    // right and bottom lie just outside the rectangle, hence the - 1. The three corners fix the
    // order: 15 ends the first row and 240 = 15 * 16 begins the last.
    EXPECT_EQ(picture.Pixel(g.right - 1, g.bottom - 1), ColourOf(Entry().pPalette[255]));
    EXPECT_EQ(picture.Pixel(g.right - 1, g.top + 1), ColourOf(Entry().pPalette[15]));
    EXPECT_EQ(picture.Pixel(g.left + 1, g.bottom - 1), ColourOf(Entry().pPalette[240]));
    for (int k : {17, 128, 200})
        EXPECT_EQ(picture.Pixel(Inside(k).x(), Inside(k).y()), ColourOf(Entry().pPalette[k])) << k;
    Click(Centre(200));
    EXPECT_EQ(Dialog().m_nSelected, 200);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED), "200");
}

TEST_F(PaletteDlgTest, LeftClickSelectsAndShowsTheStpBit) {
    Open(WithStp(FourBitRecipe(), {9}));
    Click(Centre(9));
    EXPECT_EQ(Dialog().m_nSelected, 9);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED), "9");
    EXPECT_TRUE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
    Click(Centre(5));
    EXPECT_EQ(Dialog().m_nSelected, 5);
    EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
    EXPECT_FALSE(Dialog().m_bChanged);
}

TEST_F(PaletteDlgTest, SelectionMarkerIsTheDiagonalsJoinedByTheSideEdges) {
    for (const CTimRecipe& recipe : {FourBitRecipe(), EightBitRecipe()}) {
        // The last cell of the first row: the right edge of a marker lies on the next cell,
        // which is painted afterwards, so only there does it show.
        Open(recipe);
        const int last = Entry().depth == DEPTH_4BIT ? 7 : 15;
        const CRect c = Dialog().GetCellRect(last);
        Click(At(c.left + 1, c.top + 1)); // the hit test's last column ends short of the cell
        ASSERT_EQ(Dialog().m_nSelected, last);
        const CRgbBitmap& picture = Paint();
        // c.right is also the grid's right edge, so the column of pixels at c.right lies outside
        // every cell and has background under the marker.
        ASSERT_EQ(c.right, Dialog().GetGridRect().right);
        const uint32_t fill = ColourOf(Entry().pPalette[last]);
        const uint32_t right = Background();
        const uint32_t below = picture.Pixel(c.left + 2, c.bottom); // the next row, or background

        int left = 0, rightEdge = 0, diagonals = 0;
        for (int y = c.top + 1; y < c.bottom; ++y) {
            const uint32_t l = picture.Pixel(c.left, y);
            const uint32_t r = picture.Pixel(c.right, y);
            // The edges are dotted, so a pixel may be plain or inverted, but no third colour may
            // appear.
            EXPECT_TRUE(l == fill || l == Xored(fill)) << y;
            EXPECT_TRUE(r == right || r == Xored(right)) << y;
            left += l == Xored(fill);
            rightEdge += r == Xored(right);
            for (int x = c.left + 1; x < c.right; ++x)
                diagonals += picture.Pixel(x, y) == Xored(fill);
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(rightEdge, 0);
        EXPECT_GT(diagonals, 0);
        // Dotted, not solid.
        EXPECT_LT(left, c.Height() - 1);
        // Neither the top nor the bottom edge is drawn.
        for (int x = c.left + 2; x < c.right - 1; ++x) {
            EXPECT_EQ(picture.Pixel(x, c.top), fill) << x;
            EXPECT_EQ(picture.Pixel(x, c.bottom), below) << x;
        }
        // The cell that was selected before has no marker any more.
        const CRect old = Dialog().GetCellRect(0);
        for (int y = old.top + 1; y < old.bottom; ++y)
            EXPECT_EQ(picture.Pixel(old.left, y), ColourOf(Entry().pPalette[0])) << y;
    }
}

TEST_F(PaletteDlgTest, RightClickFlipsThatCellsStpBitAndLeavesTheSelection) {
    Open(WithStp(FourBitRecipe(), {0}));
    MarkDisplayBitmap();
    const uint32_t cellColour = ColourOf(Entry().pPalette[3]);
    // Taken before the click: without its STP bit the cell is plain at the centre, so the
    // inversion afterwards is the new marker.
    EXPECT_EQ(Paint().Pixel(Centre(3).x(), Centre(3).y()), cellColour);

    Click(Centre(3), Qt::RightButton);
    EXPECT_EQ(Entry().pClut[3] & kStpBit, kStpBit);
    EXPECT_EQ(Dialog().m_nSelected, 0);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED), "0");
    EXPECT_TRUE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT)); // still entry 0's bit
    EXPECT_TRUE(Dialog().m_bChanged);
    EXPECT_EQ(Dialog().m_session.lastEdit, PaletteEdit::Transparency);
    EXPECT_EQ(Paint().Pixel(Centre(3).x(), Centre(3).y()), Xored(cellColour));
    // The STP bit is not part of the picture: the display bitmaps are not rebuilt.
    EXPECT_FALSE(DisplayBitmapRebuilt());

    // On the selected cell the check box follows.
    Click(Centre(0), Qt::RightButton);
    EXPECT_EQ(Entry().pClut[0] & kStpBit, 0);
    EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));

    // A right double click flips once.
    DoubleClickAt(Dialog(), Centre(7), Qt::RightButton);
    // A double click delivers two presses; had both flipped the bit, it would be clear again.
    EXPECT_EQ(Entry().pClut[7] & kStpBit, kStpBit);
}

TEST_F(PaletteDlgTest, StpMarkerIsHalfACellInvertedAtTheCentre) {
    struct Case {
        CTimRecipe recipe;
        int cell;
        int cellsPerRow;
    };
    const Case cases[] = {{WithStp(FourBitRecipe(), {10}), 10, 8}, {WithStp(EightBitRecipe(), {34}), 34, 16}};
    for (const Case& c : cases) {
        Open(c.recipe);
        const CRgbBitmap& picture = Paint();
        const CRect cell = Dialog().GetCellRect(c.cell);
        const int w = Dialog().GetGridRect().Width();
        // Sized from the grid width: half a cell wide.
        const int offset = w / (4 * c.cellsPerRow);
        // For a grid 192 pixels wide with 8 cells a row, a cell is 24, the offset 6 and the side
        // 12; with 16 a row they are 12, 3 and 6.
        const int side = w / (2 * c.cellsPerRow);
        const int left = (cell.left + cell.right) / 2 - offset;
        const int top = (cell.top + cell.bottom) / 2 - offset;
        const uint32_t fill = ColourOf(Entry().pPalette[c.cell]);
        EXPECT_EQ(picture.Pixel(left, top), Xored(fill)) << c.cell;
        EXPECT_EQ(picture.Pixel(left + side - 1, top + side - 1), Xored(fill)) << c.cell;
        EXPECT_EQ(picture.Pixel(left - 1, top), fill) << c.cell;
        EXPECT_EQ(picture.Pixel(left, top - 1), fill) << c.cell;
        EXPECT_EQ(picture.Pixel(left + side, top + side), fill) << c.cell;
    }
}

TEST_F(PaletteDlgTest, TransparentCheckBoxFlipsTheSelectedEntry) {
    Open(FourBitRecipe());
    Click(Centre(6));
    MarkDisplayBitmap();
    ClickButton(IDC_PAL_TRANSPARENT);
    EXPECT_EQ(Entry().pClut[6] & kStpBit, kStpBit);
    EXPECT_TRUE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
    EXPECT_TRUE(Dialog().m_bChanged);
    QTest::keyClick(Dialog().GetDlgItem(IDC_PAL_TRANSPARENT), Qt::Key_Space);
    EXPECT_EQ(Entry().pClut[6] & kStpBit, 0);
    EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
    EXPECT_FALSE(DisplayBitmapRebuilt());
    // Both clicks count, though the second takes the first back.
    EXPECT_EQ(Dialog().m_session.edits, 2);
    EXPECT_EQ(Dialog().m_session.lastEdit, PaletteEdit::Transparency);
}

TEST_F(PaletteDlgTest, ReverseAllTwiceRestoresEveryStpBit) {
    for (const CTimRecipe& recipe :
         {WithStp(FourBitRecipe(), {0, 4, 15}), WithStp(EightBitRecipe(), {0, 100, 255})}) {
        Open(recipe);
        // Entry 0 has its bit set in both recipes, so the check box has to go off with the first
        // reversal and on again with the second.
        const std::vector<uint16_t> before(Entry().pClut, Entry().pClut + recipe.clut.size());
        MarkDisplayBitmap();
        ClickButton(IDC_PAL_REVERSE_ALL);
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ(Entry().pClut[k], before[k] ^ kStpBit) << k;
        EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
        EXPECT_TRUE(Dialog().m_bChanged);
        EXPECT_EQ(Dialog().m_session.edits, 1);
        EXPECT_EQ(Dialog().m_session.lastEdit, PaletteEdit::ReverseAll);
        ClickButton(IDC_PAL_REVERSE_ALL);
        EXPECT_EQ(std::vector<uint16_t>(Entry().pClut, Entry().pClut + before.size()), before);
        EXPECT_TRUE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
        // m_bChanged records that edits were made, not that the data differs: the words equal the
        // originals here and it stays set.
        EXPECT_TRUE(Dialog().m_bChanged);
        EXPECT_FALSE(DisplayBitmapRebuilt());
    }
}

TEST_F(PaletteDlgTest, EditColourStoresTheChosenColourAndItsReductionKeepingStp) {
    Open(WithStp(FourBitRecipe(), {0}));
    const RGBQUAD old = Entry().pPalette[0];
    // An odd value in the spare byte, set to show that an edit leaves it alone.
    Entry().pPalette[0].rgbReserved = 0x5A;
    m_chooser.answers.push_back(QColor(255, 128, 7));
    ClickButton(IDC_PAL_EDIT_COLOUR);

    ASSERT_EQ(m_chooser.initials.size(), 1u);
    EXPECT_EQ(m_chooser.initials[0], QColor(old.rgbRed, old.rgbGreen, old.rgbBlue));
    EXPECT_EQ(m_chooser.owners[0], &Dialog());
    const RGBQUAD& now = Entry().pPalette[0];
    EXPECT_EQ(now.rgbRed, 255);
    EXPECT_EQ(now.rgbGreen, 128);
    EXPECT_EQ(now.rgbBlue, 7);
    EXPECT_EQ(now.rgbReserved, 0x5A);
    // Five bits a channel, red lowest: 255 >> 3 = 31, 128 >> 3 = 16 and 7 >> 3 = 0 give 31 + (16
    // << 5) = 0x021F, and the kept STP bit 0x8000 makes 0x821F.
    EXPECT_EQ(Entry().pClut[0], 0x821F);
    EXPECT_TRUE(Dialog().m_bChanged);

    // The display bitmaps are rebuilt, so the preview shows the full colour at once.
    const CRgbBitmap& picture = Paint();
    const CRect p = Dialog().GetPreviewRect();
    // Image pixel 0 has index 0. The bitmaps take the palette's full 24-bit colour, not the word's
    // reduction, which would come out as (248, 128, 0).
    EXPECT_EQ(Entry().pImageBitmap->Pixel(0, 0), RgbPixel(255, 128, 7));
    EXPECT_EQ(picture.Pixel(p.left, p.top), RgbPixel(255, 128, 7));
    EXPECT_EQ(Entry().pClutBitmap->Pixel(0, 0), RgbPixel(255, 128, 7));
}

TEST_F(PaletteDlgTest, CancelledChooserChangesNothing) {
    Open(FourBitRecipe());
    Click(Centre(2));
    const RGBQUAD old = Entry().pPalette[2];
    const uint16_t word = Entry().pClut[2];
    m_chooser.answers.push_back(std::nullopt);
    ClickButton(IDC_PAL_EDIT_COLOUR);
    // The chooser did open, so the unchanged data below is due to its cancelled answer and not to
    // a click that went nowhere.
    EXPECT_EQ(m_chooser.initials.size(), 1u);
    EXPECT_EQ(ColourOf(Entry().pPalette[2]), ColourOf(old));
    EXPECT_EQ(Entry().pClut[2], word);
    EXPECT_FALSE(Dialog().m_bChanged);
}

TEST_F(PaletteDlgTest, DoubleClickOpensTheChooserExceptOverThePreview) {
    // The chooser has no answers and so cancels every time; its list of initial colours serves to
    // count the openings.
    Open(FourBitRecipe());
    // Over a cell: the first click selects it.
    DoubleClickAt(Dialog(), Centre(6));
    ASSERT_EQ(m_chooser.initials.size(), 1u);
    EXPECT_EQ(Dialog().m_nSelected, 6);
    EXPECT_EQ(m_chooser.initials[0].rgb(), ColourOf(Entry().pPalette[6]));

    // Over the background, away from every control: the selected entry.
    const CRect g = Dialog().GetGridRect();
    const QPoint background(g.right - 2, g.bottom + 2);
    ASSERT_EQ(Dialog().childAt(background), nullptr);
    DoubleClickAt(Dialog(), background);
    ASSERT_EQ(m_chooser.initials.size(), 2u);
    EXPECT_EQ(Dialog().m_nSelected, 6);

    // The preview takes its clicks for itself.
    const CRect p = Dialog().GetPreviewRect();
    DoubleClickAt(Dialog(), At(p.left + 10, p.top + 10));
    Click(At(p.left + 10, p.top + 10), Qt::RightButton);
    EXPECT_EQ(m_chooser.initials.size(), 2u);
    EXPECT_FALSE(Dialog().m_bChanged);
}

TEST_F(PaletteDlgTest, HitTestAndPictureDifferNearTheFarEdges) {
    // 191 = 8 * 23 + 7: hit columns are 23 pixels wide, painted ones 23 or 24.
    Open(FourBitRecipe(), [](CPaletteDlg& d) { SetGridSize(d, 191, 150); });
    const CRect g = Dialog().GetGridRect();
    ASSERT_EQ(g.Width(), 191);
    const CRgbBitmap& picture = Paint();
    const int y = g.top + 5;
    // x = 70: painted in column 2 (column 3 starts at 191 * 3 / 8 = 71), hit in column 70 / 23 = 3.
    EXPECT_EQ(picture.Pixel(g.left + 70, y), ColourOf(Entry().pPalette[2]));
    Click(At(g.left + 70, y));
    EXPECT_EQ(Dialog().m_nSelected, 3);
    // x = 185: painted in column 7, beyond the last hit column (8 * 23 = 184).
    EXPECT_EQ(picture.Pixel(g.left + 185, y), ColourOf(Entry().pPalette[7]));
    Click(At(g.left + 185, y));
    // 185 / 23 = 8 is no column, so the click is dropped and the selection stays at 3.
    EXPECT_EQ(Dialog().m_nSelected, 3);

    // 213 = 16 * 13 + 5 rows of 8-bit cells.
    Open(EightBitRecipe(), [](CPaletteDlg& d) { SetGridSize(d, 192, 213); });
    const CRect g8 = Dialog().GetGridRect();
    ASSERT_EQ(g8.Height(), 213);
    const CRgbBitmap& picture8 = Paint();
    // Columns are 192 / 16 = 12 pixels wide, so this x stays in column 0 and the entry is 16 times
    // the row: 48 painted, 64 hit.
    const int x = g8.left + 3;
    // y = 52: painted in row 3 (row 4 starts at 213 * 4 / 16 = 53), hit in row 52 / 13 = 4.
    EXPECT_EQ(picture8.Pixel(x, g8.top + 52), ColourOf(Entry().pPalette[48]));
    Click(At(x, g8.top + 52));
    EXPECT_EQ(Dialog().m_nSelected, 64);
    // y = 210: painted in row 15, hit in row 16, which does not exist.
    EXPECT_EQ(picture8.Pixel(x, g8.top + 210), ColourOf(Entry().pPalette[240]));
    Click(At(x, g8.top + 210));
    EXPECT_EQ(Dialog().m_nSelected, 64);
}

// Without a CLUT block there is nothing to select or change: the dialog says so where the
// selected entry is named, and every control that could only act on a CLUT is off.
TEST_F(PaletteDlgTest, WithoutAClutOnlyThePreviewShowsAndNothingActs) {
    // With flag 0 the file is written without its CLUT block, though the pixels are still 4-bit
    // indices and the recipe still holds colours.
    CTimRecipe indices = FourBitRecipe();
    indices.flag = 0;
    for (const CTimRecipe& recipe : {FifteenBitRecipe(), indices}) {
        SCOPED_TRACE(recipe.flag);
        Open(recipe);
        EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_SELECTED_LABEL), "Image has no CLUT");
        EXPECT_FALSE(Dialog().GetDlgItem(IDC_PAL_SELECTED)->isVisible());
        EXPECT_TRUE(Dialog().GetDlgItemText(IDC_PAL_CLUT_ROW).isEmpty());
        for (const int id : {IDC_PAL_TRANSPARENT, IDC_PAL_REVERSE_ALL, IDC_PAL_EDIT_COLOUR,
                             IDC_PAL_ROW_PREVIOUS, IDC_PAL_ROW_NEXT})
            EXPECT_FALSE(Dialog().GetDlgItem(id)->isEnabled()) << id;
        const CRect g = Dialog().GetGridRect();
        const CRect p = Dialog().GetPreviewRect();
        const CRgbBitmap* bitmap = Entry().pImageBitmap;
        ASSERT_NE(bitmap, nullptr);

        const CRgbBitmap& picture = Paint();
        EXPECT_EQ(picture.Pixel(p.left, p.top), bitmap->Pixel(0, 0));
        EXPECT_EQ(picture.Pixel(p.right - 1, p.bottom - 1),
                  bitmap->Pixel(Entry().BmiWidth() - 1, Entry().BmiHeight() - 1));
        for (int y = g.top; y < g.bottom; y += 5)
            for (int x = g.left; x < g.right; x += 5)
                ASSERT_EQ(picture.Pixel(x, y), Background()) << "no cells at " << x << "," << y;

        MarkDisplayBitmap();
        // A colour stands ready, so a chooser opened by mistake would change data and be noticed.
        // Then the inputs that select or edit when there is a CLUT are tried in turn.
        m_chooser.answers.push_back(QColor(1, 2, 3));
        Click(At(g.left + 5, g.top + 5));
        Click(At(g.left + 5, g.top + 5), Qt::RightButton);
        DoubleClickAt(Dialog(), At(g.left + 5, g.top + 5));
        for (const int id : {IDC_PAL_REVERSE_ALL, IDC_PAL_EDIT_COLOUR, IDC_PAL_TRANSPARENT})
            ClickButton(id);
        QTest::keyClick(&Dialog(), Qt::Key_PageDown);
        EXPECT_FALSE(Dialog().IsDlgButtonChecked(IDC_PAL_TRANSPARENT));
        EXPECT_TRUE(m_chooser.initials.empty());
        EXPECT_EQ(Dialog().m_nSelected, 0);
        EXPECT_FALSE(Dialog().m_bChanged);
        EXPECT_FALSE(DisplayBitmapRebuilt());
    }
}

TEST_F(PaletteDlgTest, EscapeClosesAndKeepsTheChanges) {
    Open(FourBitRecipe());
    ClickButton(IDC_PAL_REVERSE_ALL);
    QTest::keyClick(&Dialog(), Qt::Key_Escape);
    EXPECT_FALSE(Dialog().isVisible());
    // The dialog writes straight into the entry, so IDCANCEL says only how it was closed; nothing
    // is taken back.
    EXPECT_EQ(Dialog().result(), IDCANCEL);
    EXPECT_EQ(Entry().pClut[0] & kStpBit, kStpBit);
    EXPECT_TRUE(Dialog().m_bChanged);
}

namespace {

// A 4-bit picture (pixel x shows index x) with 16 CLUT rows: word i of row r is (8 r, 8 i, 200).
CTimRecipe SixteenRows() {
    CTimRecipe s = FourBitRecipe();
    s.clutH = 16;
    // 12 bytes of block header and 16 rows of 16 two-byte words, 32 bytes a row.
    s.clutBnum = 12 + 16 * 32;
    s.clut.clear();
    // Every channel value is a multiple of 8, so it survives the cut to five bits and the tests
    // can expect exact pixels; (40, 56, 200) is word 7 of row 5.
    for (int r = 0; r < 16; ++r)
        for (int i = 0; i < 16; ++i)
            s.clut.push_back(ColourWord(static_cast<uint8_t>(8 * r), static_cast<uint8_t>(8 * i), 200));
    return s;
}

} // namespace

TEST_F(PaletteDlgTest, RowChooserShowsAndEditsTheChosenRowOnly) {
    const CTimRecipe recipe = SixteenRows();
    Open(recipe);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_CLUT_ROW), "CLUT 1 / 16");
    EXPECT_FALSE(Dialog().GetDlgItem(IDC_PAL_ROW_PREVIOUS)->isEnabled());
    ClickButton(IDC_PAL_ROW_PREVIOUS);
    EXPECT_EQ(Entry().clutRow, 0);

    // Four Page Downs reach row 4, the button row 5, then one down and one up return to it. Rows
    // count from 0 in the entry and from 1 in the label.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&Dialog(), Qt::Key_PageDown);
    ClickButton(IDC_PAL_ROW_NEXT);
    QTest::keyClick(&Dialog(), Qt::Key_PageDown);
    QTest::keyClick(&Dialog(), Qt::Key_PageUp);
    ASSERT_EQ(Entry().clutRow, 5);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_CLUT_ROW), "CLUT 6 / 16");
    EXPECT_FALSE(Dialog().m_bChanged) << "the shown row is no change to the project";

    // The grid and the picture show row 5's colours.
    const CRgbBitmap& picture = Paint();
    EXPECT_EQ(picture.Pixel(Inside(7).x(), Inside(7).y()), RgbPixel(40, 56, 200));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Entry().pImageBitmap->Pixel(x, 0), RgbPixel(40, static_cast<uint8_t>(8 * x), 200)) << x;

    // Edits reach row 5's words and no others.
    m_chooser.answers.push_back(QColor(255, 0, 0));
    Click(Inside(2));
    ClickButton(IDC_PAL_EDIT_COLOUR);
    ClickButton(IDC_PAL_REVERSE_ALL);
    EXPECT_TRUE(Dialog().m_bChanged);
    EXPECT_EQ(Entry().pImageBitmap->Pixel(2, 0), RgbPixel(255, 0, 0));

    const std::string out = Entry().path + ".out.tim";
    ASSERT_TRUE(Entry().WriteTim(out));
    const auto before = MakeTim(recipe);
    const auto after = ReadFileBytes(out);
    ASSERT_EQ(after.size(), before.size());
    // 8 bytes of file header, 12 of block header and five rows of 32 give 180, so row 5 is bytes
    // 180 to 211.
    const size_t rowStart = 8 + 12 + 5 * 32;
    for (size_t i = 0; i < before.size(); ++i) {
        if (i < rowStart || i >= rowStart + 32) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i << " lies outside row 5";
        } else if (i % 2 == 1) {
            // Words are little-endian and start at even offsets, so an odd byte is a word's high
            // half, whose bit 0x80 is the STP bit.
            EXPECT_NE(after[i] & 0x80, before[i] & 0x80) << "Reverse All flips row 5's STP bits, byte " << i;
        }
    }
    // Reverse All has flipped the STP bit since, so it is masked off; 255 >> 3 = 31 = 0x1F in the
    // lowest bits is full red.
    EXPECT_EQ(ReadLE(after, rowStart + 4) & 0x7FFF, 0x001F) << "word 2 of row 5 is the chosen red";
}

TEST_F(PaletteDlgTest, DirectColourClutIsEditedWithoutTouchingThePicture) {
    CTimRecipe direct = FifteenBitRecipe();
    // The pixels hold colours themselves, so the CLUT is extra data that no pixel refers to.
    direct.flag = 10;
    direct.clutW = 32, direct.clutH = 2, direct.clutBnum = 12 + 128;
    // 0x03E0 has the five green bits set, which show as 31 * 8 = 248; 32 words in 2 rows take 128
    // bytes.
    direct.clut.assign(64, 0x03E0);
    Open(direct);
    EXPECT_EQ(Dialog().GetDlgItemText(IDC_PAL_CLUT_ROW), "CLUT 1 / 2");
    const std::vector<uint8_t> pixels(Entry().pPixData, Entry().pPixData + Entry().pixBnum - 12);
    EXPECT_EQ(Paint().Pixel(Inside(31).x(), Inside(31).y()), RgbPixel(0, 248, 0))
        << "32 cells in the large grid";

    QTest::keyClick(&Dialog(), Qt::Key_PageDown);
    m_chooser.answers.push_back(QColor(0, 0, 255));
    Click(Inside(31));
    ClickButton(IDC_PAL_EDIT_COLOUR);
    EXPECT_EQ(m_chooser.initials.at(0), QColor(0, 248, 0));
    // The second row begins at word 32, so cell 31 is word 63. Blue 255 >> 3 = 31 goes into the
    // top five colour bits: 31 << 10 = 0x7C00. Row 0's word 31 keeps its green.
    EXPECT_EQ(Entry().pClut[32 + 31], 0x7C00);
    EXPECT_EQ(Entry().pClut[31], 0x03E0);
    EXPECT_EQ(std::vector<uint8_t>(Entry().pPixData, Entry().pPixData + pixels.size()), pixels);
    // The strip's pixel (31, 1) is column 31 of row 1, and blue is 248, the word's five bits times
    // 8, not the chosen 255.
    EXPECT_EQ(Entry().pClutBitmap->Pixel(31, 1), RgbPixel(0, 0, 248)) << "the strip shows the new word";
}
