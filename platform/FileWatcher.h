#pragma once

#include <functional>
#include <string>

// Tells which of the watched files may have changed on disk: written in place, replaced by a
// rename, deleted, created again or turned into something else. A report may come for a file
// that did not change, so a caller that must know compares what it knows of the file; a
// change to a watched file is never left unreported.
class IFileWatcher {
public:
    // Called with a watched path exactly as it was given to Watch.
    using FChanged = std::function<void(const std::string& file)>;

    virtual ~IFileWatcher() = default;

    // Watching a file already watched, or one that does not exist yet, is allowed: the file
    // is reported once it appears. A file whose folder does not exist, or goes away, is
    // watched again by a later call or by Rewatch, once the folder is there.
    virtual void Watch(const std::string& file) = 0;
    virtual void Unwatch(const std::string& file) = 0;
    // Watches the folders that were missing or went away again where they are back, and
    // reports their files: what happened to them meanwhile went unseen.
    virtual void Rewatch() = 0;
};
