#pragma once

#include "ColourChooser.h"
#include "ImageFixtures.h"
#include "MessageBox.h"
#include "TimEntry.h"

#include <QApplication>
#include <QColor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// An entry loaded from a hand-made TIM file; it owns its blocks, as the document's copy does.
class CLoadedEntry {
public:
    explicit CLoadedEntry(const CTimSpec& spec, const std::string& name = "image.tim") {
        entry.path = m_dir.File(name);
        WriteFileBytes(entry.path, MakeTim(spec));
        if (!entry.LoadFromFile())
            throw std::runtime_error("test image did not load: " + entry.path);
        entry.ownsBuffers = 1;
    }

    CTimEntry entry;

private:
    CTempDir m_dir;
};

// 16 pixels wide and 8 high, pixel x showing CLUT entry x; every colour different.
inline CTimSpec FourBitSpec() {
    CTimSpec spec;
    spec.flag = 8;
    spec.clutX = 0, spec.clutY = 480, spec.clutW = 16, spec.clutH = 1;
    spec.clutBnum = 12 + 32;
    spec.clut.clear();
    for (int i = 0; i < 16; ++i)
        spec.clut.push_back(ColourWord(static_cast<uint8_t>(8 * i + 8), static_cast<uint8_t>(8 * (31 - i)),
                                       static_cast<uint8_t>(8 * ((7 * i) % 32))));
    spec.pixX = 320, spec.pixY = 0, spec.pixW = 4, spec.pixH = 8;
    spec.pixels.clear();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; x += 2)
            spec.pixels.push_back(static_cast<uint8_t>(x | ((x + 1) << 4)));
    return spec;
}

// 16 pixels wide and 16 high, pixel (x, y) showing CLUT entry 16 y + x; every colour different.
inline CTimSpec EightBitSpec() {
    CTimSpec spec;
    spec.flag = 9;
    spec.clutX = 0, spec.clutY = 481, spec.clutW = 256, spec.clutH = 1;
    spec.clutBnum = 12 + 512;
    spec.clut.clear();
    for (int i = 0; i < 256; ++i)
        spec.clut.push_back(ColourWord(static_cast<uint8_t>(8 * (i % 32)), static_cast<uint8_t>(8 * (i / 32)),
                                       static_cast<uint8_t>(200)));
    spec.pixX = 512, spec.pixY = 0, spec.pixW = 8, spec.pixH = 16;
    spec.pixels.clear();
    for (int i = 0; i < 256; ++i)
        spec.pixels.push_back(static_cast<uint8_t>(i));
    return spec;
}

// 8 pixels wide and 4 high in direct colour.
inline CTimSpec FifteenBitSpec() {
    CTimSpec spec;
    spec.flag = 2;
    spec.pixX = 640, spec.pixY = 256, spec.pixW = 8, spec.pixH = 4;
    spec.pixels.clear();
    for (int i = 0; i < 32; ++i) {
        const uint16_t word = ColourWord(static_cast<uint8_t>(8 * i), 100, 50);
        spec.pixels.push_back(static_cast<uint8_t>(word));
        spec.pixels.push_back(static_cast<uint8_t>(word >> 8));
    }
    return spec;
}

// Answers from a script (IDCANCEL when it is empty or holds no colour) and records each use.
class CScriptedColourChooser final : public IColourChooser {
public:
    int Choose(QWidget* owner, const QColor& initial, QColor& chosen) override {
        owners.push_back(owner);
        initials.push_back(initial);
        if (answers.empty())
            return IDCANCEL;
        const std::optional<QColor> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return IDCANCEL;
        chosen = *answer;
        return IDOK;
    }

    std::deque<std::optional<QColor>> answers;
    std::vector<QColor> initials;
    std::vector<QWidget*> owners;
};

// Runs `script` on the modal window once the event loop of a modal run is going.
inline void WhenModal(std::function<void(QWidget*)> script) {
    QTimer::singleShot(0, [script] { script(QApplication::activeModalWidget()); });
}

// Mouse input as the window system delivers it: to whichever widget is under the point.
inline void ClickAt(QWidget& window, const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(window.windowHandle(), button, {}, point);
}
inline void DoubleClickAt(QWidget& window, const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseDClick(window.windowHandle(), button, {}, point);
}

inline void ShowAndWait(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw std::runtime_error("window not exposed");
}
