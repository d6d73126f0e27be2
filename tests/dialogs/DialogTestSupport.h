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
    explicit CLoadedEntry(const CTimRecipe& recipe, const std::string& name = "image.tim") {
        entry.path = m_dir.File(name);
        WriteFileBytes(entry.path, MakeTim(recipe));
        if (!entry.LoadFromFile())
            throw std::runtime_error("test image did not load: " + entry.path);
        entry.ownsBuffers = 1;
    }

    CTimEntry entry;

private:
    CTempDir m_dir;
};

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
