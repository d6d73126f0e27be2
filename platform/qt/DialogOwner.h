#pragma once

class QWidget;

// The window a message box or a file chooser opens over: the modal dialog in front, whose
// message it is; otherwise the main window while it is shown, also in the moment after a
// chooser closed, when no window is active, or while the floating toolbar is; otherwise the
// active window, if any.
QWidget* DialogOwner();
