#include "ViewsFixture.h"

#include "ResourceIds.h"

#include <QSignalSpy>

#include <array>
#include <map>

namespace {

// The four zoom commands by zoom index.
using ZoomCommand = void (*)(CKorvexView&);
constexpr std::array<ZoomCommand, 4> kZoomCommands = {
    [](CKorvexView& view) { view.OnZoomHalf(); }, [](CKorvexView& view) { view.OnZoom1(); },
    [](CKorvexView& view) { view.OnZoom2(); }, [](CKorvexView& view) { view.OnZoom4(); }};
constexpr uint32_t kSelectedOutline = RgbPixel(192, 0, 0);
constexpr uint32_t kUnselectedOutline = RgbPixel(0, 192, 0);
constexpr uint32_t kXorPen = RgbPixel(0, 0, 255) & 0x00FFFFFFu;
constexpr uint32_t kInnerXorPen = RgbPixel(128, 128, 128) & 0x00FFFFFFu;

struct CBlock {
    int x, y, w, h;
};

enum class Kind { Pixels15, Clut4, Clut8 };

// One drop: the dragged block starts at `start` and is released with its left-top corner
// on VRAM (targetX, targetY); where it lands at 1:2, 1:1, 2:1 and 4:1. The press is on the
// block's left-top pixel (QTest takes a press at (0, 0) for one at the centre, so no block
// starts there). A one-row CLUT is no pixel high at 1:2, where a press cannot grab it.
struct CDropCase {
    const char* name;
    Kind kind;
    CBlock start;
    int targetX, targetY;
    std::array<int, 4> x, y;
    std::array<bool, 4> grabbed = {true, true, true, true};
};

const CDropCase kDropCases[] = {
    {"click in place at X 100",
     Kind::Pixels15,
     {100, 16, 16, 16},
     100,
     16,
     {96, 96, 100, 100},
     {16, 16, 16, 16}},
    {"click in place at odd row 101",
     Kind::Pixels15,
     {16, 101, 16, 16},
     16,
     101,
     {16, 16, 16, 16},
     {100, 101, 101, 101}},
    {"64 wide to column 1000",
     Kind::Pixels15,
     {16, 16, 64, 32},
     1000,
     16,
     {960, 960, 960, 960},
     {16, 16, 16, 16}},
    {"60 wide to column 1000",
     Kind::Pixels15,
     {16, 16, 60, 32},
     1000,
     16,
     {960, 960, 960, 960},
     {16, 16, 16, 16}},
    {"2 wide ending on 1024",
     Kind::Pixels15,
     {16, 16, 2, 16},
     1022,
     16,
     {1008, 1016, 1020, 1016},
     {16, 16, 16, 16}},
    {"256 rows to row 400",
     Kind::Pixels15,
     {16, 16, 16, 256},
     16,
     400,
     {16, 16, 16, 16},
     {256, 256, 256, 256}},
    {"past the left and top edges", Kind::Pixels15, {64, 64, 16, 16}, -40, -30, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"CLUT 16 to column 1015",
     Kind::Clut4,
     {16, 40, 16, 2},
     1015,
     40,
     {1008, 1008, 1008, 1008},
     {40, 40, 40, 40}},
    {"CLUT 16 to column 37", Kind::Clut4, {16, 40, 16, 2}, 37, 40, {32, 32, 32, 32}, {40, 40, 40, 40}},
    // Column 40 lies on the pixel grid of 1:1 and above; a CLUT still lands on 16.
    {"CLUT 16 to column 40", Kind::Clut4, {16, 40, 16, 2}, 40, 40, {32, 32, 32, 32}, {40, 40, 40, 40}},
    {"CLUT 256 to column 800",
     Kind::Clut8,
     {16, 40, 256, 2},
     800,
     40,
     {768, 768, 768, 768},
     {40, 40, 40, 40}},
    {"one-row CLUT below row 511",
     Kind::Clut4,
     {16, 40, 16, 1},
     16,
     520,
     {16, 16, 16, 16},
     {40, 511, 511, 511},
     {false, true, true, true}},
};

} // namespace

class KorvexViewTest : public ViewsTest {
protected:
    void SetZoom(int index) {
        kZoomCommands[static_cast<size_t>(index)](*m_map);
        ScrollTo(0, 0);
    }
    void ScrollTo(int x, int y) {
        m_map->horizontalScrollBar()->setValue(x);
        m_map->verticalScrollBar()->setValue(y);
    }
    void Reset() {
        m_doc.OnNewDocument();
        m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
    }
    CTimEntry& AddFor(const CDropCase& c) {
        switch (c.kind) {
        case Kind::Pixels15:
            return AddTim15(c.start.x, c.start.y, c.start.w, c.start.h);
        case Kind::Clut4:
            return AddFile("clut4.tim", TimIndexed(16, 512, 100, 16, 16, c.start.x, c.start.y, c.start.h));
        case Kind::Clut8:
            return AddFile("clut8.tim", TimIndexed(256, 512, 100, 16, 16, c.start.x, c.start.y, c.start.h));
        }
        return Arranged(m_doc.Entries().back());
    }
};

// Also what the status bar says during the drag: where the drop then puts the block.
TEST_F(KorvexViewTest, DropsSnapAndClampAtEveryZoom) {
    QSignalSpy status(m_map, &CKorvexView::positionTextChanged);
    for (const CDropCase& c : kDropCases) {
        for (int zoom = 0; zoom < 4; ++zoom) {
            SCOPED_TRACE(::testing::Message() << c.name << " at zoom index " << zoom);
            Reset();
            CTimEntry& entry = AddFor(c);
            const bool clut = c.kind != Kind::Pixels15;
            SetZoom(zoom);
            m_doc.SetModifiedFlag(false);

            PressMap(MapPoint(c.start.x, c.start.y));
            MoveMap(MapPoint(c.targetX, c.targetY));
            ASSERT_FALSE(status.isEmpty());
            const QString duringDrag = status.takeLast().at(0).toString();
            ReleaseMap(MapPoint(c.targetX, c.targetY));

            if (c.grabbed[static_cast<size_t>(zoom)]) {
                EXPECT_EQ(duringDrag, QString("→ %1, %2")
                                          .arg(clut ? entry.clutX : entry.pixX)
                                          .arg(clut ? entry.clutY : entry.pixY));
            }
            EXPECT_EQ(clut ? entry.clutX : entry.pixX, c.x[static_cast<size_t>(zoom)]);
            EXPECT_EQ(clut ? entry.clutY : entry.pixY, c.y[static_cast<size_t>(zoom)]);
            // The other block of the entry stays where it was.
            EXPECT_EQ(clut ? entry.pixX : entry.clutX, clut ? 512 : 0);
            // Only a drop that moved the block changes the project: a click in place does not.
            const bool moved =
                c.x[static_cast<size_t>(zoom)] != c.start.x || c.y[static_cast<size_t>(zoom)] != c.start.y;
            EXPECT_EQ(m_doc.IsModified(), moved);
            EXPECT_EQ(m_doc.History().StepCount(), moved ? 1u : 0u);
            EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
        }
    }
}

TEST_F(KorvexViewTest, StatusTellsTheVramPlaceUnderThePointerWhileOverTheMap) {
    AddTim15(600, 110, 16, 16);
    QSignalSpy status(m_map, &CKorvexView::positionTextChanged);
    const struct {
        int zoom;
        CPoint scroll;
        QPoint pointer;
        QString shown;
    } cases[] = {
        {0, {0, 0}, {160, 64}, "X 320 Y 128"},
        {0, {0, 0}, {161, 65}, "X 322 Y 130"}, // one pixel is two words and two rows
        {1, {0, 0}, {320, 128}, "X 320 Y 128"},
        {3, {2000, 400}, {100, 50}, "X 525 Y 112"}, // (2100, 450) / 4
        {0, {0, 0}, {600, 100}, ""},                // right of VRAM, in the pane's blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        SetZoom(c.zoom);
        ScrollTo(c.scroll.x, c.scroll.y);
        MoveMap(c.pointer);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.takeLast().at(0).toString(), c.shown);
    }
    SetZoom(1);
    MoveMap(QPoint(10, 10));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(MapArea(), &leave);
    EXPECT_EQ(status.takeLast().at(0).toString(), "") << "off the map";
}

// With a VRAM reference the word under the pointer follows the place, split into its colour
// and STP bit; a PNG reference cannot tell the STP bit.
TEST_F(KorvexViewTest, StatusTellsTheReferenceWordUnderThePointer) {
    CVramReference reference;
    reference.words.assign(kReferenceBytes / 2, 0);
    reference.words[128 * 1024 + 320] = 0x8000 | (3 << 10) | (17 << 5) | 31;
    reference.words[128 * 1024 + 322] = 0x7FFF;
    m_doc.SetReference(reference, "test");
    QSignalSpy status(m_map, &CKorvexView::positionTextChanged);
    SetZoom(1);
    MoveMap(QPoint(320, 128));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.takeLast().at(0).toString(), "X 320 Y 128  8E3F  R 31 G 17 B 3 STP 1");
    MoveMap(QPoint(321, 128));
    EXPECT_EQ(status.takeLast().at(0).toString(), "X 321 Y 128  0000  R 0 G 0 B 0 STP 0");
    reference.form = EReferenceForm::Png;
    m_doc.SetReference(reference, "test.png");
    MoveMap(QPoint(322, 128));
    EXPECT_EQ(status.takeLast().at(0).toString(), "X 322 Y 128  7FFF  R 31 G 31 B 31 STP ?");
}

TEST_F(KorvexViewTest, DropUsesTheScrollPosition) {
    CTimEntry& entry = AddTim15(600, 110, 16, 16);
    SetZoom(3);
    ScrollTo(2000, 400);
    ASSERT_EQ(m_map->GetScrollPosition(), (CPoint{2000, 400}));
    const QPoint press = MapPoint(600, 110);
    EXPECT_EQ(press, QPoint(400, 40));

    DragMap(press + QPoint(5, 3), MapPoint(700, 130) + QPoint(5, 3));

    EXPECT_EQ(entry.pixX, 700);
    EXPECT_EQ(entry.pixY, 130);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, ReleaseWithoutMoveStillDropsAndMarksModified) {
    CTimEntry& entry = AddTim15(100, 20, 16, 16);
    SetZoom(1);
    PressMap(MapPoint(104, 24));
    ReleaseMap(MapPoint(104, 24));
    EXPECT_EQ(entry.pixX, 96);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, DragOutlineIsXoredAndLeavesThePictureAsItWas) {
    AddTim15(40, 40, 32, 24);
    CTimEntry& entry = AddTim15(96, 96, 32, 32);
    SetZoom(1);
    // Selected first, so that the press itself changes nothing.
    PressMap(MapPoint(100, 100));
    ReleaseMap(MapPoint(100, 100));
    ASSERT_EQ(entry.pixX, 96);
    const std::vector<uint32_t> before = MapPixels();
    const int width = m_map->Picture()->Width();
    // The outline of a 32 x 32 block whose left-top corner is at (left, top): every pixel of
    // its closed path, each once, and of the frame one pixel inside it.
    const auto withOutline = [&](int left, int top) {
        std::vector<uint32_t> expected = before;
        for (int y = top; y <= top + 32; ++y)
            for (int x = left; x <= left + 32; ++x) {
                if (x == left || x == left + 32 || y == top || y == top + 32)
                    expected[static_cast<size_t>(y * width + x)] ^= kXorPen;
                else if (x == left + 1 || x == left + 31 || y == top + 1 || y == top + 31)
                    expected[static_cast<size_t>(y * width + x)] ^= kInnerXorPen;
            }
        return expected;
    };

    PressMap(MapPoint(106, 106));
    EXPECT_TRUE(SamePicture(MapPixels(), before)) << "a press draws nothing";
    MoveMap(MapPoint(200, 150));
    EXPECT_TRUE(SamePicture(MapPixels(), withOutline(190, 140)));
    MoveMap(MapPoint(250, 201));
    EXPECT_TRUE(SamePicture(MapPixels(), withOutline(240, 191))) << "the previous outline is removed";
    MoveMap(MapPoint(106, 106));
    EXPECT_TRUE(SamePicture(MapPixels(), withOutline(96, 96)));
    EXPECT_EQ(entry.pixX, 96) << "the block itself stays until the release";

    ReleaseMap(MapPoint(300, 250));
    EXPECT_EQ(entry.pixX, 288);
    EXPECT_EQ(entry.pixY, 240);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, DropAtHalfScaleRepaintsTheWholeOldOutline) {
    // At 1:2 an odd position and width put the outline's far edge one pixel beyond
    // scaled(x) + scaled(w).
    CTimEntry& entry = AddTim15(101, 51, 33, 33);
    SetZoom(0);
    DragMap(MapPoint(101, 51), MapPoint(301, 201));
    EXPECT_EQ(entry.pixX, 288);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

// Undo and redo repaint the old and the new place of a dropped block, which the drop's own
// hint leaves to the drop, and the list shows the place again.
TEST_F(KorvexViewTest, UndoAndRedoOfADropRepaintBothPlaces) {
    AddTim15(40, 40, 32, 24);
    CTimEntry& entry = AddTim15(96, 96, 32, 32);
    SetZoom(1);
    DragMap(MapPoint(100, 100), MapPoint(300, 250));
    ASSERT_EQ(entry.pixX, 296);
    ASSERT_EQ(m_doc.History().UndoName(), "Move e1.tim");
    const std::vector<uint32_t> dropped = MapPixels();

    m_doc.OnEditUndo();
    EXPECT_EQ(entry.pixX, 96);
    EXPECT_EQ(entry.pixY, 96);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
    EXPECT_EQ(m_list->topLevelItem(1)->text(1), "96");
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&entry})) << "the selection stays";

    m_doc.OnEditRedo();
    EXPECT_EQ(entry.pixX, 296);
    EXPECT_TRUE(SamePicture(MapPixels(), dropped));
    EXPECT_EQ(m_list->topLevelItem(1)->text(1), "296");

    // A drop where the block already is moves nothing and is no step.
    DragMap(MapPoint(300, 250), MapPoint(300, 250));
    EXPECT_EQ(m_doc.History().StepCount(), 1u);
}

TEST_F(KorvexViewTest, HitTestPrefersSelectionThenProjectOrderThenPixels) {
    CTimEntry& first = AddTim15(100, 100, 32, 32);
    CTimEntry& second = AddTim15(110, 110, 32, 32);
    CTimEntry& indexed = AddTim4(400, 100, 16, 16, 404, 104);
    SetZoom(1);

    // Where two unselected entries overlap, the first in project order wins although the
    // second is painted on top.
    PressMap(MapPoint(115, 115));
    ReleaseMap(MapPoint(115, 115));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&first}));

    // A selected entry is tested before all others.
    PressMap(MapPoint(140, 140));
    ReleaseMap(MapPoint(140, 140));
    ASSERT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&second}));
    ASSERT_EQ(second.pixX, 104);
    DragMap(MapPoint(115, 115), MapPoint(215, 115));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&second}));
    EXPECT_EQ(second.pixX, 200);
    EXPECT_EQ(first.pixX, 96) << "only the earlier click in place moved it";

    // An entry's pixel block is tested before its own CLUT.
    DragMap(MapPoint(406, 104), MapPoint(506, 104));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&indexed}));
    EXPECT_EQ(indexed.pixX, 496);
    EXPECT_EQ(indexed.clutX, 404);
}

TEST_F(KorvexViewTest, PressSelectsInDocumentListAndPicture) {
    // On the 1:1 grid, so that a click in place moves nothing.
    CTimEntry& first = AddTim15(96, 100, 32, 32);
    CTimEntry& second = AddTim15(304, 100, 32, 32);
    SetZoom(1);
    EXPECT_EQ(m_map->Picture()->Pixel(304, 116), kUnselectedOutline);

    PressMap(MapPoint(310, 110));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&second})) << "selected at the press";
    EXPECT_EQ(second.selected, 1);
    EXPECT_EQ(first.selected, 0);
    EXPECT_TRUE(m_list->topLevelItem(1)->isSelected());
    EXPECT_FALSE(m_list->topLevelItem(0)->isSelected());
    EXPECT_EQ(m_map->Picture()->Pixel(304, 116), kSelectedOutline);
    ReleaseMap(MapPoint(310, 110));

    PressMap(MapPoint(110, 110));
    ReleaseMap(MapPoint(110, 110));
    EXPECT_EQ(m_doc.Selection(), (std::list<const CTimEntry*>{&first}));
    EXPECT_EQ(second.selected, 0);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    EXPECT_FALSE(m_list->topLevelItem(1)->isSelected());
    EXPECT_EQ(m_map->Picture()->Pixel(304, 116), kUnselectedOutline);
    EXPECT_EQ(m_map->Picture()->Pixel(96, 116), kSelectedOutline);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, PressOnEmptyVramDeselectsAndDragsNothing) {
    CTimEntry& entry = AddTim15(100, 100, 32, 32);
    SetZoom(1);
    PressMap(MapPoint(110, 110));
    ReleaseMap(MapPoint(110, 110));
    ASSERT_EQ(m_doc.Selection().size(), 1u);
    m_doc.SetModifiedFlag(false);

    DragMap(MapPoint(600, 300), MapPoint(650, 350));

    EXPECT_TRUE(m_doc.Selection().empty());
    EXPECT_EQ(entry.selected, 0);
    EXPECT_TRUE(m_list->selectedItems().isEmpty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(entry.pixX, 96);
    EXPECT_EQ(m_map->Picture()->Pixel(96, 110), kUnselectedOutline);
}

TEST_F(KorvexViewTest, PressesAndDropsSendTheirHints) {
    AddTim15(96, 96, 32, 32);
    SetZoom(1);
    CHintRecorder recorder;
    m_doc.AddView(&recorder);
    const auto hintsOf = [&](const auto& action) {
        recorder.hints.clear();
        action();
        return recorder.hints;
    };
    using Hints = std::vector<long>;

    // A press on an unselected entry: the emptied selection, then the new one, before the drag.
    EXPECT_EQ(hintsOf([&] { PressMap(MapPoint(100, 100)); }), (Hints{HINT_REFRESH, HINT_REFRESH}));
    // Released where it was pressed, the block stays: nothing changed, nothing to tell.
    EXPECT_EQ(hintsOf([&] { ReleaseMap(MapPoint(100, 100)); }), Hints{});
    // On the selected entry a press changes nothing, nor do the moves.
    EXPECT_EQ(hintsOf([&] { PressMap(MapPoint(100, 100)); }), Hints{});
    EXPECT_EQ(hintsOf([&] { MoveMap(MapPoint(200, 100)); }), Hints{});
    EXPECT_EQ(hintsOf([&] { ReleaseMap(MapPoint(200, 100)); }), Hints{HINT_MOVED});
    // On empty VRAM: the selection emptied, told once; no drop follows.
    EXPECT_EQ(hintsOf([&] { PressMap(MapPoint(600, 300)); }), Hints{HINT_REFRESH});
    EXPECT_EQ(hintsOf([&] { ReleaseMap(MapPoint(600, 300)); }), Hints{});
    // The zoom is the map's own affair.
    EXPECT_EQ(hintsOf([&] { m_map->OnZoom4(); }), Hints{});
}

TEST_F(KorvexViewTest, ZoomSetsScrollRangeChecksAndRepaints) {
    std::map<unsigned, bool> checks;
    QObject::connect(m_map, &CKorvexView::zoomCheckChanged,
                     [&](unsigned id, bool checked) { checks[id] = checked; });
    AddTim15(100, 100, 32, 32);
    m_doc.SendInitialUpdate();
    EXPECT_EQ(m_map->ZoomIndex(), 0);
    EXPECT_EQ(checks, (std::map<unsigned, bool>{{ID_VIEW_ZOOM_HALF, true},
                                                {ID_VIEW_ZOOM_1, false},
                                                {ID_VIEW_ZOOM_2, false},
                                                {ID_VIEW_ZOOM_4, false}}));
    const auto total = [this] {
        const QScrollBar* h = m_map->horizontalScrollBar();
        const QScrollBar* v = m_map->verticalScrollBar();
        return QSize(h->maximum() + h->pageStep(), v->maximum() + v->pageStep());
    };
    // 512 x 256 fits the pane: nothing to scroll.
    EXPECT_EQ(m_map->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(m_map->verticalScrollBar()->maximum(), 0);

    m_map->OnZoom4();
    EXPECT_EQ(checks[ID_VIEW_ZOOM_4], true);
    EXPECT_EQ(checks[ID_VIEW_ZOOM_HALF], false);
    EXPECT_EQ(total(), QSize(4096, 2048));
    EXPECT_EQ(m_map->Picture()->Width(), 4096);
    EXPECT_EQ(m_map->Picture()->Height(), 2048);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
    EXPECT_EQ(m_list->topLevelItemCount(), 1);

    // The document forwards the zoom commands while the list is active.
    m_doc.OnViewZoom(ID_VIEW_ZOOM_1);
    EXPECT_EQ(m_map->ZoomIndex(), 1);
    EXPECT_EQ(checks[ID_VIEW_ZOOM_1], true);
    EXPECT_EQ(checks[ID_VIEW_ZOOM_4], false);
    EXPECT_EQ(total().width(), 1024);
}

TEST_F(KorvexViewTest, ArrowKeysGoToTheDocumentAndNeverScroll) {
    CTimEntry& entry = AddTim15(304, 150, 16, 16);
    SetZoom(3);
    ScrollTo(1000, 500);
    const CPoint scroll = m_map->GetScrollPosition();
    PressMap(MapPoint(304, 150));
    ReleaseMap(MapPoint(304, 150));
    ASSERT_EQ(m_doc.Selection().size(), 1u);
    m_map->setFocus();
    ASSERT_TRUE(m_map->hasFocus());

    QTest::keyClick(m_map, Qt::Key_Right);
    EXPECT_EQ(entry.pixX, 312);
    QTest::keyClick(m_map, Qt::Key_Down);
    EXPECT_EQ(entry.pixY, 151);
    QTest::keyClick(m_map, Qt::Key_Left);
    QTest::keyClick(m_map, Qt::Key_Left);
    EXPECT_EQ(entry.pixX, 296);
    QTest::keyClick(m_map, Qt::Key_Up);
    EXPECT_EQ(entry.pixY, 150);
    EXPECT_EQ(m_map->GetScrollPosition(), scroll);

    // Without a selection too the keys leave the map where it is.
    m_doc.ClearSelection();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
        QTest::keyClick(m_map, key);
    EXPECT_EQ(m_map->GetScrollPosition(), scroll);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, DeleteKeyOnTheMapRemovesTheSelectedEntry) {
    AddTim15(100, 100, 32, 32);
    SetZoom(1);
    PressMap(MapPoint(110, 110));
    ReleaseMap(MapPoint(110, 110));
    m_map->setFocus();
    QTest::keyClick(m_map, Qt::Key_Delete);
    EXPECT_TRUE(m_doc.Entries().empty());
    EXPECT_EQ(m_list->topLevelItemCount(), 0);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}

TEST_F(KorvexViewTest, TabSwitchesBetweenTheViewsInsteadOfTheFocusChain) {
    m_map->setFocus();
    ASSERT_TRUE(m_map->HasFocus());
    QTest::keyClick(m_map, Qt::Key_Tab);
    EXPECT_TRUE(m_list->HasFocus());
    QTest::keyClick(m_list, Qt::Key_Tab);
    EXPECT_TRUE(m_map->HasFocus());
    QTest::keyClick(m_map, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(m_list->HasFocus());
}

// The hints alone, as a view takes them when no notice says what changed.
TEST_F(KorvexViewTest, HintsRefreshOverThePictureRebuildAllMovedNothing) {
    CTimEntry& first = AddTim15(96, 96, 32, 32);
    CTimEntry& second = AddTim15(304, 96, 32, 32);
    SetZoom(1);
    const std::vector<uint32_t> both = MapPixels();
    const uint32_t secondInside = m_map->Picture()->Pixel(310, 100);
    // The yellow region just above the second entry.
    const uint32_t background = m_map->Picture()->Pixel(310, 90);
    ASSERT_NE(secondInside, background);

    // Behind the views' backs, so that only what each hint repaints can change.
    second.pixX = 600;
    second.pixY = 300;
    first.pixX = 160;
    m_map->OnUpdate(nullptr, HINT_MOVED, nullptr);
    EXPECT_TRUE(SamePicture(MapPixels(), both)) << "the drag has invalidated what changed";

    m_map->OnUpdate(nullptr, HINT_REFRESH, nullptr);
    EXPECT_EQ(m_map->Picture()->Pixel(310, 100), secondInside) << "nothing is erased";
    EXPECT_EQ(m_map->Picture()->Pixel(160, 116), kUnselectedOutline);

    m_map->OnUpdate(nullptr, HINT_REBUILD, nullptr);
    EXPECT_EQ(m_map->Picture()->Pixel(310, 100), background);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
    m_doc.UpdateAllViews(m_map, HINT_REBUILD);
}

TEST_F(KorvexViewTest, PaneShowsTheScrolledPartOfThePicture) {
    AddTim15(304, 150, 64, 64);
    SetZoom(3);
    ScrollTo(1000, 500);
    const QImage shown = MapArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CRgbBitmap& picture = *m_map->Picture();
    ASSERT_GT(shown.width(), 100);
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 5)
            ASSERT_EQ(shown.pixel(x, y), picture.Pixel(x + 1000, y + 500)) << x << ", " << y;

    // At 1:2 the pane is wider and higher than VRAM: its own background shows beyond.
    SetZoom(0);
    const QImage small = MapArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(small.pixel(100, 100), m_map->Picture()->Pixel(100, 100));
    EXPECT_EQ(small.pixel(600, 100), m_map->palette().window().color().rgb());
    EXPECT_EQ(small.pixel(100, 400), m_map->palette().window().color().rgb());
}

// In a project of 20,000 entries a change of the selection repaints the blocks of the entries
// selected before and after it, not the project; what the map then shows is what a whole
// repaint would.
TEST_F(KorvexViewTest, ASelectionChangeRepaintsOnlyTheBlocksOfTheEntriesItConcerns) {
    constexpr int kEntries = 20000;
    constexpr int kColumns = 256; // one word wide, three apart; four rows high, two apart
    for (int i = 0; i < kEntries; ++i) {
        CTimEntry entry;
        entry.depth = DEPTH_15BIT;
        entry.timFlag = TimFlagOf(DEPTH_15BIT);
        entry.pixX = static_cast<uint16_t>(i % kColumns * 4);
        entry.pixY = static_cast<uint16_t>(i / kColumns * 6);
        entry.pixW = 1;
        entry.pixH = 4;
        m_doc.AppendEntry(entry);
    }
    m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
    SetZoom(1);
    const CTimEntry& first = *std::next(m_doc.Entries().begin(), 100);
    const CTimEntry& second = *std::next(m_doc.Entries().begin(), 19000);
    m_doc.SelectOnMap(&first);
    m_map->Picture();

    const uint64_t before = BlocksPainted();
    m_doc.SelectOnMap(&second);
    m_map->Picture();
    EXPECT_EQ(BlocksPainted() - before, 2u) << "the one deselected and the one selected";
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}
