#pragma once

#include "Menus.h"

#include <QAction>

// Menu items and toolbar buttons carry their command ID as the action's data, so any widget
// can reach the item of a command in its window, as the classic menu calls do.

// An action for a menu item: its text, its command ID, the status-bar prompt (the first line
// of the command's string) and the tooltip (the second line).
QAction* CreateCommandAction(const CMenuItem& item, QObject* parent);

unsigned CommandId(const QAction* action);

// The action of command `id` in the window of `widget`; null when there is none.
QAction* FindCommandAction(const QWidget* widget, unsigned id);

// Puts the check mark on the menu item of command `id` in the window of `widget`, or takes
// it away. Nothing happens when the window has no such item.
void CheckMenuItem(const QWidget* widget, unsigned id, bool checked);
