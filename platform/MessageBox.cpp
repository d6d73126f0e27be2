/*
 * Builds the finished text of a message and hands it to the installed message box, or to a
 * fallback on standard error when there is none. ShowMessage passes a string-table text on, while
 * AskAboutFile and ShowFailure append the reason and also pass the failure itself. The wording
 * depends on how the reason starts: one that begins with "is " is joined to the path, any other
 * stands as its own sentence or follows a colon.
 */
#include "MessageBox.h"

#include "StringTable.h"

#include <cctype>
#include <cstdio>

namespace {

class CStderrMessageBox final : public IMessageBox {
public:
    int Show(unsigned, const std::string& text, MsgIcon, MsgButtons buttons, const CFileFailure*) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        // Both kinds of question return IDCANCEL, so a caller that offers only Yes and No must
        // still handle Cancel.
        return buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
    }
};

CStderrMessageBox g_stderrBox;

// A reason as a sentence of its own: the system's texts and ours start in lower or upper case
// and end without a full stop.
std::string AsSentence(std::string reason) {
    if (!reason.empty())
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (!reason.empty() && reason.back() != '.')
        reason += '.';
    return reason;
}

} // namespace

IMessageBox& CurrentMessageBox() {
    IMessageBox* box = CCurrentService<IMessageBox>::Get();
    return box ? *box : g_stderrBox;
}

int ShowMessage(unsigned id, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, std::string(LoadString(id)), icon, buttons, nullptr);
}

int ShowMessage(unsigned id, std::string_view argument, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, FormatString(id, argument), icon, buttons, nullptr);
}

bool SaysWhatTheFileIs(const std::string& reason) {
    return reason.starts_with("is ");
}

std::string FileFailureLine(const CFileFailure& failure) {
    if (SaysWhatTheFileIs(failure.reason))
        return failure.path + " " + failure.reason;
    return failure.path + ": " + failure.reason;
}

int AskAboutFile(unsigned id, const CFileFailure& about) {
    // For "a.tim" the reason "is a TIM image" gives "a.tim is a TIM image.", while "permission
    // denied" gives "Permission denied." without the path, which the question already names.
    const std::string why =
        SaysWhatTheFileIs(about.reason) ? FileFailureLine(about) + "." : AsSentence(about.reason);
    const std::string text = FormatString(id, about.path) + "\n\n" + why;
    return CurrentMessageBox().Show(id, text, MsgIcon::Question, MsgButtons::YesNo, &about);
}

int ShowFailure(unsigned id, const CFileFailure& failure) {
    const std::string_view plain = LoadString(id);
    std::string text = FormatString(id, failure.path);
    // Equal texts mean that formatting put no path in, so the appended line has to name the file.
    if (text == plain)
        text += "\n\n" + FileFailureLine(failure);
    else if (SaysWhatTheFileIs(failure.reason))
        text += "\n\n" + FileFailureLine(failure) + ".";
    else
        text += "\n\n" + AsSentence(failure.reason);
    return CurrentMessageBox().Show(id, text, MsgIcon::Warning, MsgButtons::Ok, &failure);
}
