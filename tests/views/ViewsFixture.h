/*
 * Puts the list and the map on one document in a real window and offers the steps the view tests
 * share: building small TIM files, adding them as entries, clicking, dragging and comparing map
 * pixels. An added file goes through the disk and the entry's own loader into the document, whose
 * rebuild hint then brings both views up to date. Scale and MapPoint turn VRAM units into pixels
 * with the map's zoom and scroll at the moment of the call, so their results do not outlast a
 * change of either.
 */
#pragma once

#include "ArrangedEntry.h"
#include "DeviceContext.h"
#include "KorvexDoc.h"
#include "KorvexView.h"
#include "MapPainter.h"
#include "NameListView.h"
#include "TestSupport.h"
#include "TimEntry.h"

#include <QApplication>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A 15-bit TIM of one colour word.
inline std::vector<uint8_t> Tim15(int x, int y, int w, int h, uint16_t colour = ColourWord(200, 40, 40)) {
    CByteWriter file;
    // The block length counts itself and the four 16-bit fields, 4 + 8 = 12 bytes, besides the
    // data: 40 by 30 words give 12 + 2400 = 2412.
    file.U32(kTimId).U32(2).U32(static_cast<uint32_t>(12 + w * h * 2));
    file.U16(static_cast<uint16_t>(x)).U16(static_cast<uint16_t>(y));
    file.U16(static_cast<uint16_t>(w)).U16(static_cast<uint16_t>(h));
    for (int i = 0; i < w * h; ++i)
        file.U16(colour);
    return file.bytes;
}

// A 4-bit (clutWidth 16) or 8-bit (clutWidth 256) TIM, every pixel index 1.
inline std::vector<uint8_t> TimIndexed(int clutWidth, int x, int y, int w, int h, int clutX, int clutY,
                                       int clutRows = 1) {
    CByteWriter file;
    // A width of 16 selects the 4-bit kind and anything else the 8-bit one. The colour table's
    // block has to come before the pixel block.
    file.U32(kTimId).U32(clutWidth == 16 ? 8 : 9);
    file.U32(static_cast<uint32_t>(12 + clutWidth * clutRows * 2));
    file.U16(static_cast<uint16_t>(clutX)).U16(static_cast<uint16_t>(clutY));
    file.U16(static_cast<uint16_t>(clutWidth)).U16(static_cast<uint16_t>(clutRows));
    // The cast wraps at 256, so in a table of 256 the colours repeat every 16 entries.
    for (int i = 0; i < clutWidth * clutRows; ++i)
        file.U16(ColourWord(static_cast<uint8_t>(i * 16), 100, 200));
    // w counts 16-bit words, not pixels: 16 words hold 64 pixels at 4 bits or 32 at 8 bits. Below,
    // 0x1111 is four pixels of index 1 and 0x0101 is two.
    file.U32(static_cast<uint32_t>(12 + w * h * 2));
    file.U16(static_cast<uint16_t>(x)).U16(static_cast<uint16_t>(y));
    file.U16(static_cast<uint16_t>(w)).U16(static_cast<uint16_t>(h));
    for (int i = 0; i < w * h; ++i)
        file.U16(clutWidth == 16 ? 0x1111 : 0x0101);
    return file.bytes;
}

// Row texts in failure messages as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A third view that records every hint it is sent.
class CHintRecorder final : public CView {
public:
    void OnUpdate(CView*, long lHint, const CUpdateNotice*) override { hints.push_back(lHint); }
    std::vector<long> hints;
};

// The two views on one document in one window, laid out as the frame does: the list on
// top, the map below.
class ViewsTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kListHeight = 160;
    static constexpr int kMapHeight = 640;

    void SetUp() override {
        // Every test builds its own list, so each one is the first.
        CNameListView::s_columnsCreated = 0;
        m_window = std::make_unique<QWidget>();
        m_window->resize(kWidth, kListHeight + kMapHeight);
        // The window owns both views as their parent, so these raw pointers are never deleted
        // here.
        m_list = new CNameListView(m_window.get());
        m_list->setGeometry(0, 0, kWidth, kListHeight);
        m_map = new CKorvexView(m_window.get());
        m_map->setGeometry(0, kListHeight, kWidth, kMapHeight);
        m_doc.AddView(m_list);
        m_doc.AddView(m_map);
        m_window->show();
        m_window->activateWindow();
        // Keyboard focus needs an active window. A failed assertion here makes googletest skip the
        // test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Comes after both AddView calls, because the map's first update uses its document without
        // a check.
        m_doc.SendInitialUpdate();
    }

    CTimEntry& AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = m_dir.File(name);
        WriteFileBytes(path, bytes);
        CTimEntry loaded;
        loaded.path = path;
        // EXPECT, because ASSERT cannot leave a function that returns a value; an entry that
        // failed to load is still appended.
        EXPECT_TRUE(loaded.LoadFromFile()) << path;
        m_doc.AppendEntry(loaded);
        m_doc.UpdateAllViews(nullptr, HINT_REBUILD);
        // Refers to the document's entry, not to the local one, which ends here.
        return Arranged(m_doc.Entries().back());
    }
    // Appended rather than "e" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that form.
    std::string NextName() const {
        // Counts the entries already there: the first file is e0.tim, and the number equals the
        // row as long as nothing has been deleted.
        return std::string("e").append(std::to_string(m_doc.Entries().size())).append(".tim");
    }
    CTimEntry& AddTim15(int x, int y, int w, int h) { return AddFile(NextName(), Tim15(x, y, w, h)); }
    CTimEntry& AddTim4(int x, int y, int w, int h, int clutX, int clutY) {
        return AddFile(NextName(), TimIndexed(16, x, y, w, h, clutX, clutY));
    }

    int Scale(int u) const { return Scaled(u, m_map->ZoomIndex()); }
    // The client point of the map's viewport that shows VRAM (x, y).
    QPoint MapPoint(int x, int y) const {
        const CPoint scroll = m_map->GetScrollPosition();
        return QPoint(Scale(x) - scroll.x, Scale(y) - scroll.y);
    }
    QWidget* MapArea() const { return m_map->viewport(); }
    void PressMap(QPoint at) { QTest::mousePress(MapArea(), Qt::LeftButton, {}, at); }
    void MoveMap(QPoint to) { QTest::mouseMove(MapArea(), to); }
    void ReleaseMap(QPoint at) { QTest::mouseRelease(MapArea(), Qt::LeftButton, {}, at); }
    void DragMap(QPoint from, QPoint to) {
        // The press settles which block is held and at which point, the move draws the outlines,
        // and the release point decides the landing place.
        PressMap(from);
        MoveMap(to);
        ReleaseMap(to);
    }
    void ClickListRow(int row) {
        // The row must exist and be scrolled into view, as the click goes to a point of the
        // viewport.
        const QRect rect = m_list->visualItemRect(m_list->topLevelItem(row));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The picture a full repaint of the present state gives.
    std::vector<uint32_t> FreshPicture() {
        // As large as the map's picture, but drawn whole through OnDraw, with no clip and without
        // using up the map's pending repaints.
        const std::unique_ptr<CRgbBitmap> fresh = CRgbBitmap::Create(Scale(1024), Scale(512));
        CDC dc(*fresh);
        m_map->OnDraw(dc);
        return Pixels(*fresh);
    }
    std::vector<uint32_t> MapPixels() { return Pixels(*m_map->Picture()); }
    // Equal pictures of the map's width, or where the first difference lies.
    ::testing::AssertionResult SamePicture(const std::vector<uint32_t>& actual,
                                           const std::vector<uint32_t>& expected) {
        // Checked first, as the loop indexes both with the size of one.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
        const int width = Scale(1024);
        for (size_t i = 0; i < actual.size(); ++i) {
            if (actual[i] != expected[i]) {
                std::ostringstream text;
                // At 1:2 a row has 512 pixels, so index 1030 is reported as (6, 2). std::hex comes
                // after the coordinates, which stay decimal.
                text << "first difference at (" << i % width << ", " << i / width << "): " << std::hex
                     << actual[i] << " instead of " << expected[i];
                return ::testing::AssertionFailure() << text.str();
            }
        }
        return ::testing::AssertionSuccess();
    }
    static std::vector<uint32_t> Pixels(const CRgbBitmap& bitmap) {
        // Copied, so that a picture can be kept while the map repaints. The bits are read as rows
        // without padding.
        return std::vector<uint32_t>(bitmap.Bits(),
                                     bitmap.Bits() + static_cast<size_t>(bitmap.Width()) * bitmap.Height());
    }

    CTempDir m_dir;
    CKorvexDoc m_doc;
    // Declared after m_doc so that it is destroyed first: the map's destructor still reaches into
    // the document.
    std::unique_ptr<QWidget> m_window;
    CNameListView* m_list = nullptr;
    CKorvexView* m_map = nullptr;
};
