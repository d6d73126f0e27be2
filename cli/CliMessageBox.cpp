#include "CliMessageBox.h"

#include "CliSupport.h"
#include "ResourceIds.h"

namespace {

// The BMP reader's rejections are also the reason its load returns, and every failed load is
// printed with its path and that reason; printed here as well, each would appear twice.
bool RepeatsTheLoadReason(unsigned id) {
    return id >= IDS_BMP_BAD_WIDTH && id <= IDS_BMP_BAD_BIT_COUNT;
}

} // namespace

int CCliMessageBox::Show(unsigned id, const std::string& text, MsgIcon, MsgButtons buttons,
                         const CFileFailure* failure) {
    m_shownIds.push_back(id);
    if (buttons == MsgButtons::YesNo && failure) {
        if (m_replaceFiles)
            return IDYES;
        ++m_messageCount;
        PrintFileError(failure->path, failure->reason + "; --force replaces it");
        return IDNO;
    }
    if (buttons != MsgButtons::Ok)
        return m_questionAnswer;
    ++m_messageCount;
    if (failure)
        PrintFileError(failure->path, failure->reason);
    else if (!RepeatsTheLoadReason(id))
        PrintError(text);
    return IDOK;
}
