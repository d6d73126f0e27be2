// What a drag step brings to the screen: the map repaints the outlines that changed, every
// pixel of them, and nothing of the view between them.

#include "ViewsFixture.h"

#include <QPaintEvent>

namespace {

// Collects the regions of the viewport's paint events.
class CPaintRecorder : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class MapDragPaintTest : public ViewsTest {};

// The drag frame of a block whose left-top map pixel is `at`, `side` pixels wide: the outline
// and the one inside it.
QRegion Frame(QPoint at, int side) {
    QRegion frame(at.x(), at.y(), side + 1, side + 1);
    return frame - QRegion(at.x() + 2, at.y() + 2, side - 3, side - 3);
}

} // namespace

TEST_F(MapDragPaintTest, StepRepaintsTheOldAndNewOutlinesOnly) {
    m_map->OnZoom2(); // 2 pixels per VRAM unit
    CTimEntry& entry = AddTim15(32, 32, 64, 64);
    QCoreApplication::processEvents();
    const QPoint grab = MapPoint(64, 64); // the middle of the block
    PressMap(grab);
    MoveMap(grab + QPoint(10, 0));
    QCoreApplication::processEvents();

    CPaintRecorder recorder;
    MapArea()->installEventFilter(&recorder);
    MoveMap(grab + QPoint(30, 20));
    QCoreApplication::processEvents();
    MapArea()->removeEventFilter(&recorder);

    const int side = Scale(64);
    const QPoint corner = MapPoint(32, 32);
    const QRegion outlines = Frame(corner + QPoint(10, 0), side) + Frame(corner + QPoint(30, 20), side);
    EXPECT_TRUE((outlines - recorder.painted).isEmpty()) << "every pixel of both outlines is repainted";
    EXPECT_TRUE((recorder.painted - outlines).isEmpty()) << "and nothing else";

    ReleaseMap(grab + QPoint(30, 20));
    EXPECT_NE(entry.pixX, 32);
    EXPECT_TRUE(SamePicture(MapPixels(), FreshPicture()));
}
