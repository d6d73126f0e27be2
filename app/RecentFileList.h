#pragma once

#include <string>
#include <vector>

// The most recently opened or saved projects, newest first, at most `capacity` of them.
class CRecentFileList {
public:
    explicit CRecentFileList(size_t capacity) : m_capacity(capacity) {}

    // Puts `path` first, dropping an older occurrence and the oldest entry beyond capacity.
    void Add(const std::string& path);
    void Remove(size_t index);
    void Assign(const std::vector<std::string>& paths);

    const std::vector<std::string>& Files() const { return m_files; }
    size_t Capacity() const { return m_capacity; }

private:
    size_t m_capacity;
    std::vector<std::string> m_files;
};
