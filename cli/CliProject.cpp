/*
 * Opens a project through CKorvexDoc, whose callbacks here count the images that fail and print or
 * keep them.
 */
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
    // The list covers everything the box has shown, so an earlier IDS_NOT_A_PROJECT in the same
    // box also makes this false.
    return std::find(ids.begin(), ids.end(), IDS_NOT_A_PROJECT) == ids.end();
}

void CCliProject::OnEntrySkipped(const std::string& path, const std::string& reason) {
    ++m_imagesNotLoaded;
    const std::string why = reason.empty() ? "the image could not be loaded" : reason;
    // With two entries loaded so far the position is 2; images skipped in a row share one
    // position.
    if (m_skippedImages == ESkippedImages::Kept)
        m_skipped.push_back({path, why, Entries().size()});
    else
        PrintFileError(path, why);
}

void CCliProject::OnEntryFoundElsewhere(const std::string& stored, const std::string& used) {
    if (!m_quiet)
        PrintFileError(stored, "not found there; using " + used);
}

void CCliProject::OnImportFailed(const std::string& path, const std::string& reason) {
    OnEntrySkipped(path, reason);
}
