// The list and the map of a large project in one window, as the frame lays them out (Qt's
// offscreen platform): a click on the map at 1:1, and opening the project up to its first
// paint. The baseline is a memset of the map pane's pixels for the click and a memcpy of the
// entries' blocks for the open.

#include "BenchImages.h"
#include "BenchSupport.h"
#include "KorvexDoc.h"
#include "KorvexView.h"
#include "MapPainter.h"
#include "MessageBox.h"
#include "NameListView.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr int kWidth = 800;
constexpr int kListHeight = 160;
constexpr int kMapHeight = 640;

class CQuietMessages final : public IMessageBox {
public:
    int Show(unsigned, const std::string&, MsgIcon, MsgButtons buttons, const CFileFailure*) override {
        return buttons == MsgButtons::Ok ? IDOK : IDNO;
    }
};

// The two panes on one document.
struct CPanes {
    CPanes() {
        CNameListView::s_columnsCreated = 0;
        window.resize(kWidth, kListHeight + kMapHeight);
        list = new CNameListView(&window);
        list->setGeometry(0, 0, kWidth, kListHeight);
        map = new CKorvexView(&window);
        map->setGeometry(0, kListHeight, kWidth, kMapHeight);
        doc.AddView(list);
        doc.AddView(map);
        window.show();
        doc.SendInitialUpdate();
        QCoreApplication::processEvents();
    }
    ~CPanes() {
        doc.RemoveView(list);
        doc.RemoveView(map);
    }
    CQuietMessages quiet;
    CScopedMessageBox scoped{quiet};
    CKorvexDoc doc;
    QWidget window;
    CNameListView* list = nullptr;
    CKorvexView* map = nullptr;
};

size_t ProjectBytes(const CKorvexDoc& doc) {
    size_t bytes = 0;
    for (const CTimEntry& entry : doc.Entries())
        bytes += LoadedBytes(entry);
    return bytes;
}

void BM_MapClick(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string& project = TinyProjectFile(count);
    CPanes panes;
    if (!panes.doc.OnOpenDocument(project) || panes.doc.Entries().size() != count) {
        state.SkipWithError("the project does not open");
        return;
    }
    panes.doc.SendInitialUpdate();
    panes.map->OnZoom1();
    QCoreApplication::processEvents();
    const uint64_t computationsBefore = panes.doc.Overlaps().Computations();
    // Two images on the snapping grid (X a multiple of 8), clicked in turn: every click
    // changes the selection, and the drop leaves the image where it was.
    const QPoint images[] = {QPoint(16, 1), QPoint(32, 1)};
    int next = 0;
    RunAgainstBaseline(state, EBaseline::Memset, size_t{4} * kWidth * kMapHeight, [&] {
        const QPoint at = images[next ^= 1];
        QTest::mousePress(panes.map->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(panes.map->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    });
    state.counters["computations"] =
        static_cast<double>(panes.doc.Overlaps().Computations() - computationsBefore);
    SetTargetMicroseconds(state, 16'000);
}

void BM_OpenToFirstPaint(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string& project = TinyProjectFile(count);
    CPanes panes;
    size_t bytes = 0;
    RunAgainstBaseline(state, EBaseline::Memcpy, 0, [&] {
        // As the frame's Open does: read, then the views' initial update; the paint follows.
        panes.doc.OnOpenDocument(project);
        panes.doc.SendInitialUpdate();
        QCoreApplication::processEvents();
    });
    bytes = ProjectBytes(panes.doc);
    state.counters["baseline_us"] = BaselineNanoseconds(EBaseline::Memcpy, bytes) / 1000.0;
    state.counters["x_baseline"] = state.counters["best_us"].value / state.counters["baseline_us"].value;
    state.counters["entries"] = static_cast<double>(panes.doc.Entries().size());
    SetTargetMicroseconds(state, 1'000'000);
}

} // namespace

BENCHMARK(BM_MapClick)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPaint)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
