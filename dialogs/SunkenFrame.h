#pragma once

#include <QFrame>

// An empty static with a border and a sunken edge, whose client area is what lies inside
// them. With `takesClicks` it keeps the clicks over it from reaching the dialog.
class CSunkenFrame : public QFrame {
public:
    CSunkenFrame(bool takesClicks, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_takesClicks;
};
