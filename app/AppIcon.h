#pragma once

#include <QIcon>

// The application icon in every size drawn for the desktop (scripts/make_artwork.py), compiled
// into the program: the main window's icon and the About box's picture.
QIcon AppIcon();
