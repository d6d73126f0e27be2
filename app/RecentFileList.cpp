/*
 * Keeps paths unique and within capacity, comparing them as exact strings, so two spellings of one
 * file count as two entries.
 */
#include "RecentFileList.h"

#include <algorithm>

void CRecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > m_capacity)
        m_files.resize(m_capacity);
}

void CRecentFileList::Remove(size_t index) {
    if (index < m_files.size())
        m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRecentFileList::Assign(const std::vector<std::string>& paths) {
    m_files.clear();
    // Skipped paths use up no capacity: with room for 2, a, a, b gives a, b.
    for (const std::string& path : paths)
        if (!path.empty() && m_files.size() < m_capacity &&
            std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
}
