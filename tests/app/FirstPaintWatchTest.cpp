#include "FirstPaintWatch.h"
#include "AppTestSupport.h"
#include "ImageFixtures.h"
#include "ProcessRunner.h"
#include "ProjectBytes.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Counts its paints in paintEvent itself, so a count above zero means a paint has finished.
class CPaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class FirstPaintWatchTest : public ::testing::Test {
protected:
    // Runs the event loop until `call` says so (0) or for `patience` (1).
    int RunUntilCalledOr(std::chrono::milliseconds patience) {
        QTimer::singleShot(patience, &m_loop, [this] { m_loop.exit(1); });
        return m_loop.exec();
    }

    CArguments m_arguments;
    QApplication m_app{m_arguments.Count(), m_arguments.Values()};
    QEventLoop m_loop;
};

TEST_F(FirstPaintWatchTest, CallsOnceAfterEveryWidgetHasPainted) {
    QTreeWidget list; // a scroll area: its viewport paints what it shows
    list.setColumnCount(1);
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"a.tim"}));
    CPaintCounter map;
    int calls = 0;
    int mapPaintsAtCall = -1;
    CFirstPaintWatch watch({&list, &map}, [&] {
        ++calls;
        mapPaintsAtCall = map.paints;
        m_loop.exit(0);
    });

    list.show();
    EXPECT_EQ(RunUntilCalledOr(std::chrono::milliseconds(200)), 1) << "called before the map painted";
    EXPECT_EQ(calls, 0);

    map.show();
    ASSERT_EQ(RunUntilCalledOr(std::chrono::seconds(10)), 0) << "not called after both painted";
    EXPECT_EQ(calls, 1);
    EXPECT_GT(mapPaintsAtCall, 0) << "called inside the paint, before it was done";

    list.viewport()->update();
    map.update();
    RunUntilCalledOr(std::chrono::milliseconds(100));
    EXPECT_GT(map.paints, mapPaintsAtCall);
    EXPECT_EQ(calls, 1);
}

// The real program, as a benchmark starts it: with the variable it ends by itself, with code 0,
// both untitled and with a project.
TEST(KorvexFirstPaintExit, ProgramEndsWithCodeZeroAfterItsFirstPaint) {
    CTempDir folder;
    std::vector<std::string> images;
    for (uint16_t i = 0; i < 3; ++i) {
        images.push_back(folder.File("image" + std::to_string(i) + ".tim"));
        WriteFileBytes(images.back(), MakeTim(Tim4At(static_cast<uint16_t>(64 * i), 0)));
    }
    const std::string project = folder.File("three.kpj");
    WriteFileBytes(project, ProjectBytes(images));

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{project}}) {
        const CProcessResult run =
            RunProgram(KORVEX_GUI_PATH, args,
                       {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + folder.File("config"),
                        "KORVEX_EXIT_AFTER_FIRST_PAINT=1"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

} // namespace
