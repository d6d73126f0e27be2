#include "InotifyWatcher.h"

#include "FolderOfPath.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// What shows a file written in place (each write, and the close that ends it), its times or
// links changed, created, deleted or renamed to or from its name; and the folder itself
// deleted or moved, which takes every file in it away. A file deleted while a program still
// has it open says no more once it is deleted.
constexpr uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                   IN_EXCL_UNLINK;

std::string PrefixOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace

CInotifyWatcher::CInotifyWatcher(FChanged changed)
    : m_changed(std::move(changed)), m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

CInotifyWatcher::~CInotifyWatcher() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CInotifyWatcher::Watch(const std::string& file) {
    if (m_fd < 0)
        return;
    const auto [it, added] = m_folders.try_emplace(FolderOf(file));
    CFolder& folder = it->second;
    if (added) {
        folder.path = it->first;
        folder.prefix = PrefixOf(file);
    }
    if (folder.watch < 0) {
        if (AddWatch(folder))
            m_lost.erase(&folder);
        else
            m_lost.insert(&folder);
    }
    folder.files.insert(file);
}

void CInotifyWatcher::Unwatch(const std::string& file) {
    const auto it = m_folders.find(FolderOf(file));
    if (it == m_folders.end() || it->second.files.erase(file) == 0 || !it->second.files.empty())
        return;
    DropWatch(it->second);
    m_lost.erase(&it->second);
    m_folders.erase(it);
}

void CInotifyWatcher::Rewatch() {
    std::vector<std::string> reports;
    for (auto it = m_lost.begin(); it != m_lost.end();) {
        if (!AddWatch(**it)) {
            ++it;
            continue;
        }
        ReportFolder(**it, reports);
        it = m_lost.erase(it);
    }
    Report(reports);
}

bool CInotifyWatcher::AddWatch(CFolder& folder) {
    const int watch = ::inotify_add_watch(m_fd, folder.path.c_str(), kFolderEvents);
    if (watch < 0)
        return false;
    folder.watch = watch;
    m_byWatch[watch].push_back(&folder);
    return true;
}

void CInotifyWatcher::DropWatch(CFolder& folder) {
    const auto shared = m_byWatch.find(folder.watch);
    folder.watch = -1;
    if (shared == m_byWatch.end())
        return;
    std::erase(shared->second, &folder);
    if (!shared->second.empty())
        return;
    // Fails harmlessly when the system has removed the watch itself.
    ::inotify_rm_watch(m_fd, shared->first);
    m_byWatch.erase(shared);
}

void CInotifyWatcher::Drain() {
    if (m_fd < 0)
        return;
    std::vector<std::string> reports;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            TakeEvent(event->wd, event->mask, event->len > 0 ? event->name : nullptr, reports);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    Report(reports);
}

void CInotifyWatcher::TakeEvent(int watch, unsigned mask, const char* name,
                                std::vector<std::string>& reports) {
    if (mask & IN_Q_OVERFLOW) {
        for (const auto& [path, folder] : m_folders)
            ReportFolder(folder, reports);
        return;
    }
    const auto found = m_byWatch.find(watch);
    if (found == m_byWatch.end())
        return;
    // The folder is no longer at its path, or no longer watched by the system: neither is any
    // file in it. Rewatch, or the next Watch of one of its files, watches the folder again.
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        const std::vector<CFolder*> gone = found->second;
        for (CFolder* folder : gone) {
            ReportFolder(*folder, reports);
            DropWatch(*folder);
            m_lost.insert(folder);
        }
        return;
    }
    if (name == nullptr)
        return;
    for (const CFolder* folder : found->second) {
        std::string file = folder->prefix + name;
        if (folder->files.count(file))
            reports.push_back(std::move(file));
    }
}

void CInotifyWatcher::ReportFolder(const CFolder& folder, std::vector<std::string>& reports) const {
    reports.insert(reports.end(), folder.files.begin(), folder.files.end());
}

// Once the tables are no longer walked, so that a report may change what is watched.
void CInotifyWatcher::Report(const std::vector<std::string>& reports) const {
    for (const std::string& file : reports)
        m_changed(file);
}
