#pragma once

#include <QObject>

#include <functional>
#include <set>
#include <vector>

class QWidget;

// Calls `painted` once every one of `widgets` has painted for the first time (a scroll area
// when its viewport has, which is what it shows), after that paint is over. It lets a process
// outside time the start as a user waits for it: the project read, its files watched and the
// window drawn (KORVEX_EXIT_AFTER_FIRST_PAINT, CKorvexApp::InitInstance).
class CFirstPaintWatch final : public QObject {
public:
    CFirstPaintWatch(const std::vector<QWidget*>& widgets, std::function<void()> painted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<QObject*> m_waiting;
    std::function<void()> m_painted;
};
