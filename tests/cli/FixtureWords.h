#pragma once

#include <map>
#include <string>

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
