#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The table tests name the fixture's files by upper-case words. Each word is replaced where it
// stands in `text`, the longest one where several start at the same place (SHIPKPJ, not SHIP);
// a path put in is never searched again, so a word inside a random folder name stays as it is.
inline std::string ExpandFixtureWords(const std::string& text,
                                      const std::map<std::string, std::string>& words) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const std::pair<const std::string, std::string>* longest = nullptr;
        for (const auto& word : words)
            if (text.compare(at, word.first.size(), word.first) == 0 &&
                (!longest || word.first.size() > longest->first.size()))
                longest = &word;
        if (longest) {
            out += longest->second;
            at += longest->first.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

// A folder of its own whose files the table cases name by upper-case words.
class CWordFolder {
public:
    const std::filesystem::path& Path() const { return m_dir.Path(); }
    std::string Expand(const std::string& text) const { return ExpandFixtureWords(text, m_names); }

protected:
    // The path of `file` in the folder, named `word`, without making the file.
    std::string Name(const std::string& word, const std::string& file) {
        return m_names[word] = m_dir.File(file);
    }
    std::string Put(const std::string& word, const std::string& file, const std::vector<uint8_t>& bytes) {
        const std::string path = Name(word, file);
        WriteFileBytes(path, bytes);
        return path;
    }

    CTempDir m_dir;
    std::map<std::string, std::string> m_names; // word -> path
};
