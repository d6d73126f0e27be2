#include "CliProject.h"

#include "CliMessageBox.h"
#include "CliSupport.h"
#include "ResourceIds.h"

#include <algorithm>

bool CCliProject::Open(const std::string& path, const CCliMessageBox& messages) {
    if (!OnOpenDocument(path))
        return false;
    // The GUI opens such a file as an empty project under its name; a script is better told.
    const auto& ids = messages.ShownIds();
    return std::find(ids.begin(), ids.end(), IDS_NOT_A_PROJECT) == ids.end();
}

void CCliProject::OnEntrySkipped(const std::string& path, const std::string& reason) {
    ++m_imagesNotLoaded;
    PrintFileError(path, reason.empty() ? "the image could not be loaded" : reason);
}

void CCliProject::OnEntryFoundElsewhere(const std::string& stored, const std::string& used) {
    PrintFileError(stored, "not found there; using " + used);
}

void CCliProject::OnImportFailed(const std::string& path, const std::string& reason) {
    OnEntrySkipped(path, reason);
}
