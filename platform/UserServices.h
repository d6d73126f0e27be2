#pragma once

#include "CurrentService.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the open-files chooser is asked for.
struct COpenFileOptions {
    // Pairs of label and pattern separated by '|', ended by "||" (see ParseFileFilter).
    std::string filter;
    // Empty: the chooser's own title.
    std::string title;
    // Empty: the chooser's default folder.
    std::string initialFolder;
    bool allowMultiSelect = false;
    bool fileMustExist = true;
};

// What the save-file chooser is asked for.
struct CSaveFileOptions {
    std::string filter;
    std::string title;
    // A file name or a full path; a full path opens the chooser in that folder.
    std::string defaultName;
    // Without the dot; appended to a chosen name that has no extension (ApplyDefaultExtension).
    std::string defaultExtension;
    // Ask before an existing file is replaced.
    bool overwritePrompt = true;
};

// The services the core asks of the user's desktop: file choosers, the wait cursor and the
// keyboard state. The GUI implements them with its toolkit, the CLI without a user, tests
// from a script.
class IUserServices {
public:
    virtual ~IUserServices() = default;
    // Full paths of the chosen files, in the order the chooser gives them; false on cancel.
    virtual bool ChooseOpenFiles(const COpenFileOptions& options, std::vector<std::string>& paths) = 0;
    // The full path of the chosen file; false on cancel.
    virtual bool ChooseSaveFile(const CSaveFileOptions& options, std::string& path) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Whether Shift is held at the moment of the call, not at the time of some event.
    virtual bool IsShiftHeld() const = 0;
};

// The process's services. Until some are installed, choosers cancel, the wait cursor is
// not shown and Shift is never held.
IUserServices& CurrentUserServices();
// Installs `services` (nullptr restores the default) and returns the ones it replaces.
inline IUserServices* SetCurrentUserServices(IUserServices* services) {
    return CCurrentService<IUserServices>::Set(services);
}

// Installs services for the lifetime of the guard.
using CScopedUserServices = CScopedService<IUserServices>;

// Shows the wait cursor while it lives.
class CWaitCursor {
public:
    CWaitCursor() : m_services(CurrentUserServices()) { m_services.BeginWaitCursor(); }
    ~CWaitCursor() { m_services.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    IUserServices& m_services;
};

// The (label, pattern) pairs of a filter string such as "TIM(*.tim)|*.tim|All(*.*)|*.*||".
std::vector<std::pair<std::string, std::string>> ParseFileFilter(std::string_view filter);

// `path` with "." + `extension` appended when its file name has no extension of its own.
std::string ApplyDefaultExtension(const std::string& path, std::string_view extension);
