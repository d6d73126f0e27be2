/*
 * Links a document with its views in both directions and carries New, Open and Save through to
 * Serialize. The view's pointer and the document's list change together, and whichever side is
 * destroyed first clears the other's link. Open and Save wrap the file in an archive, let
 * Serialize work on it and then ask the archive how it went; the modified flag is cleared only on
 * success. Both leave the path to their caller.
 */
#include "Document.h"

#include "Archive.h"
#include "AtomicFile.h"
#include "FileHandle.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <algorithm>

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

CDocument::CDocument() : m_title(LoadString(IDS_UNTITLED)) {}

CDocument::~CDocument() {
    // Views may outlive the document; with a null pointer their destructor will not call back into
    // it.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::string& path) {
    m_pathName = path;
    if (path.empty()) {
        m_title = LoadString(IDS_UNTITLED);
        return;
    }
    const size_t slash = path.find_last_of('/');
    m_title = slash == std::string::npos ? path : path.substr(slash + 1);
}

void CDocument::AddView(CView* pView) {
    if (!pView || pView->m_pDocument == this)
        return;
    // A view belongs to one document at a time, so it leaves the old list first.
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, long lHint, const CUpdateNotice* pNotice) {
    // A view may attach or detach others while it updates; walk a snapshot.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pNotice);
    }
}

void CDocument::SendInitialUpdate() {
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        view->OnInitialUpdate();
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    SetPathName({});
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    CFileHandle file;
    if (!file.OpenRead(path)) {
        ShowFailure(IDS_OPEN_FAILED, {path, file.Error()});
        return false;
    }
    CArchive archive(file);
    Serialize(archive);
    // Tested before IsFailed, so an aborted read ends without a message.
    if (archive.IsAborted())
        return false;
    if (archive.IsFailed()) {
        ShowFailure(IDS_OPEN_FAILED, {path, archive.Error()});
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    CAtomicFile file;
    if (!file.Open(path)) {
        ShowFailure(IDS_SAVE_FAILED, {path, file.Error()});
        return false;
    }
    CArchive archive(file);
    Serialize(archive);
    if (archive.IsAborted())
        return false;
    // Commit runs only after a successful Flush, so a failed write does not replace the target.
    // The reason shown is the archive's if it failed, otherwise the file's.
    if (!archive.Flush() || !file.Commit()) {
        ShowFailure(IDS_SAVE_FAILED, {path, archive.IsFailed() ? archive.Error() : file.Error()});
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::DeleteContents() {}
