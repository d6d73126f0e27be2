#include "QtFileWatcher.h"

#include "FolderOfPath.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

QString Text(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

CQtFileWatcher::CQtFileWatcher(FChanged changed) : m_changed(std::move(changed)) {
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher,
                     [this](const QString& file) { OnFileChanged(file); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher,
                     [this](const QString& folder) { OnFolderChanged(folder); });
}

void CQtFileWatcher::Watch(const std::string& file) {
    const std::string folder = FolderOf(file);
    m_folders[folder].insert(file);
    WatchPath(folder);
    WatchPath(file);
}

void CQtFileWatcher::Unwatch(const std::string& file) {
    const std::string folder = FolderOf(file);
    const auto files = m_folders.find(folder);
    if (files == m_folders.end() || files->second.erase(file) == 0)
        return;
    if (m_watched.erase(file))
        m_watcher.removePath(Text(file));
    if (!files->second.empty())
        return;
    m_folders.erase(files);
    if (m_watched.erase(folder))
        m_watcher.removePath(Text(folder));
}

void CQtFileWatcher::Rewatch() {
    std::vector<std::string> back;
    for (const auto& [folder, files] : m_folders) {
        if (m_watched.count(folder) || !WatchPath(folder))
            continue;
        for (const std::string& file : files) {
            WatchPath(file);
            back.push_back(file);
        }
    }
    Report(back);
}

bool CQtFileWatcher::WatchPath(const std::string& path) {
    if (m_watched.count(path))
        return true;
    // The toolkit complains of every path it cannot watch; a file that is not there is
    // watched once its folder reports it.
    if (!QFileInfo::exists(Text(path)) || !m_watcher.addPath(Text(path)))
        return false;
    m_watched.insert(path);
    return true;
}

void CQtFileWatcher::OnFileChanged(const QString& path) {
    const std::string file = path.toStdString();
    // A file replaced by a rename is no longer watched; the new one is watched at once, so
    // that its next write in place is seen too.
    if (!m_watcher.files().contains(path)) {
        m_watched.erase(file);
        WatchPath(file);
    }
    m_changed(file);
}

// A folder changes when a file in it is created, renamed or deleted: how a replaced, restored
// or deleted file shows itself once its own watch is gone.
void CQtFileWatcher::OnFolderChanged(const QString& path) {
    const auto files = m_folders.find(path.toStdString());
    if (files == m_folders.end())
        return;
    // A folder deleted is no longer watched; Rewatch watches it again once it is back.
    if (!m_watcher.directories().contains(path))
        m_watched.erase(files->first);
    std::vector<std::string> changed;
    for (const std::string& file : files->second) {
        WatchPath(file);
        changed.push_back(file);
    }
    Report(changed);
}

// Once the tables are no longer walked, so that a report may change what is watched.
void CQtFileWatcher::Report(const std::vector<std::string>& files) const {
    for (const std::string& file : files)
        m_changed(file);
}
