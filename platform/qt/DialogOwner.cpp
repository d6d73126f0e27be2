/*
 * Tries candidates from the most specific to the least; the result may be null, which leaves a
 * dialog without parent.
 */
#include "DialogOwner.h"

#include <QApplication>
#include <QMainWindow>

QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    return QApplication::activeWindow();
}
