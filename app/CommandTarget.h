#pragma once

#include <optional>
#include <string>

// A receiver of menu, toolbar and accelerator commands. The frame offers every command to
// the document, then to itself, then to the application; the first target that handles it
// runs it and decides whether it is enabled. A command that no target handles is disabled.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;

    virtual bool HandlesCommand(unsigned id) const = 0;
    virtual void OnCommand(unsigned id) = 0;
    // The command's update handler; commands without one are enabled.
    virtual bool IsCommandEnabled(unsigned id) const {
        (void)id;
        return true;
    }
    // The check mark, for the commands whose target decides it.
    virtual std::optional<bool> IsCommandChecked(unsigned id) const {
        (void)id;
        return std::nullopt;
    }
    // What completes the item's text now ("Move" in "Undo Move"), for the commands whose
    // target names it; empty for none.
    virtual std::optional<std::string> CommandItemName(unsigned id) const {
        (void)id;
        return std::nullopt;
    }
};
