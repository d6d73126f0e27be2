#pragma once

#include "Document.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <set>
#include <string>

class CKorvexDoc;

// Keeps the project's images fresh while an image editor saves them: every entry's file and
// its folder are watched, and an entry whose file changed is loaded again from it as Open
// would load it, as one step of the history. Changes that come within kSettleTime of each
// other count as one. A file that is gone, or no longer loads, leaves its entry as it was and
// puts its path in the document's missing files until it loads again. The program's own
// writes (CKorvexDoc::m_onImageWritten) are not taken for changes.
//
// It is a view of the document so that it follows every change to the entries; it draws
// nothing. Everything runs on the user-interface thread.
class CImageWatcher final : public QObject, public CView {
public:
    static constexpr std::chrono::milliseconds kSettleTime{300};

    explicit CImageWatcher(CKorvexDoc& doc);
    ~CImageWatcher() override;

    void OnUpdate(CView* pSender, long lHint, const CUpdateNotice* pNotice) override;

    // What tells one version of a file from another, without reading it.
    struct CFileStamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0, changed = 0; // nanoseconds
        bool operator==(const CFileStamp&) const = default;
    };

private:
    // The watched files and folders become those of the entries.
    void Sync();
    void Watch(const std::string& path);
    void OnFileChanged(const QString& path);
    void OnFolderChanged(const QString& folder);
    void OnImageWritten(const std::string& path);
    void ReloadChanged();
    // Loads every entry of `path` from its file again, as a step, or marks the file missing.
    void Reload(const std::string& path);

    CKorvexDoc& m_doc;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    // Each entry's file as it was last loaded or written by the program.
    std::map<std::string, CFileStamp> m_stamps;
    // The files the toolkit watches now: it stops watching a file that is deleted or replaced.
    std::set<std::string> m_watchedFiles;
    std::set<std::string> m_watchedFolders;
    std::set<std::string> m_changed;
};
