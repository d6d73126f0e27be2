/*
 * Finds the entries whose layout is not yet in their image files and offers to write them before
 * the document goes away. The result of SaveChangesOutsideFile tells the caller whether to go on,
 * not whether anything was written.
 */
#include "KorvexDoc.h"

#include "MessageBox.h"
#include "ResourceIds.h"
#include "UserServices.h"

#include <algorithm>

std::vector<const CTimEntry*> CKorvexDoc::UnwrittenEntries() const {
    std::vector<const CTimEntry*> entries;
    for (const CTimEntry& entry : m_timList)
        if (entry.HasUnwrittenLayout())
            entries.push_back(&entry);
    return entries;
}

bool CKorvexDoc::HasUnwrittenEntries() const {
    return std::any_of(m_timList.begin(), m_timList.end(),
                       [](const CTimEntry& entry) { return entry.HasUnwrittenLayout(); });
}

bool CKorvexDoc::SaveChangesOutsideFile() {
    const std::vector<const CTimEntry*> entries = UnwrittenEntries();
    if (entries.empty())
        return true;
    const int answer = entries.size() == 1
                           ? ShowMessage(IDS_UNWRITTEN_ONE, MsgIcon::Question, MsgButtons::YesNoCancel)
                           : ShowMessage(IDS_UNWRITTEN_MANY, std::to_string(entries.size()),
                                         MsgIcon::Question, MsgButtons::YesNoCancel);
    // No lets the close go on with the files as they are; Cancel stops it.
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    CTimWrites writes;
    // Each entry goes back to its own path, so its image file is replaced.
    for (const CTimEntry* entry : entries)
        writes.emplace_back(entry, entry->path);
    CWaitCursor wait;
    // The project is left as one whole: either every file holds its entry, or none was touched
    // and the close waits for the user.
    return WriteTimsBeside(writes, IDS_WRITE_FAILED, CAtomicFileBatch::EMode::AllOrNothing).size() ==
           writes.size();
}
