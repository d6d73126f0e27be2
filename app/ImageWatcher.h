#pragma once

#include "Document.h"
#include "FileWatcher.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CKorvexDoc;

// Keeps the project's images fresh while an image editor saves them: every entry's file is
// watched, and an entry whose file changed is loaded again from it as Open would load it, as
// one step of the history. Changes that come within kSettleTime of each other count as one.
// A file that is gone, or no longer loads, leaves its entry as it was and puts its path in
// the document's missing files until it loads again. The program's own writes
// (CKorvexDoc::m_onImageWritten) are not taken for changes.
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
    // The watched files become those of the entries.
    void Sync();
    bool EntryFilesDiffer() const;
    void OnFileChanged(const std::string& path);
    void OnImageWritten(const std::string& path);
    void ReloadChanged();
    // Loads every entry of `path` from its file again, as a step, or marks the file missing.
    void Reload(const std::string& path);

    CKorvexDoc& m_doc;
    std::unique_ptr<IFileWatcher> m_files;
    QTimer m_settle;
    // The entries' files in the entries' order as the last Sync found them: most updates
    // change no path, and comparing with them is all those cost.
    std::vector<std::string> m_entryFiles;
    // Each entry's file as it was last loaded or written by the program.
    std::unordered_map<std::string, CFileStamp> m_stamps;
    // Files the program wrote that no entry names yet: Save's conversion gives an entry its
    // TIM file's name only once the file is written. The next Sync tells which are entries'.
    std::unordered_map<std::string, CFileStamp> m_writtenOutside;
    std::unordered_set<std::string> m_changed;
};
