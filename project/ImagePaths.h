#pragma once

#include <filesystem>
#include <optional>
#include <string>

// How a project file names its images. In memory every entry holds a full path without "."
// parts or ".." after a name, so that the same file is always the same string; the file may
// hold paths relative to its own folder, so that a project folder can be moved, copied or
// kept in a repository and still find its images.

// The file's name, after the path's last separator: "/" or, in project files written on
// Windows, "\". How the list and the history name an image.
std::string ImageFileName(const std::string& path);

// The full path of the folder that holds `projectFile` (which may be relative to the
// current folder).
std::filesystem::path ProjectFolderOf(const std::string& projectFile);

// `path` made full against the current folder and lexically normalised; empty stays empty.
std::string FullImagePath(const std::string& path);

// A path read from a project file: a relative one is taken from `projectFolder`; either way
// the result is lexically normalised.
std::string ResolveStoredPath(const std::string& stored, const std::filesystem::path& projectFolder);

// What a project file in `projectFolder` stores for the entry path `full`: the path relative
// to that folder (".." parts where needed). A path that shares nothing with the folder but the
// root, and a path that is not full, are stored as they are.
std::string RelativeStoredPath(const std::string& full, const std::filesystem::path& projectFolder);

// For a full stored path whose file is gone: the first existing file under `projectFolder`
// named by the stored path's trailing parts, the longest first. Nothing outside the folder
// is taken, whether by ".." or by a symbolic link.
std::optional<std::string> FindMovedImage(const std::string& stored,
                                          const std::filesystem::path& projectFolder);
