#include "KorvexDoc.h"

#include "MessageBox.h"
#include "ReferenceCutDialog.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "UserServices.h"

#include <cctype>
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

void CKorvexDoc::TakeOutFromReference(int x, int y, int width, int height) {
    if (!m_reference || width <= 0 || height <= 0)
        return;
    CReferenceCut cut;
    cut.x = x;
    cut.y = y;
    cut.width = width;
    cut.height = height;
    if (!CurrentReferenceCutDialog().Run(cut))
        return;
    CTimEntry entry;
    std::string reason;
    if (!CutFromReference(*m_reference, cut, entry, &reason)) {
        ShowMessage(IDS_TAKE_OUT_FAILED, reason);
        return;
    }
    CSaveFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.title = LoadString(IDS_TAKE_OUT_TITLE);
    options.defaultName = "vram_" + std::to_string(x) + "_" + std::to_string(y) + ".tim";
    options.defaultExtension = "tim";
    std::string target;
    if (!CurrentUserServices().ChooseSaveFile(options, target) || target.empty())
        return;
    std::string extension = std::filesystem::path(target).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool written = extension == ".bmp"   ? entry.WriteBmp(target, &reason)
                         : extension == ".png" ? entry.WritePng(target, &reason)
                                               : entry.WriteTim(target, &reason);
    if (!written) {
        ShowFailure(IDS_WRITE_FAILED, {target, reason});
        return;
    }
    if (m_onImageWritten)
        m_onImageWritten(target);
    // A BMP or PNG does not hold the place; the entry it loads as is put where the cut lay.
    const size_t before = m_timList.size();
    ImportFiles({target});
    if (m_timList.size() == before + 1) {
        CTimEntry& added = m_timList.back();
        added.pixX = static_cast<uint16_t>(x);
        added.pixY = static_cast<uint16_t>(y);
        if (cut.hasClut && added.HasClut()) {
            added.clutX = static_cast<uint16_t>(cut.clutX);
            added.clutY = static_cast<uint16_t>(cut.clutY);
        }
        UpdateAllViews(nullptr, HINT_REBUILD);
    }
}
