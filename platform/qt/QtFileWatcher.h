#pragma once

#include "FileWatcher.h"

#include <QFileSystemWatcher>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The file watcher of systems without inotify, on the toolkit's watcher: each file is
// watched, for writes in place, and so is its folder, for files replaced, deleted or created.
// Reports come from the event loop.
class CQtFileWatcher final : public IFileWatcher {
public:
    explicit CQtFileWatcher(FChanged changed);

    void Watch(const std::string& file) override;
    void Unwatch(const std::string& file) override;
    void Rewatch() override;

private:
    // Whether the toolkit watches `path` now.
    bool WatchPath(const std::string& path);
    void OnFileChanged(const QString& file);
    void OnFolderChanged(const QString& folder);
    void Report(const std::vector<std::string>& files) const;

    FChanged m_changed;
    QFileSystemWatcher m_watcher;
    // The watched files by folder, watched or not.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_folders;
    // The files and folders the toolkit watches now: it stops watching a file that is deleted
    // or replaced.
    std::unordered_set<std::string> m_watched;
};
