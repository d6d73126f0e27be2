#pragma once

#include "CommandTarget.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

// The project behind the main window as the application shell sees it: the document, the
// two views attached to it and the framework's file flows. As a command target it is the
// document in the frame's routing (import, export, editing, zoom, Save, Save As).
class IProjectSession : public ICommandTarget {
public:
    // The panes of the frame's splitter: the image list on top, the VRAM map below.
    virtual QWidget* CreateListPane(QWidget* parent) = 0;
    virtual QWidget* CreateMapPane(QWidget* parent) = 0;

    // The document's title for the caption and its path name ("" while untitled).
    virtual std::string Title() const = 0;
    virtual std::string PathName() const = 0;
    // Whether the project has changes that are not saved, or not written to its image files.
    virtual bool IsModified() const = 0;
    // Called after every change of the project, its selection, its history or its reference:
    // what the commands' states and the caption follow.
    virtual void SetChangeListener(std::function<void()> changed) = 0;

    // New and Open, each after the question whether to save a modified project; false when
    // the user cancelled or the project could not be created or opened.
    virtual bool NewProject() = 0;
    virtual bool OpenProject() = 0; // asks for the file with the project chooser
    virtual bool OpenProjectFile(const std::string& path) = 0;
    // The question before the program ends; false keeps it running.
    virtual bool SaveModified() = 0;

    // Files dropped on the window: whether any of them is one to open or import, and taking
    // them (a project is opened as Open does, then the other files are imported into it as
    // Import does; two or more projects are refused with a message).
    virtual bool AcceptsDroppedFiles(const std::vector<std::string>& paths) const = 0;
    virtual void OpenDroppedFiles(const std::vector<std::string>& paths) = 0;
};
