/*
 * Draws a bordered frame and accepts or ignores mouse presses, releases and double clicks by one
 * flag; Qt passes an ignored mouse event on to the parent widget.
 */
#include "SunkenFrame.h"

#include <QMouseEvent>

CSunkenFrame::CSunkenFrame(bool takesClicks, QWidget* parent) : QFrame(parent), m_takesClicks(takesClicks) {
    // One pixel of border and one of sunken edge.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

void CSunkenFrame::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(m_takesClicks);
}

void CSunkenFrame::mouseReleaseEvent(QMouseEvent* event) {
    event->setAccepted(m_takesClicks);
}

void CSunkenFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    event->setAccepted(m_takesClicks);
}
