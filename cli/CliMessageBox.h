#pragma once

#include "MessageBox.h"

#include <vector>

// What the GUI shows in a message box, the command line prints to standard error: the same
// text, or for a failed file the line "korvex-cli: PATH: REASON" that every other failure of a
// file gets too. Nobody is there to answer a question, so every question gets the answer the
// command was given: Cancel, the choice that changes nothing, unless told otherwise. A
// question whether to replace a file that is in the way is answered Yes with --force
// (`replaceFiles`); otherwise it is No, printed as the refusal it is, and counted as a message.
class CCliMessageBox final : public IMessageBox {
public:
    explicit CCliMessageBox(int questionAnswer = IDCANCEL, bool replaceFiles = false)
        : m_questionAnswer(questionAnswer), m_replaceFiles(replaceFiles) {}

    int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons,
             const CFileFailure* failure) override;

    // The string IDs of every message and question shown, in order.
    const std::vector<unsigned>& ShownIds() const { return m_shownIds; }
    // How many of them were messages (not questions).
    int MessageCount() const { return m_messageCount; }

private:
    int m_questionAnswer;
    bool m_replaceFiles;
    std::vector<unsigned> m_shownIds;
    int m_messageCount = 0;
};
