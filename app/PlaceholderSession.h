#pragma once

#include "ProjectSession.h"

// Stands in for the project document until it is connected: two empty panes and an
// untitled project that handles no command of its own.
class CPlaceholderSession final : public IProjectSession {
public:
    QWidget* CreateListPane(QWidget* parent) override;
    QWidget* CreateMapPane(QWidget* parent) override;
    std::string Title() const override;
    std::string PathName() const override { return {}; }
    bool NewProject() override { return true; }
    bool OpenProject() override { return false; }
    bool OpenProjectFile(const std::string&) override { return false; }
    bool SaveModified() override { return true; }

    bool HandlesCommand(unsigned) const override { return false; }
    void OnCommand(unsigned) override {}
};
