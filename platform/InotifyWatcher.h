#pragma once

#include "FileWatcher.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Linux only. Watches the folders that hold the watched files, one inotify watch per folder
// however many files it holds, so that watching a file and telling which file an event
// concerns cost one look-up each. The owner polls Descriptor() and calls Drain() when it is
// readable; the reports are made from Drain. When the system dropped events (its queue ran
// over), every watched file is reported.
class CInotifyWatcher final : public IFileWatcher {
public:
    explicit CInotifyWatcher(FChanged changed);
    ~CInotifyWatcher() override;
    CInotifyWatcher(const CInotifyWatcher&) = delete;
    CInotifyWatcher& operator=(const CInotifyWatcher&) = delete;

    void Watch(const std::string& file) override;
    void Unwatch(const std::string& file) override;
    void Rewatch() override;

    // Non-blocking and closed on exec; -1 when the system gave no inotify instance, in which
    // case nothing is ever reported.
    int Descriptor() const { return m_fd; }
    // Reads every event waiting and reports the watched files they concern.
    void Drain();

private:
    struct CFolder {
        std::string path;
        int watch = -1; // -1: not watched, the folder was missing or has gone
        // The path of a file in it without its name: the folder and a slash.
        std::string prefix;
        std::unordered_set<std::string> files;
    };

    bool AddWatch(CFolder& folder);
    void DropWatch(CFolder& folder);
    void TakeEvent(int watch, unsigned mask, const char* name, std::vector<std::string>& reports);
    void ReportFolder(const CFolder& folder, std::vector<std::string>& reports) const;
    void Report(const std::vector<std::string>& reports) const;

    FChanged m_changed;
    int m_fd = -1;
    std::unordered_map<std::string, CFolder> m_folders;
    // Two folder paths can name one folder (through a link), which the system gives one watch.
    std::unordered_map<int, std::vector<CFolder*>> m_byWatch;
    // The folders without a watch.
    std::unordered_set<CFolder*> m_lost;
};
