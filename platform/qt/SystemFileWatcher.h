#pragma once

#include "FileWatcher.h"

#include <memory>

// The file watcher of the system the program is built for, reporting from the event loop of
// the calling thread: inotify's own on Linux, the toolkit's elsewhere.
std::unique_ptr<IFileWatcher> MakeSystemFileWatcher(IFileWatcher::FChanged changed);
