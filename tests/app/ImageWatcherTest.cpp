#include "ImageWatcher.h"
#include "AppTestSupport.h"
#include "DocFixtures.h"
#include "NameListView.h"
#include "ResourceIds.h"
#include "WaitWithin.h"

#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Long enough for the settle time and the toolkit's notice on a busy machine.
constexpr int kWaitMs = 3000;

// The project's entry files, watched by the program's watcher with the list showing them.
class ImageWatcherTest : public ::testing::Test {
protected:
    ImageWatcherTest() {
        CNameListView::s_columnsCreated = 0;
        m_doc.AddView(&m_list);
    }

    // Opens a project of `paths` as the framework does.
    void Open(const std::vector<std::string>& paths) {
        const std::string project = m_dir.File("p.kpj");
        WriteFileBytes(project, ProjectBytes(paths));
        ASSERT_TRUE(m_doc.OnOpenDocument(project));
        m_doc.SetPathName(project);
        m_doc.SendInitialUpdate();
        ASSERT_EQ(m_doc.Entries().size(), paths.size());
    }
    // An editor that writes the file itself.
    static void WriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
        WriteFileBytes(path, bytes);
    }
    // An editor that writes a new file and renames it over the old one.
    static void ReplaceByRename(const std::string& path, const std::vector<uint8_t>& bytes) {
        WriteFileBytes(path + ".new", bytes);
        std::filesystem::rename(path + ".new", path);
    }
    // The row shows `icon`, with or without the not-written mark beside it.
    bool RowIcon(int row, int icon) const {
        const qint64 shown = m_list.topLevelItem(row)->icon(0).cacheKey();
        return shown == m_list.Icon(icon).cacheKey() || shown == m_list.Icon(icon, true).cacheKey();
    }
    // Lets every notice the toolkit has for the watcher arrive and settle.
    static void Settle() { QTest::qWait(static_cast<int>(CImageWatcher::kSettleTime.count()) * 2 + 200); }

    CTempSettings m_settings;
    CArguments m_arguments;
    QApplication m_app{m_arguments.Count(), m_arguments.Values()};
    CTempDir m_dir;
    CRecordingMessageBox m_messages;
    CKorvexDoc m_doc;
    CNameListView m_list;
    CImageWatcher m_watcher{m_doc};
};

// Replaced by rename and rewritten in place, twice each: every save is seen (a write in place
// after a rename too, which only the file's own watch reports), and each is one step.
TEST_F(ImageWatcherTest, EverySaveOfAnEditorReloadsTheEntry) {
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(0, 0));
    Open({a});
    const CTimEntry& entry = m_doc.Entries().front();

    const struct {
        void (*write)(const std::string&, const std::vector<uint8_t>&);
        uint16_t x;
    } saves[] = {{ReplaceByRename, 64}, {WriteInPlace, 128}, {ReplaceByRename, 192}, {WriteInPlace, 256}};
    size_t steps = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.x);
        save.write(a, MakeTim(Tim4At(save.x, 0)));
        ASSERT_WITHIN(kWaitMs, entry.pixX == save.x);
        EXPECT_EQ(m_doc.History().StepCount(), ++steps);
        EXPECT_EQ(m_doc.History().UndoName(), "Reload a.tim");
        EXPECT_EQ(m_list.topLevelItem(0)->text(1), QString::number(save.x));
    }
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.OnEditUndo();
    EXPECT_EQ(entry.pixX, 192);
    EXPECT_TRUE(m_messages.ids.empty());
}

TEST_F(ImageWatcherTest, BurstOfWritesReloadsOnce) {
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(0, 0));
    Open({a});
    for (uint16_t x = 16; x <= 80; x += 16) {
        WriteInPlace(a, MakeTim(Tim4At(x, 0)));
        QTest::qWait(30);
    }
    ASSERT_WITHIN(kWaitMs, m_doc.Entries().front().pixX == 80);
    Settle();
    EXPECT_EQ(m_doc.History().StepCount(), 1u);
}

// A BMP holds no VRAM places: its new pixels arrive at the layout's places.
TEST_F(ImageWatcherTest, ReloadedBmpKeepsItsPlacesInTheLayout) {
    const std::string bmp = WriteBmpFile(m_dir, "a.bmp");
    Open({bmp});
    CTimEntry& entry = Arranged(m_doc.Entries().front());
    entry.pixX = 512;
    entry.clutY = 500;
    CBmpRecipe wider;
    wider.width = 16;
    ReplaceByRename(bmp, MakeBmp(wider));
    ASSERT_WITHIN(kWaitMs, entry.pixW == 4);
    EXPECT_EQ(entry.pixX, 512);
    EXPECT_EQ(entry.clutY, 500);
}

TEST_F(ImageWatcherTest, ReloadKeepsTheShownClutRowWhileTheFileHasIt) {
    CTimRecipe rows = Tim4At(0, 0);
    rows.clutH = 3;
    rows.clutBnum = 12 + 3 * 32;
    rows.clut.assign(48, 0);
    rows.clut[2 * 16] = 0x001F; // row 2, index 0: red
    const std::string a = WriteTimFile(m_dir, "a.tim", rows);
    Open({a});
    CTimEntry& entry = Arranged(m_doc.Entries().front());
    entry.ShowClutRow(2);
    rows.pixX = 64;
    WriteInPlace(a, MakeTim(rows));
    ASSERT_WITHIN(kWaitMs, entry.pixX == 64);
    EXPECT_EQ(entry.clutRow, 2);
    EXPECT_EQ(entry.pPalette[0].rgbRed, 248) << "the palette is row 2's";

    rows.clutH = 1;
    rows.clutBnum = 12 + 32;
    rows.clut.resize(16);
    rows.pixX = 128;
    WriteInPlace(a, MakeTim(rows));
    ASSERT_WITHIN(kWaitMs, entry.pixX == 128);
    EXPECT_EQ(entry.clutRow, 0) << "the new file has one row";
}

// Gone, back, then replaced by something that does not load: the entry keeps its image while
// its file is missing or broken, the list says so, and no step or message comes of it.
TEST_F(ImageWatcherTest, MissingAndBrokenFilesLeaveTheEntryAndAreMarked) {
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(32, 0));
    const std::string b = WriteTimFile(m_dir, "b.tim", Tim4At(512, 0, 16, 480));
    Open({a, b});
    const CTimEntry& entry = m_doc.Entries().front();
    const std::vector<uint8_t> original = ReadFileBytes(a);
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_NO_OVERLAP));

    std::filesystem::remove(a);
    ASSERT_WITHIN(kWaitMs, RowIcon(0, CNameListView::ICON_MISSING));
    EXPECT_EQ(m_doc.MissingFiles(), (std::map<std::string, std::string>{{a, "File not found"}}));
    EXPECT_EQ(m_list.topLevelItem(0)->toolTip(0), "File not found");
    EXPECT_EQ(entry.pixX, 32);
    EXPECT_TRUE(RowIcon(1, CNameListView::ICON_NO_OVERLAP));

    WriteFileBytes(a, MakeTim(Tim4At(64, 0)));
    ASSERT_WITHIN(kWaitMs, entry.pixX == 64);
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_NO_OVERLAP));
    EXPECT_TRUE(m_doc.MissingFiles().empty());
    const size_t steps = m_doc.History().StepCount();

    ReplaceByRename(a, {'n', 'o', 't', ' ', 'a', ' ', 'T', 'I', 'M'});
    ASSERT_WITHIN(kWaitMs, RowIcon(0, CNameListView::ICON_MISSING));
    const QString brokenTip = m_list.topLevelItem(0)->toolTip(0);
    EXPECT_FALSE(brokenTip.isEmpty());
    EXPECT_NE(brokenTip, "File not found") << "the reader's own reason";
    EXPECT_EQ(brokenTip.toStdString(), m_doc.MissingFiles().at(a));
    EXPECT_EQ(entry.pixX, 64);
    EXPECT_EQ(m_doc.History().StepCount(), steps);

    ReplaceByRename(a, original);
    ASSERT_WITHIN(kWaitMs, entry.pixX == 32);
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_NO_OVERLAP));
    EXPECT_TRUE(m_list.topLevelItem(0)->toolTip(0).isEmpty());
    EXPECT_TRUE(m_messages.ids.empty());
}

// Export All rewrites a TIM entry's own file, and Save writes a BMP entry's TIM: neither is an
// editor's change.
TEST_F(ImageWatcherTest, TheProgramsOwnWritesAreNotReloaded) {
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(0, 0));
    const std::string bmp = WriteBmpFile(m_dir, "b.bmp");
    Open({a, bmp});
    Arranged(m_doc.Entries().front()).pixX = 256;
    EXPECT_EQ(m_doc.ExportAllAsTim(), 2);
    m_messages.answers = {IDYES};
    ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.File("p.kpj")));
    EXPECT_EQ(m_doc.Entries().back().path, m_dir.File("b.tim"));
    Settle();
    EXPECT_EQ(m_doc.History().StepCount(), 0u);
    EXPECT_FALSE(m_doc.IsModified());

    // The converted file is watched from now on.
    WriteInPlace(m_dir.File("b.tim"), MakeTim(Tim4At(640, 0)));
    ASSERT_WITHIN(kWaitMs, m_doc.Entries().back().pixX == 640);
}

// A folder where the file was is no image: the entry stays and is marked until a file is back.
TEST_F(ImageWatcherTest, AFileTurnedIntoAFolderIsMarkedUntilAnImageIsBack) {
    const std::string a = WriteTimFile(m_dir, "a.tim", Tim4At(32, 0));
    Open({a});
    const CTimEntry& entry = m_doc.Entries().front();
    std::filesystem::remove(a);
    std::filesystem::create_directory(a);
    ASSERT_WITHIN(kWaitMs, m_doc.MissingFiles().count(a));
    EXPECT_TRUE(RowIcon(0, CNameListView::ICON_MISSING));
    EXPECT_EQ(entry.pixX, 32);

    std::filesystem::remove(a);
    WriteFileBytes(a, MakeTim(Tim4At(64, 0)));
    ASSERT_WITHIN(kWaitMs, entry.pixX == 64);
    EXPECT_TRUE(m_doc.MissingFiles().empty());
    EXPECT_EQ(m_doc.History().StepCount(), 1u);
    EXPECT_TRUE(m_messages.ids.empty());
}

// A folder of images taken away and put back while the program runs (another branch checked
// out and back) is watched again from the next change to the project.
TEST_F(ImageWatcherTest, AFolderPutBackIsWatchedAgain) {
    std::filesystem::create_directory(m_dir.Path() / "art");
    const std::string a = WriteTimFile(m_dir, "art/a.tim", Tim4At(32, 0));
    Open({a});
    const CTimEntry& entry = m_doc.Entries().front();
    std::filesystem::remove_all(m_dir.Path() / "art");
    ASSERT_WITHIN(kWaitMs, m_doc.MissingFiles().count(a));

    std::filesystem::create_directory(m_dir.Path() / "art");
    WriteFileBytes(a, MakeTim(Tim4At(64, 0)));
    m_doc.SelectOnMap(&entry);
    ASSERT_WITHIN(kWaitMs, entry.pixX == 64);
    EXPECT_TRUE(m_doc.MissingFiles().empty());

    WriteInPlace(a, MakeTim(Tim4At(128, 0)));
    ASSERT_WITHIN(kWaitMs, entry.pixX == 128);
}

// The watch of 20,000 files in one folder sees the one an editor saves, and reloads that one
// alone.
TEST_F(ImageWatcherTest, OneSavedFileAmongTwentyThousandIsTheOneReloaded) {
    constexpr uint16_t kImages = 20000;
    std::vector<std::string> paths;
    paths.reserve(kImages);
    for (uint16_t i = 0; i < kImages; ++i) {
        CTimRecipe tiny = Tim4At(static_cast<uint16_t>(i % 1024), static_cast<uint16_t>(i / 1024 * 4));
        tiny.pixW = 1;
        tiny.pixH = 4;
        paths.push_back(WriteTimFile(m_dir, "t" + std::to_string(i) + ".tim", tiny));
    }
    Open(paths);
    constexpr uint16_t kSaved = 12345;
    const CTimEntry& saved = *std::next(m_doc.Entries().begin(), kSaved);
    ASSERT_EQ(saved.path, paths[kSaved]);

    CTimRecipe moved = Tim4At(1000, 500);
    moved.pixW = 1;
    moved.pixH = 4;
    WriteInPlace(paths[kSaved], MakeTim(moved));
    ASSERT_WITHIN(kWaitMs, saved.pixX == 1000);
    Settle();
    EXPECT_EQ(m_doc.History().StepCount(), 1u);
    EXPECT_EQ(m_doc.History().UndoName(), "Reload t12345.tim");
    EXPECT_TRUE(m_doc.MissingFiles().empty());
}

} // namespace
