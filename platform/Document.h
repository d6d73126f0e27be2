#pragma once

#include <string>
#include <vector>

class CArchive;
class CDocument;

// What a change touched, beyond the broad case its hint names, for views that can then do
// less than everything; a document's own kind of notice derives from it.
class CUpdateNotice {
public:
    virtual ~CUpdateNotice() = default;
};

// A window that shows a document. The document calls it after every change with a hint
// that the view interprets, and where it can tell what changed a notice (else null); the
// sender of a change is not called back.
class CView {
public:
    CView() = default;
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return m_pDocument; }

    // Called after New and after a successful Open; by default an update with hint 0.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, long lHint, const CUpdateNotice* pNotice) = 0;

    // The keyboard focus, for views that live in a window.
    virtual bool HasFocus() const { return false; }
    virtual void SetFocus() {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

// The base of a document: its file's path and title, the modified flag, the attached views,
// and the open and save steps that the framework flows (CDocManager) run.
class CDocument {
public:
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetPathName() const { return m_pathName; }
    // Also makes the file's name the title; an empty path gives the untitled name.
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Calls OnUpdate of every attached view except pSender.
    void UpdateAllViews(CView* pSender, long lHint, const CUpdateNotice* pNotice = nullptr);
    void SendInitialUpdate();

    // Empties the document: contents, path and title, modified flag.
    virtual bool OnNewDocument();
    // Reads the file through Serialize; reports a failed open when it cannot.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the file through Serialize into a temporary file that replaces `path` only when
    // complete; shows the failed-save message unless Serialize was aborted by the user.
    virtual bool OnSaveDocument(const std::string& path);
    virtual void Serialize(CArchive& ar);
    virtual void DeleteContents();
    // Before the document is closed, after the save question: changes that saving the document
    // file does not keep are offered a chance to be kept. True when the caller may go on; by
    // default there are none.
    virtual bool SaveChangesOutsideFile() { return true; }

private:
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    std::vector<CView*> m_views;
};
