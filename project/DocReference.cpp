#include "KorvexDoc.h"

#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "UserServices.h"

#include <filesystem>

bool CKorvexDoc::OpenReferenceFile(const std::string& path) {
    CVramReference reference;
    std::string reason;
    bool read = false;
    {
        CWaitCursor wait;
        read = ReadVramReference(path, reference, &reason);
    }
    if (!read) {
        ShowFailure(IDS_REFERENCE_FAILED, {path, reason});
        return false;
    }
    m_lastReferencePath = path;
    SetReference(std::move(reference), path);
    return true;
}

void CKorvexDoc::SetReference(CVramReference reference, const std::string& source) {
    m_reference = std::make_unique<CVramReference>(std::move(reference));
    m_referenceSource = source;
    m_showReference = true;
    ++m_referenceGeneration;
    // The map's background changes under every entry, and the list's columns with it.
    UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::CloseReference() {
    if (!m_reference)
        return;
    m_reference.reset();
    m_referenceSource.clear();
    m_showReference = false;
    ++m_referenceGeneration;
    UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::OnFileOpenReference() {
    COpenFileOptions options;
    options.filter = LoadString(IDS_REFERENCE_FILTER);
    options.title = LoadString(IDS_REFERENCE_TITLE);
    if (!m_lastReferencePath.empty())
        options.initialFolder = std::filesystem::path(m_lastReferencePath).parent_path().string();
    std::vector<std::string> paths;
    if (!CurrentUserServices().ChooseOpenFiles(options, paths) || paths.empty())
        return;
    OpenReferenceFile(paths.front());
}

void CKorvexDoc::OnViewReferenceLayer() {
    if (!m_reference)
        return;
    m_showReference = !m_showReference;
    UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::OnViewReferenceOpacity(unsigned id) {
    const int opacity = 25 * static_cast<int>(id - ID_VIEW_REFERENCE_25 + 1);
    if (opacity == m_referenceOpacity)
        return;
    m_referenceOpacity = opacity;
    if (m_reference && m_showReference)
        UpdateAllViews(nullptr, HINT_REBUILD);
}
