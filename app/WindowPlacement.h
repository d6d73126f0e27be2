#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>

class QSettings;

// Where the main window stood at the end of a run: the area inside its frame while not
// maximised, whether it was maximised, and the height of the list above the splitter.
struct CWindowPlacement {
    QRect normal;
    bool maximized = false;
    int listHeight = 0;
};

// Section "Window" of the settings; nothing when no usable placement is stored there.
std::optional<CWindowPlacement> LoadWindowPlacement(QSettings& settings);
void SaveWindowPlacement(QSettings& settings, const CWindowPlacement& placement);

// `rect`, the inside of a window frame of `frame` margins, on the screen areas present
// (`screens`, the primary first): on the area that holds most of it, or on the primary when
// none holds any; shrunk to that area where it is larger, then moved in as far as needed, so
// that the whole window with its frame and title bar can be seen.
QRect FitToScreens(QRect rect, const QMargins& frame, const QList<QRect>& screens);
