#include "TextureIds.h"

#include "ImagePaths.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

namespace {

int PixelsPerWord(int32_t depth) {
    switch (depth) {
    case DEPTH_4BIT:
        return 4;
    case DEPTH_8BIT:
        return 2;
    default:
        return 1;
    }
}

uint16_t ClutId(int x, int y) {
    return static_cast<uint16_t>((y << 6) | ((x >> 4) & 0x3F));
}

// The file's name, and before it its folders with each ".." as "UP", which CIdentifier would
// otherwise drop: "../x.tim" and "x.tim" must not give one stem.
std::string PathWithFolders(const std::string& path) {
    std::string text;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view part = std::string_view(path).substr(start, end - start);
        text += (text.empty() ? "" : "_") + std::string(part == ".." ? "UP" : part);
        start = end + 1;
    }
    return text;
}

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Names end in one of these, so two names can only meet when their stems do; none of them
// ends in "_H", the end of every include guard.
constexpr std::array<std::string_view, 6> kSuffixes = {"_TPAGE", "_CLUT", "_U", "_V", "_WIDTH", "_HEIGHT"};

// The path in a comment: the star, the question mark, the backslash and every byte outside
// printable ASCII as \xHH, so that nothing can end the comment, open another, form a
// trigraph or splice a line.
std::string CommentText(const std::string& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : path) {
        if (c < 0x20 || c > 0x7E || c == '*' || c == '?' || c == '\\') {
            text += "\\x";
            text += kDigits[c >> 4];
            text += kDigits[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

} // namespace

CTextureIds ComputeTextureIds(const CTimEntry& e, const std::filesystem::path& projectFolder) {
    CTextureIds ids;
    ids.path = e.path;
    ids.projectPath = std::filesystem::path(RelativeStoredPath(e.path, projectFolder)).generic_string();
    if (e.depth != DEPTH_24BIT) {
        const int mode = e.depth == DEPTH_4BIT ? 0 : e.depth == DEPTH_8BIT ? 1 : 2;
        ids.tpage = static_cast<uint16_t>(((mode & 3) << 7) | ((e.pixY & 256) >> 4) | ((e.pixX & 1023) >> 6));
        ids.u = (e.pixX % 64) * PixelsPerWord(e.depth);
        ids.v = e.pixY % 256;
    }
    for (uint32_t row = 0; row < e.ClutRows(); ++row)
        ids.cluts.push_back(ClutId(e.clutX, e.clutY + static_cast<int>(row)));
    if (!ids.cluts.empty())
        ids.clut = ids.cluts.front();
    ids.width = e.PictureWidth();
    ids.height = e.pixH;
    return ids;
}

std::string CIdentifier(std::string_view text, std::string_view prefix) {
    std::string id;
    for (unsigned char c : text) {
        if (IsAsciiLetterOrDigit(c))
            id += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        else if (!id.empty() && id.back() != '_')
            id += '_';
    }
    if (!id.empty() && id.back() == '_')
        id.pop_back();
    if (id.empty())
        return std::string(prefix);
    if (id[0] >= '0' && id[0] <= '9')
        return std::string(prefix) + "_" + id;
    return id;
}

std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids, const std::string& prefix) {
    std::map<std::string, std::set<std::string>> pathsOfStem;
    for (const CTextureIds& id : ids)
        pathsOfStem[CIdentifier(ImageFileName(id.projectPath), "TIM")].insert(id.projectPath);
    std::vector<std::string> stems;
    for (const CTextureIds& id : ids) {
        const std::string stem = CIdentifier(ImageFileName(id.projectPath), "TIM");
        stems.push_back(pathsOfStem[stem].size() > 1 ? CIdentifier(PathWithFolders(id.projectPath), "TIM")
                                                     : stem);
    }

    // Every stem is taken before any number is given, and the numbers follow the paths, so
    // that neither the project's order nor which stem comes first changes a name.
    std::set<std::string> taken(stems.begin(), stems.end());
    std::map<std::string, std::vector<size_t>> entriesOfStem;
    for (size_t i = 0; i < ids.size(); ++i)
        entriesOfStem[stems[i]].push_back(i);
    std::vector<std::string> names = stems;
    for (auto& [stem, entries] : entriesOfStem) {
        std::stable_sort(entries.begin(), entries.end(),
                         [&](size_t a, size_t b) { return ids[a].projectPath < ids[b].projectPath; });
        int n = 2;
        for (size_t k = 1; k < entries.size(); ++k) {
            while (taken.count(stem + "_" + std::to_string(n)))
                ++n;
            names[entries[k]] = stem + "_" + std::to_string(n);
            taken.insert(names[entries[k]]);
        }
    }
    if (!prefix.empty())
        for (std::string& name : names)
            name = prefix + "_" + name;
    return names;
}

std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& projectFileName,
                             const std::string& prefix) {
    // "_IDS_H" ends no name: every name ends in a suffix or a CLUT row's number.
    const std::string guard =
        (prefix.empty() ? "" : prefix + "_") + CIdentifier(projectFileName, "KORVEX") + "_IDS_H";
    std::string out = "/* Texture IDs of a Korvex project. Generated: do not edit. */\n";
    out += "#ifndef " + guard + "\n#define " + guard + "\n";
    const std::vector<std::string> names = TextureIdNames(ids, prefix);
    for (size_t i = 0; i < ids.size(); ++i) {
        const CTextureIds& id = ids[i];
        const std::string& n = names[i];
        const auto wide = [](const std::optional<uint16_t>& value) {
            return value ? std::optional<int>(*value) : std::nullopt;
        };
        const std::array<std::optional<int>, kSuffixes.size()> values = {
            wide(id.tpage), wide(id.clut), id.u, id.v, id.width, id.height};
        out += "\n/* " + CommentText(id.projectPath) + " */\n";
        for (size_t k = 0; k < kSuffixes.size(); ++k) {
            if (values[k])
                out += "#define " + n + std::string(kSuffixes[k]) + " " + std::to_string(*values[k]) + "\n";
            // The other rows' names end in a digit, which no stem-and-suffix name does.
            if (kSuffixes[k] == "_CLUT")
                for (size_t row = 1; row < id.cluts.size(); ++row)
                    out += "#define " + n + "_CLUT_" + std::to_string(row) + " " +
                           std::to_string(id.cluts[row]) + "\n";
        }
    }
    out += "\n#endif /* " + guard + " */\n";
    return out;
}
