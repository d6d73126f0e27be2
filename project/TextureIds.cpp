#include "TextureIds.h"

#include <array>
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

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

CTextureIds ComputeTextureIds(const CTimEntry& e) {
    CTextureIds ids;
    ids.path = e.path;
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

std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const CTextureIds& id : ids) {
        const std::string base = CIdentifier(FileName(id.path), "TIM");
        std::string name = base;
        for (int n = 2; taken.count(name); ++n)
            name = base + "_" + std::to_string(n);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& guard) {
    std::string out = "/* Texture IDs of a Korvex project. Generated: do not edit. */\n";
    out += "#ifndef " + guard + "\n#define " + guard + "\n";
    const std::vector<std::string> names = TextureIdNames(ids);
    for (size_t i = 0; i < ids.size(); ++i) {
        const CTextureIds& id = ids[i];
        const std::string& n = names[i];
        const auto wide = [](const std::optional<uint16_t>& value) {
            return value ? std::optional<int>(*value) : std::nullopt;
        };
        const std::array<std::optional<int>, kSuffixes.size()> values = {
            wide(id.tpage), wide(id.clut), id.u, id.v, id.width, id.height};
        out += "\n/* " + CommentText(id.path) + " */\n";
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
