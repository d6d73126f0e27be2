#pragma once

#include "ChangeRelay.h"
#include "DocManager.h"
#include "ImageWatcher.h"
#include "KorvexDoc.h"
#include "ProjectSession.h"
#include "ReferenceFetch.h"

// The project as the running program holds it: the one CKorvexDoc, the framework's file
// flows over it, and the two views in the frame's panes.
class CKorvexSession final : public IProjectSession {
public:
    // Takes the choice of relative image paths from the settings.
    CKorvexSession();

    CKorvexDoc& Document() { return m_document; }

    QWidget* CreateListPane(QWidget* parent) override;
    QWidget* CreateMapPane(QWidget* parent) override;
    std::string Title() const override { return m_document.GetTitle(); }
    std::string PathName() const override { return m_document.GetPathName(); }
    // Saving keeps no move or palette edit of a TIM entry, so the mark stays until they are
    // written too.
    bool IsModified() const override { return m_document.IsModified() || m_document.HasUnwrittenEntries(); }
    void SetChangeListener(std::function<void()> changed) override {
        m_changeRelay.SetListener(std::move(changed));
    }
    bool NewProject() override { return m_docManager.FileNew(); }
    bool OpenProject() override { return m_docManager.FileOpen(); }
    bool OpenProjectFile(const std::string& path) override { return m_docManager.OpenDocumentFile(path); }
    bool SaveModified() override { return m_docManager.SaveModified(); }
    bool AcceptsDroppedFiles(const std::vector<std::string>& paths) const override;
    void OpenDroppedFiles(const std::vector<std::string>& paths) override;

    // The document's command table, with Save and Save As, which the framework's document
    // handling provides.
    bool HandlesCommand(unsigned id) const override;
    void OnCommand(unsigned id) override;
    bool IsCommandEnabled(unsigned id) const override;
    // File > Relative Image Paths, View > Reference Layer and its opacities.
    std::optional<bool> IsCommandChecked(unsigned id) const override;
    // The steps Undo and Redo would take.
    std::optional<std::string> CommandItemName(unsigned id) const override;

    // How long File > Refresh VRAM Reference from Emulator waits for the whole answer.
    int m_fetchTimeoutMs = kEmulatorFetchTimeoutMs;

private:
    // Starts to GET raw VRAM from the address in the settings, over one under way; anything but
    // exactly the VRAM's bytes is shown with its reason, and the reference loaded before stays.
    void RefreshReferenceFromEmulator();
    void TakeFetchedVram(const QString& url, const CFetchedVram& fetched);
    // The reference layer's opacity and the last reference opened, for the next run.
    void SaveReferenceSettings() const;

    CKorvexDoc m_document;
    CDocManager m_docManager{m_document};
    CChangeRelay m_changeRelay;
    // Declared after the document, whose view it is, so that it goes first.
    CImageWatcher m_imageWatcher{m_document};
    // Declared last, so that no report comes to a document on its way out.
    CReferenceFetch m_fetch;
};
