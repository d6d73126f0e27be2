#pragma once

#include "CurrentService.h"

#include <string>
#include <string_view>

// Dialog and message-box results, with the values the rest of the program compares against.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class MsgIcon { Warning, Question, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };

// The file a failure is about and why it failed (FileHandle.h says where the reason comes from).
// Most reasons are a cause ("No space left on device"); one that starts with "is " says what the
// file is ("is a TIM image, not a project") and reads on from its name.
struct CFileFailure {
    std::string path;
    std::string reason;
};

// Whether `reason` says what the file is rather than a cause.
bool SaysWhatTheFileIs(const std::string& reason);
// "PATH: reason", or "PATH is ..." for a reason that says what the file is.
std::string FileFailureLine(const CFileFailure& failure);

// How the core tells the user something: the GUI shows a box, the CLI prints the text,
// tests record the IDs.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // `id` is the string-table ID the text came from; returns IDOK, IDYES, IDNO or IDCANCEL.
    // A message that reports a failed file also gets the failure, which `text` already tells,
    // for boxes that present it in a form of their own.
    virtual int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     const CFileFailure* failure) = 0;
};

// The process's message box. Until one is installed, messages go to standard error
// and questions are answered with Cancel.
IMessageBox& CurrentMessageBox();
// Installs `box` (nullptr restores the default) and returns the one it replaces.
inline IMessageBox* SetCurrentMessageBox(IMessageBox* box) {
    return CCurrentService<IMessageBox>::Set(box);
}

// Shows string `id` of the string table, a warning with one OK button unless told otherwise.
int ShowMessage(unsigned id, MsgIcon icon = MsgIcon::Warning, MsgButtons buttons = MsgButtons::Ok);
// The same with the text's one placeholder (%s or %d) replaced by `argument`.
int ShowMessage(unsigned id, std::string_view argument, MsgIcon icon = MsgIcon::Warning,
                MsgButtons buttons = MsgButtons::Ok);

// Shows string `id` as a warning about `failure`, followed by its reason: a text with a
// placeholder names the file there, and the reason follows in a paragraph of its own; a text
// without one is followed by "PATH: reason".
int ShowFailure(unsigned id, const CFileFailure& failure);

// Asks string `id`, whose placeholder names `about.path`, as a Yes/No question about a file
// that is in the way, followed by the reason it is; a box that cannot ask a person gets
// `about` to report the file in a form of its own.
int AskAboutFile(unsigned id, const CFileFailure& about);

// Installs a message box for the lifetime of the guard.
using CScopedMessageBox = CScopedService<IMessageBox>;
