/*
 * Keeps a VRAM reference picture behind the project's entries and cuts new image files out of it.
 * Setting and closing change the reference, its source and the visible flag together, then have
 * the views rebuild. Taking out leads from the dialog's request to a cut, to a file on disk, and
 * from there through ImportFiles into the project.
 */
#include "KorvexDoc.h"

#include "ImagePaths.h"
#include "MessageBox.h"
#include "ReferenceCutDialog.h"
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
    // A failed read leaves the current reference as it was, because the data went into a local
    // first.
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
    // Raised when the reference is exchanged or closed, but not when it is hidden or its opacity
    // changes, so a remembered number tells whether the data is still the same.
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
    // Steps of 25 counted from the first command id: ID_VIEW_REFERENCE_25 gives 25 and the id two
    // above it gives 75, so these ids must stay consecutive.
    const int opacity = 25 * static_cast<int>(id - ID_VIEW_REFERENCE_25 + 1);
    if (opacity == m_referenceOpacity)
        return;
    m_referenceOpacity = opacity;
    if (m_reference && m_showReference)
        UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::TakeOutFromReference(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // The other fields come from the last confirmed request; only the mode and the rectangle are
    // set here.
    CReferenceCutRequest request = m_cutRequest;
    request.byTexturePage = false;
    request.rectangle.x = x;
    request.rectangle.y = y;
    request.rectangle.width = width;
    request.rectangle.height = height;
    TakeOutFromReference(request);
}

void CKorvexDoc::TakeOutFromReference(CReferenceCutRequest request) {
    if (!m_reference)
        return;
    CReferenceCut cut;
    std::unique_ptr<CTimEntry> entry;
    // Asks until a cut succeeds or the user cancels. The request is remembered before it is tried,
    // so even one that fails is where the next command starts.
    while (!entry) {
        if (!CurrentReferenceCutDialog().Run(request))
            return;
        m_cutRequest = request;
        auto taken = std::make_unique<CTimEntry>();
        std::string reason;
        if (CutOfRequest(request, cut, &reason) && CutFromReference(*m_reference, cut, *taken, &reason))
            entry = std::move(taken);
        else
            ShowMessage(IDS_TAKE_OUT_FAILED, reason);
    }
    CSaveFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.title = LoadString(IDS_TAKE_OUT_TITLE);
    // A cut at x 640, y 256 is offered as vram_640_256.tim.
    options.defaultName = "vram_" + std::to_string(cut.x) + "_" + std::to_string(cut.y) + ".tim";
    options.defaultExtension = "tim";
    std::string target;
    if (!CurrentUserServices().ChooseSaveFile(options, target) || target.empty())
        return;
    std::string reason;
    // A target whose format is not recognised is written as TIM, under the name as chosen.
    const EImageFormat format = ImageFormatOf(target);
    const bool written =
        entry->WriteAs(format == EImageFormat::Unknown ? EImageFormat::Tim : format, target, &reason);
    if (!written) {
        ShowFailure(IDS_WRITE_FAILED, {target, reason});
        return;
    }
    NoteImageWritten(target);
    // A BMP or PNG does not hold the place; the entry it loads as is put where the cut lay, as
    // part of the import.
    ImportFiles(
        {target},
        [&cut](CTimEntry& loaded) {
            // The lambda refers to the local cut, so it must not be kept beyond this call.
            loaded.pixX = static_cast<uint16_t>(cut.x);
            loaded.pixY = static_cast<uint16_t>(cut.y);
            if (cut.hasClut && loaded.HasClut()) {
                loaded.clutX = static_cast<uint16_t>(cut.clutX);
                loaded.clutY = static_cast<uint16_t>(cut.clutY);
            }
        },
        FormatString(IDS_STEP_TAKE_OUT, ImageFileName(target)));
}

void CKorvexDoc::OnFileTakeOutReference() {
    TakeOutFromReference(m_cutRequest);
}
