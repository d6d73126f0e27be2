#pragma once

#include "KorvexDoc.h"

#include <string>

class CCliMessageBox;

// The project document as the command line uses it: entries of a project file that do not
// load are named on standard error instead of being dropped silently.
class CCliProject final : public CKorvexDoc {
public:
    // Opens `path` as the GUI's Open does. False, with the reason printed, when the file is not
    // a usable project: it cannot be read to its end, or it is not a project file at all.
    bool Open(const std::string& path, const CCliMessageBox& messages);

    int SkippedEntries() const { return m_skippedEntries; }

protected:
    void OnEntrySkipped(const std::string& path, const std::string& reason) override;

private:
    int m_skippedEntries = 0;
};
