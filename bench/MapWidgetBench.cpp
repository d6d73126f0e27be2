// One mouse-move step of a drag in the map widget itself, as the user meets it: the widget's
// handling of the move and the paint that brings the result to the screen (on Qt's offscreen
// platform), at each zoom with 0 and 200 other entries in the project.

#include "BenchImages.h"
#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "KorvexDoc.h"
#include "KorvexView.h"
#include "MapPainter.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 640;
// The dragged image: 64 x 64 pixels (15-bit) near the top-left corner, in view at every zoom.
constexpr int kDraggedX = 16;
constexpr int kDraggedY = 16;
constexpr int kDraggedSize = 64;

void BM_MapWidgetDragStep(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    CKorvexDoc doc;
    for (const std::string& path : SmallImageFiles(static_cast<size_t>(state.range(1)))) {
        CTimEntry loaded;
        loaded.path = path;
        if (loaded.LoadFromFile())
            doc.AppendEntry(loaded);
    }
    CTimRecipe dragged;
    dragged.flag = 2;
    dragged.pixX = kDraggedX;
    dragged.pixY = kDraggedY;
    dragged.pixW = kDraggedSize;
    dragged.pixH = kDraggedSize;
    dragged.pixels.assign(size_t{kDraggedSize} * kDraggedSize * 2, 0x55);
    CTimEntry loaded;
    loaded.path = CBenchFolder::Get().File("dragged.tim");
    WriteFileBytes(loaded.path, MakeTim(dragged));
    if (!loaded.LoadFromFile()) {
        state.SkipWithError("the dragged image does not load");
        return;
    }
    doc.AppendEntry(loaded);

    QWidget window;
    window.resize(kViewWidth, kViewHeight);
    auto* map = new CKorvexView(&window);
    map->setGeometry(0, 0, kViewWidth, kViewHeight);
    doc.AddView(map);
    window.show();
    doc.SendInitialUpdate();
    void (CKorvexView::*const zooms[])() = {&CKorvexView::OnZoomHalf, &CKorvexView::OnZoom1,
                                            &CKorvexView::OnZoom2, &CKorvexView::OnZoom4};
    (map->*zooms[zoomIndex])();
    QCoreApplication::processEvents();

    // Grab the middle of the image and take the first step, which only draws an outline.
    const int middle = Scaled(kDraggedX + kDraggedSize / 2, zoomIndex);
    QPoint at(middle, Scaled(kDraggedY + kDraggedSize / 2, zoomIndex));
    QTest::mousePress(map->viewport(), Qt::LeftButton, {}, at);
    at.rx() += 1;
    QTest::mouseMove(map->viewport(), at);
    QCoreApplication::processEvents();

    const int side = Scaled(kDraggedSize, zoomIndex);
    const size_t outlinePixels = 4 * static_cast<size_t>(side);
    RunAgainstBaseline(state, EBaseline::Memset, 2 * 4 * outlinePixels, [&] {
        at.rx() = at.x() == middle + 1 ? middle + 2 : middle + 1;
        QTest::mouseMove(map->viewport(), at);
        QCoreApplication::processEvents();
    });
    QTest::mouseRelease(map->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    doc.RemoveView(map);
    state.counters["outline_px"] = static_cast<double>(outlinePixels);
    state.counters["view_px"] = kViewWidth * kViewHeight;
}

} // namespace

BENCHMARK(BM_MapWidgetDragStep)
    ->ArgNames({"zoom", "entries"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
