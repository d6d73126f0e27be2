#pragma once

#include <QColor>

class QWidget;

// The application's colour chooser, kept for the whole run. The palette editor sets the
// initial colour before each use and reads the chosen one after it.
class IColourChooser {
public:
    virtual ~IColourChooser() = default;

    // Opens the chooser modally, fully expanded, over `owner` with `initial` chosen.
    // IDOK with the user's colour in `chosen`, or IDCANCEL with `chosen` untouched.
    virtual int Choose(QWidget* owner, const QColor& initial, QColor& chosen) = 0;
};
