#pragma once

#include <string>

class CDocument;

// Whether `path` names a project file by its extension (".kpj" in any letter case), as a
// file dropped on the window is judged.
bool IsProjectFileName(const std::string& path);

// The framework's file commands for the one document of the program: New, Open (also from
// the recent-file list and the command line), Save, Save As, and the question whether to
// save a modified document before New, Open and exit. The menu handlers of the GUI and the
// tests call these; each returns whether the action happened.
class CDocManager {
public:
    explicit CDocManager(CDocument& document) : m_document(document) {}

    bool FileNew();
    // Asks for a project file, then opens it as OpenDocumentFile does.
    bool FileOpen();
    bool OpenDocumentFile(const std::string& path);
    bool FileSave();
    bool FileSaveAs();
    // Yes saves (and a save that does not happen counts as Cancel), No discards, Cancel stops;
    // then, whatever the answer, the document's changes outside its file are offered
    // (SaveChangesOutsideFile). True when the caller may go on.
    bool SaveModified();

private:
    bool DoSave(const std::string& path);

    CDocument& m_document;
};
