/*
 * Checks the entry list against the document and the map it shares a window with. Mouse and key
 * events go to the widgets, the document changes its entries or selection and sends hints to its
 * views, and the tests then read rows, selection, entry fields and map pixels. The dialogs are
 * replaced by a recording class, so a command that opens one returns at once. Block positions are
 * chosen so that snapping and overlaps give known numbers, and two tests plant a text in a cell to
 * see whether an update rewrites it.
 */
#include "ViewsFixture.h"

#include "EntryDialogs.h"
#include "MessageBox.h"
#include "VirtualKeys.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

namespace {

// Records which entries the two dialogs were opened for, and cancels them.
class CScriptedDialogs final : public IEntryDialogs {
public:
    int RunTimInfo(const CTimEntry& entry, CEntryPlace&) override {
        // The address is what counts: tests compare it with the document's own entry, so a dialog
        // opened on a copy would fail them. The place argument is left untouched, since a
        // cancelled dialog has none to give back.
        infoOpened.push_back(&entry);
        return IDCANCEL;
    }
    CPaletteResult RunPalette(const CTimEntry& entry) override {
        paletteOpened.push_back(&entry);
        return {};
    }
    // Addresses for comparison only. A test may delete the entry afterwards, so they must not be
    // dereferenced.
    std::vector<const CTimEntry*> infoOpened;
    std::vector<const CTimEntry*> paletteOpened;
};

// Pixel values as they stand in the map's bitmap, compared exactly; a change of the painter's
// outline colours has to be repeated here.
constexpr uint32_t kSelectedOutline = RgbPixel(192, 0, 0);
constexpr uint32_t kUnselectedOutline = RgbPixel(0, 192, 0);

} // namespace

class NameListViewTest : public ViewsTest {
protected:
    // The row must exist: topLevelItem gives null for an index out of range, and its result is
    // used unchecked.
    QStringList RowTexts(int row) const {
        QStringList texts;
        for (int column = 0; column < CNameListView::kColumnCount; ++column)
            texts << m_list->topLevelItem(row)->text(column);
        return texts;
    }
    // The row shows `icon`, with or without the not-written mark beside it.
    bool RowIcon(int row, int icon) const {
        // Copies of an icon share its cache key, so this recognises an icon the list took from its
        // own set. The same drawing built anew would have another key.
        const qint64 shown = m_list->topLevelItem(row)->icon(0).cacheKey();
        return shown == m_list->Icon(icon).cacheKey() || shown == m_list->Icon(icon, true).cacheKey();
    }
    bool RowMarkedUnwritten(int row) const {
        const qint64 shown = m_list->topLevelItem(row)->icon(0).cacheKey();
        for (const int icon :
             {CNameListView::ICON_NO_OVERLAP, CNameListView::ICON_OVERLAP, CNameListView::ICON_MISSING})
            if (shown == m_list->Icon(icon, true).cacheKey())
                return true;
        return false;
    }
    // A map pixel on the left edge of the entry's pixel outline, at 1:2.
    uint32_t OutlinePixel(const CTimEntry& entry) {
        // Picture() carries out pending repaints first, so no paint event has to be awaited. An
        // entry at (304, 100) is read at map pixel (152, 52): half of each coordinate, then two
        // rows below the corner.
        return m_map->Picture()->Pixel(Scale(entry.pixX), Scale(entry.pixY) + 2);
    }

    CScriptedDialogs m_dialogs;
    // Declared after m_dialogs, so that the guard is built on a finished object and destroyed
    // before it. Both exist before SetUp runs.
    CScopedEntryDialogs m_dialogsGuard{m_dialogs};
};

TEST_F(NameListViewTest, ColumnsComeFromTheFirstWidthAndStay) {
    // The counter is static and the fixture's own list has already had its first update, so it is
    // reset for this second list to count as the first.
    CNameListView::s_columnsCreated = 0;
    CKorvexDoc doc;
    CNameListView list;
    list.show();
    // resize sets the outer size. Adding the difference between the widget and its viewport makes
    // the viewport itself 600 wide, whatever frame the style draws.
    list.resize(600 + list.width() - list.viewport()->width(), 200);
    ASSERT_EQ(list.viewport()->width(), 600);
    doc.AddView(&list);
    list.OnInitialUpdate();

    // Twelfths of what is left beside the scroll bar a long list shows, so that none of the
    // columns ends up under it.
    const int room = 600 - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    EXPECT_EQ(doc.m_pListView, &list);
    ASSERT_EQ(list.columnCount(), 8);
    const QStringList headers = {"TIM File List", "Pixel X", "Pixel Y", "Width",
                                 "Height",        "Clut X",  "Clut Y",  "depth"};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(list.headerItem()->text(column), headers[column]);
        // With a 16 pixel scroll bar the room is 584: the first column gets 584 * 5 / 12 = 243 and
        // the other seven 584 / 12 = 48, together 579. Rounding down keeps the sum within the
        // room.
        EXPECT_EQ(list.columnWidth(column), column == 0 ? room * 5 / 12 : room / 12) << column;
    }
    EXPECT_FALSE(list.header()->sectionsClickable());
    EXPECT_FALSE(list.isSortingEnabled());

    // Rows enough for the scroll bar: the columns still fit beside it.
    for (int i = 0; i < 30; ++i) {
        // No file is read; the path alone is enough to get a row.
        CTimEntry unloaded;
        unloaded.path = "row.tim";
        doc.AppendEntry(unloaded);
    }
    doc.UpdateAllViews(nullptr, HINT_REBUILD);
    // The scroll bar's visibility and the viewport's width settle while events are handled, so
    // this comes before they are read.
    QApplication::processEvents();
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    int widths = 0;
    for (int column = 0; column < list.columnCount(); ++column)
        widths += list.columnWidth(column);
    EXPECT_LE(widths, list.viewport()->width());
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);

    // A project opened later keeps the widths of the first start.
    list.resize(1200, 200);
    list.OnInitialUpdate();
    // room still comes from the 600 pixel viewport, so these fail if the second initial update
    // measured the wider list.
    EXPECT_EQ(list.columnWidth(0), room * 5 / 12);
    EXPECT_EQ(list.columnWidth(7), room / 12);
}

TEST_F(NameListViewTest, RowsShowNamePlacesSizeAndDepth) {
    AddTim15(100, 200, 40, 30);
    // The file gives the width in 16-bit words while the list shows pixels: 16 words of 4-bit data
    // are 16 * 4 = 64. The reference is used after further appends, so entries must keep their
    // addresses while the document grows.
    CTimEntry& indexed = AddTim4(320, 0, 16, 32, 0, 480);
    CTimEntry& fromWindows = AddTim15(0, 300, 8, 8);
    // Backslashes have to separate folders on whatever platform the test runs. The row was made
    // before this change, so the rebuild below is needed to show the new name.
    fromWindows.path = "C:\\work\\tex\\face.tim";
    CTimEntry& bare = AddTim15(500, 300, 8, 8);
    bare.path = "plain.tim";
    m_doc.UpdateAllViews(nullptr, HINT_REBUILD);

    ASSERT_EQ(m_list->topLevelItemCount(), 4);
    EXPECT_EQ(RowTexts(0), (QStringList{"e0.tim", "100", "200", "40", "30", "---", "---", "15-bit"}));
    EXPECT_EQ(RowTexts(1), (QStringList{"e1.tim", "320", "0", "64", "32", "0", "480", "4-bit"}));
    EXPECT_EQ(RowTexts(2)[0], "face.tim");
    EXPECT_EQ(RowTexts(3)[0], "plain.tim");
    EXPECT_EQ(m_list->RowEntry(1), &indexed);
    EXPECT_EQ(m_list->RowEntry(3), &bare);

    // AddFile sends its own rebuild, so the row is there at once. Eight words at two pixels each
    // show as width 16.
    const CTimEntry& eight = AddFile("eight.tim", TimIndexed(256, 600, 0, 8, 4, 0, 500));
    EXPECT_EQ(RowTexts(4), (QStringList{"eight.tim", "600", "0", "16", "4", "0", "500", "8-bit"}));
    EXPECT_EQ(m_list->RowEntry(4), &eight);
}

TEST_F(NameListViewTest, OverlapIconsAreMaskedAndFollowDrags) {
    for (const int icon : {CNameListView::ICON_NO_OVERLAP, CNameListView::ICON_OVERLAP}) {
        // In ARGB32 a pixel compares directly with qRgb, whose result is opaque. A fully
        // transparent pixel therefore matches neither the mark nor white, even if its colour bits
        // are white.
        const QImage image =
            m_list->Icon(icon).pixmap(m_list->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), m_list->iconSize());
        const QRgb mark = icon == CNameListView::ICON_NO_OVERLAP ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
        bool hasMark = false;
        bool hasTransparent = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb pixel = image.pixel(x, y);
                hasMark |= pixel == mark;
                hasTransparent |= qAlpha(pixel) == 0;
                EXPECT_NE(pixel, qRgb(255, 255, 255)) << "white is the mask colour";
            }
        EXPECT_TRUE(hasMark) << icon;
        EXPECT_TRUE(hasTransparent) << icon;
    }

    // Side by side: one ends at column 320, the next starts there.
    CTimEntry& left = AddTim15(256, 0, 64, 32);
    CTimEntry& right = AddTim15(320, 0, 64, 32);
    AddTim15(0, 400, 16, 16);
    // Touching is no overlap: the left block's last column is 319.
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_NO_OVERLAP));
    EXPECT_TRUE(RowIcon(1, CNameListView::ICON_NO_OVERLAP));
    // No entry has this name, so the text survives only while the row is neither rebuilt nor given
    // its name again.
    m_list->topLevelItem(1)->setText(0, "sentinel");

    // Drag the right block eight columns left at 1:1.
    m_map->OnZoom1();
    // The press holds the block 10 pixels right of its corner. At the release 322 - 10 = 312 is
    // already a multiple of 8, so the snap keeps it, and the block now starts inside the left one,
    // which ends at 320. These are viewport points and rely on an unscrolled map.
    DragMap(QPoint(330, 10), QPoint(322, 10));
    ASSERT_EQ(right.pixX, 312);
    EXPECT_EQ(RowTexts(1), (QStringList{"sentinel", "312", "0", "64", "32", "---", "---", "15-bit"}))
        << "a refresh rewrites the places only";
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_OVERLAP));
    EXPECT_TRUE(RowIcon(1, CNameListView::ICON_OVERLAP));
    EXPECT_TRUE(RowIcon(2, CNameListView::ICON_NO_OVERLAP));

    // The keyboard moves it back; the rows stay, their places and icons refreshed.
    m_map->setFocus();
    // One press steps 8 units, from 312 to 320, which undoes the drag exactly.
    QTest::keyClick(m_map, Qt::Key_Right);
    EXPECT_EQ(right.pixX, 320);
    EXPECT_EQ(RowTexts(1)[0], "sentinel");
    EXPECT_EQ(RowTexts(1)[1], "320");
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_NO_OVERLAP));
    EXPECT_TRUE(RowIcon(1, CNameListView::ICON_NO_OVERLAP));
    EXPECT_EQ(left.pixX, 256);
}

// The press and the release refresh the list twice; only a drop that moved a block computes
// the overlaps again.
TEST_F(NameListViewTest, AMapClickComputesTheOverlapsAtMostOnce) {
    AddTim15(0, 0, 98, 32);
    CTimEntry& onGrid = AddTim15(200, 100, 32, 32);
    CTimEntry& offGrid = AddTim15(100, 0, 32, 32);
    m_map->OnZoom1();
    const auto computations = [&] { return m_doc.Overlaps().Computations(); };
    // Read after the entries are added, since their rebuilds may compute overlaps too.
    const uint64_t before = computations();

    // X 200 is a multiple of 8: the drop puts the block where it was.
    QTest::mouseClick(MapArea(), Qt::LeftButton, {}, MapPoint(210, 110));
    // The block is held 10 right of its corner, and (210 - 10) / 8 = 25 without remainder gives
    // 200 again.
    ASSERT_TRUE(onGrid.selected);
    EXPECT_EQ(computations(), before);

    // X 100 snaps to 96, onto the first block.
    QTest::mouseClick(MapArea(), Qt::LeftButton, {}, MapPoint(110, 10));
    // (110 - 10) / 8 is 12 in whole numbers, so the corner goes to 12 * 8 = 96. The first block
    // covers columns 0 to 97, so 96 and 97 are now shared.
    ASSERT_EQ(offGrid.pixX, 96);
    EXPECT_EQ(computations(), before + 1);
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_OVERLAP));
    EXPECT_TRUE(RowIcon(2, CNameListView::ICON_OVERLAP));
    EXPECT_TRUE(RowIcon(1, CNameListView::ICON_NO_OVERLAP));
}

TEST_F(NameListViewTest, ClutDragRefreshesTheClutColumns) {
    CTimEntry& entry = AddTim4(320, 0, 16, 32, 0, 480);
    // Column 3 is the width, which moving the CLUT cannot change; the planted text shows that the
    // refresh leaves it alone.
    m_list->topLevelItem(0)->setText(3, "sentinel");
    m_map->OnZoom1();
    // The CLUT is held 4 right of its corner, so 104 - 4 = 100 snaps down to 96. Y is not snapped
    // and lands exactly on 380.
    DragMap(MapPoint(4, 480), MapPoint(104, 380));
    ASSERT_EQ(entry.clutX, 96);
    ASSERT_EQ(entry.clutY, 380);
    EXPECT_EQ(RowTexts(0), (QStringList{"e0.tim", "320", "0", "sentinel", "32", "96", "380", "4-bit"}));
}

TEST_F(NameListViewTest, TheListsOwnRowChangesSendNoHints) {
    CTimEntry& entry = AddTim15(96, 100, 32, 32);
    AddTim15(304, 100, 32, 32);
    m_doc.AddToSelection(&entry);
    // Joins after the selection is made, so hints that AddToSelection may send are not in the
    // record.
    CHintRecorder recorder;
    m_doc.AddView(&recorder);

    // The rebuild selects the selected entry's row again, which is no selection by the user.
    for (const long hint : {HINT_REBUILD, HINT_REFRESH, HINT_MOVED})
        m_doc.UpdateAllViews(nullptr, hint);

    // Exactly the three hints sent above: a row selection fed back into the document would put
    // others between them.
    EXPECT_EQ(recorder.hints, (std::vector<long>{HINT_REBUILD, HINT_REFRESH, HINT_MOVED}));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&entry}));
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
}

TEST_F(NameListViewTest, RefreshKeepsSelectedRowsAndRebuildDropsThem) {
    CTimEntry& entry = AddTim15(100, 100, 16, 16);
    // The row alone, as the document's AddToSelection does before it appends the entry.
    m_list->SelectEntryRow(&entry);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    EXPECT_TRUE(m_doc.Selection().empty()) << "not fed back into the document";
    EXPECT_EQ(entry.selected, 0);

    // Refresh and move hints reuse the rows, so a selection held by the row alone survives them.
    // The rebuild replaces it with what the document has selected, here nothing.
    m_doc.UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    m_doc.UpdateAllViews(nullptr, HINT_MOVED);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
    EXPECT_FALSE(m_list->topLevelItem(0)->isSelected());

    m_doc.AddToSelection(&entry);
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&entry}));
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected()) << "a rebuild selects the selected entries' rows";
}

TEST_F(NameListViewTest, ClicksSelectInDocumentAndMap) {
    CTimEntry& first = AddTim15(96, 100, 32, 32);
    CTimEntry& second = AddTim15(304, 100, 32, 32);
    // Fixes the colour before the click, so that the later check proves a repaint.
    EXPECT_EQ(OutlinePixel(second), kUnselectedOutline);

    ClickListRow(1);
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&second}));
    EXPECT_EQ(second.selected, 1);
    EXPECT_EQ(OutlinePixel(second), kSelectedOutline);

    ClickListRow(0);
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&first}));
    EXPECT_EQ(second.selected, 0);
    EXPECT_EQ(first.selected, 1);
    // The entry that lost the selection has to be repainted as well as the new one, or two blocks
    // would look selected on the map.
    EXPECT_EQ(OutlinePixel(second), kUnselectedOutline);
    EXPECT_EQ(OutlinePixel(first), kSelectedOutline);

    // Below the last row.
    const QRect last = m_list->visualItemRect(m_list->topLevelItem(1));
    // Thirty pixels under the last row the viewport is empty, so the click hits no item and has to
    // deselect.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_TRUE(m_doc.Selection().empty());
    EXPECT_EQ(first.selected, 0);
    EXPECT_TRUE(m_list->selectedItems().isEmpty());
    EXPECT_EQ(OutlinePixel(first), kUnselectedOutline);
    // The clicks had the map repainted piece by piece or by entry; a full repaint beside it
    // reveals any pixel those left stale.
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

// The document empties its selection and has the list take the rows' selected state away.
TEST_F(NameListViewTest, ClearingTheSelectionEmptiesRowsAndDocument) {
    CTimEntry& entry = AddTim15(96, 100, 32, 32);
    ClickListRow(0);
    // Guards the checks below, which would also hold if the click had selected nothing.
    ASSERT_EQ(m_doc.Selection().size(), 1u);

    m_doc.ClearSelection();
    EXPECT_TRUE(m_list->selectedItems().isEmpty());
    EXPECT_TRUE(m_doc.Selection().empty());
    EXPECT_EQ(entry.selected, 0);
    EXPECT_EQ(OutlinePixel(entry), kUnselectedOutline);
}

TEST_F(NameListViewTest, KeysReachTheDocumentExceptArrows) {
    CTimEntry& first = AddTim15(96, 100, 32, 32);
    AddTim15(304, 100, 32, 32);
    AddTim15(504, 100, 32, 32);
    ClickListRow(0);
    m_list->setFocus();
    // Adding entries may have set the flag; cleared here, it later tells only what the keys did.
    m_doc.SetModifiedFlag(false);

    // The arrows move the row selection and never the entry.
    QTest::keyClick(m_list, Qt::Key_Down);
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&*std::next(m_doc.Entries().begin())}));
    QTest::keyClick(m_list, Qt::Key_Up);
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&first}));
    // On the map this key moves the selected entry; from the list it must not get that far.
    QTest::keyClick(m_list, Qt::Key_Right);
    EXPECT_EQ(first.pixX, 96);
    EXPECT_FALSE(m_doc.IsModified());

    // The scripted dialog cancels, so the entry is still there and selected for the next key.
    QTest::keyClick(m_list, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.infoOpened, (std::vector<const CTimEntry*>{&first}));
    // Qt reports the keypad's key as Key_Enter, a code apart from Key_Return, so one does not
    // cover the other.
    QTest::keyClick(m_list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(m_dialogs.infoOpened, (std::vector<const CTimEntry*>{&first, &first}))
        << "the keypad's Enter too";

    QTest::keyClick(m_list, Qt::Key_Delete);
    EXPECT_EQ(m_doc.Entries().size(), 2u);
    EXPECT_EQ(m_list->topLevelItemCount(), 2);
    EXPECT_TRUE(m_doc.IsModified());

    // The deletion took the selected entry with it, so a row is clicked again. Row 0 is now
    // e1.tim, and after Backspace only e2.tim is left.
    ClickListRow(0);
    m_list->setFocus();
    QTest::keyClick(m_list, Qt::Key_Backspace);
    EXPECT_EQ(m_doc.Entries().size(), 1u);
    EXPECT_EQ(RowTexts(0)[0], "e2.tim");

    QTest::keyClick(m_list, Qt::Key_Tab);
    EXPECT_TRUE(m_map->HasFocus());
}

// Whatever made the selection and whatever rebuilt the rows since, the arrows go on from the
// selected row; with nothing selected the first arrow selects the first row.
TEST_F(NameListViewTest, ArrowsMoveOnFromTheSelectedRowAfterEveryUpdate) {
    for (int i = 0; i < 4; ++i)
        AddTim15(96 + 128 * i, 100, 32, 32);
    // Gives -1 for an entry without a row. selectedRow returns the same for anything but exactly
    // one selected entry, so a multiple selection cannot pass as the right row.
    const auto rowOf = [this](const CTimEntry* entry) {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row)
            if (m_list->RowEntry(row) == entry)
                return row;
        return -1;
    };
    const CTimEntry& third = *std::next(m_doc.Entries().begin(), 2);
    const auto selectedRow = [&] {
        return m_doc.Selection().size() == 1 ? rowOf(m_doc.Selection().front()) : -1;
    };
    // Up has to select the first row as well, not the last.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        m_doc.ClearSelection();
        m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
        // As at start-up: the focus comes to a list without a selection.
        m_map->setFocus();
        m_list->setFocus();
        QTest::keyClick(m_list, key);
        EXPECT_EQ(selectedRow(), 0) << "nothing selected, then " << key;
    }

    // The cases select the third entry in different ways and follow with an update. The lambdas
    // read its position when they run, so the map press finds the block where the nudge of the
    // first case left it.
    const struct {
        const char* how;
        std::function<void()> select;
        std::function<void()> update;
    } cases[] = {
        {"a list click, then a nudge", [this] { ClickListRow(2); },
         [this] { m_doc.HandleKey(VK_RIGHT, 1, 0); }},
        {"a press on the map", [&] { PressMap(MapPoint(third.pixX + 4, third.pixY + 4)); },
         [&] { ReleaseMap(MapPoint(third.pixX + 4, third.pixY + 4)); }},
        {"the document, then a rebuild",
         [&] {
             m_doc.ClearSelection();
             m_doc.AddToSelection(&third);
         },
         [this] { m_doc.UpdateAllViews(nullptr, HINT_REBUILD); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Starts the case from row 0: a list that kept this as its current row would go to row 1
        // on Down instead of row 3.
        ClickListRow(0);
        c.select();
        c.update();
        ASSERT_EQ(selectedRow(), 2);
        m_list->setFocus();
        QTest::keyClick(m_list, Qt::Key_Down);
        EXPECT_EQ(selectedRow(), 3);
        // Two steps from row 3 pass row 2 and end at row 1, so the arrows also go on from the row
        // the previous key reached.
        QTest::keyClick(m_list, Qt::Key_Up);
        QTest::keyClick(m_list, Qt::Key_Up);
        EXPECT_EQ(selectedRow(), 1);
    }
}

TEST_F(NameListViewTest, DoubleClickRepositionsTheSelectedEntry) {
    CTimEntry& entry = AddTim15(96, 100, 32, 32);
    // Nothing is selected beforehand; the double-click itself must select the row before the
    // dialog opens for it.
    const QPoint row = m_list->visualItemRect(m_list->topLevelItem(0)).center();
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(m_dialogs.infoOpened, (std::vector<const CTimEntry*>{&entry}));

    // The other buttons' double-clicks are no command.
    for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton})
        QTest::mouseDClick(m_list->viewport(), button, {}, row);
    EXPECT_EQ(m_dialogs.infoOpened.size(), 1u) << "only the left button repositions";

    // Sixty pixels lower is past the only row, so the click cannot select it again and the count
    // must stay at one.
    m_doc.ClearSelection();
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, row + QPoint(0, 60));
    EXPECT_EQ(m_dialogs.infoOpened.size(), 1u) << "nothing selected, nothing to reposition";
}

TEST_F(NameListViewTest, ContextMenuIsEnabledWithASelection) {
    CTimEntry& entry = AddTim15(96, 100, 32, 32);
    {
        // The caller owns the menu and the menu its actions; the block ends both before the next
        // menu is made.
        const std::unique_ptr<QMenu> menu = m_list->CreateContextMenu();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), "Edit &Palette...");
        EXPECT_EQ(actions[1]->text(), "&Reposition TIM...");
        EXPECT_FALSE(actions[0]->isEnabled());
        EXPECT_FALSE(actions[1]->isEnabled());
    }
    ClickListRow(0);
    // A second menu is created after the click, and its commands have to follow the selection of
    // that moment.
    const std::unique_ptr<QMenu> menu = m_list->CreateContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isEnabled());
    // trigger runs the command directly, without the menu being shown.
    actions[0]->trigger();
    EXPECT_EQ(m_dialogs.paletteOpened, (std::vector<const CTimEntry*>{&entry}));
    actions[1]->trigger();
    EXPECT_EQ(m_dialogs.infoOpened, (std::vector<const CTimEntry*>{&entry}));
}
