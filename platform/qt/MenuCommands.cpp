/*
 * Builds actions that carry their command ID as data, and finds them again by that ID among all
 * descendants of a widget's window.
 */
#include "MenuCommands.h"

#include "StringTable.h"

#include <QWidget>

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QAction* CreateCommandAction(const CMenuItem& item, QObject* parent) {
    auto* action = new QAction(Text(item.text), parent);
    action->setData(item.id);
    action->setStatusTip(Text(CommandPrompt(item.id)));
    const std::string_view tooltip = CommandTooltip(item.id);
    if (!tooltip.empty())
        action->setToolTip(Text(tooltip));
    action->setEnabled(!item.grayed);
    return action;
}

unsigned CommandId(const QAction* action) {
    return action->data().toUInt();
}

QAction* FindCommandAction(const QWidget* widget, unsigned id) {
    // An action without data reads as ID 0, so a search for 0 would find an unrelated one.
    if (!widget || id == 0)
        return nullptr;
    for (QAction* action : widget->window()->findChildren<QAction*>())
        if (CommandId(action) == id)
            return action;
    return nullptr;
}

void CheckMenuItem(const QWidget* widget, unsigned id, bool checked) {
    if (QAction* action = FindCommandAction(widget, id)) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}
