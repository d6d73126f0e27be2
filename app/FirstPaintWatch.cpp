#include "FirstPaintWatch.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

CFirstPaintWatch::CFirstPaintWatch(const std::vector<QWidget*>& widgets, std::function<void()> painted)
    : m_painted(std::move(painted)) {
    for (QWidget* widget : widgets) {
        auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget);
        QWidget* shown = scrollArea ? scrollArea->viewport() : widget;
        shown->installEventFilter(this);
        m_waiting.insert(shown);
    }
}

bool CFirstPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_waiting.erase(watched) != 0) {
        watched->removeEventFilter(this);
        // The filter sees the paint before the widget does; queued, the call comes once the
        // whole paint, the backing store's flush included, is done.
        if (m_waiting.empty())
            QMetaObject::invokeMethod(
                this, [this] { m_painted(); }, Qt::QueuedConnection);
    }
    return false;
}
