#include "DocManager.h"

#include "Document.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "UserServices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kProjectExtension = "kpj";

// Save As proposes the file itself, or the untitled name with the project extension.
std::string DefaultSaveName(const CDocument& document) {
    if (!document.GetPathName().empty())
        return document.GetPathName();
    std::string name = document.GetTitle();
    if (name.find('.') == std::string::npos)
        name += std::string(".") + kProjectExtension;
    return name;
}

// The document keeps the full path: the choosers move the working directory, and Save and
// the recent-file list must still find the file a relative path once named.
std::string FullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error || path.empty() ? path : full.lexically_normal().string();
}

} // namespace

bool IsProjectFileName(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == std::string(".") + kProjectExtension;
}

bool CDocManager::FileNew() {
    if (!SaveModified())
        return false;
    if (!m_document.OnNewDocument())
        return false;
    m_document.SendInitialUpdate();
    return true;
}

bool CDocManager::FileOpen() {
    COpenFileOptions options;
    options.filter = LoadString(IDS_PROJECT_FILTER);
    options.fileMustExist = true;
    std::vector<std::string> paths;
    if (!CurrentUserServices().ChooseOpenFiles(options, paths) || paths.empty())
        return false;
    return OpenDocumentFile(paths.front());
}

bool CDocManager::OpenDocumentFile(const std::string& given) {
    if (!SaveModified())
        return false;
    const std::string path = FullPath(given);
    if (!m_document.OnOpenDocument(path)) {
        // Whatever was read before the failure is dropped: the user is left with an empty,
        // untitled project, and the views must forget every entry they showed.
        m_document.OnNewDocument();
        m_document.UpdateAllViews(nullptr, 0);
        return false;
    }
    m_document.SetPathName(path);
    m_document.SendInitialUpdate();
    return true;
}

bool CDocManager::FileSave() {
    if (m_document.GetPathName().empty())
        return FileSaveAs();
    return DoSave(m_document.GetPathName());
}

bool CDocManager::FileSaveAs() {
    CSaveFileOptions options;
    options.filter = LoadString(IDS_PROJECT_FILTER);
    options.defaultName = DefaultSaveName(m_document);
    options.defaultExtension = kProjectExtension;
    options.overwritePrompt = true;
    std::string path;
    if (!CurrentUserServices().ChooseSaveFile(options, path) || path.empty())
        return false;
    return DoSave(path);
}

bool CDocManager::DoSave(const std::string& path) {
    if (!m_document.OnSaveDocument(path))
        return false;
    m_document.SetPathName(path);
    return true;
}

bool CDocManager::SaveModified() {
    if (m_document.IsModified()) {
        switch (ShowMessage(IDS_SAVE_CHANGES, m_document.GetTitle(), MsgIcon::Question,
                            MsgButtons::YesNoCancel)) {
        case IDYES:
            if (!FileSave())
                return false;
            break;
        case IDNO:
            break;
        default:
            return false;
        }
    }
    return m_document.SaveChangesOutsideFile();
}
