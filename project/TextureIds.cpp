#include "TextureIds.h"

#include <cctype>
#include <set>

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

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Identifier(const std::string& fileName) {
    std::string id;
    for (unsigned char c : fileName)
        id += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    // An identifier cannot start with a digit.
    if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])))
        id = "TIM_" + id;
    return id;
}

} // namespace

CTextureIds ComputeTextureIds(const CTimEntry& e) {
    CTextureIds ids;
    ids.path = e.path;
    const int mode = e.depth == DEPTH_4BIT ? 0 : e.depth == DEPTH_8BIT ? 1 : 2;
    ids.tpage = static_cast<uint16_t>(((mode & 3) << 7) | ((e.pixY & 256) >> 4) | ((e.pixX & 1023) >> 6));
    if (e.HasClut())
        ids.clut = static_cast<uint16_t>((e.clutY << 6) | ((e.clutX >> 4) & 0x3F));
    const int perWord = PixelsPerWord(e.depth);
    ids.u = (e.pixX % 64) * perWord;
    ids.v = e.pixY % 256;
    ids.width = e.pixW * perWord;
    ids.height = e.pixH;
    return ids;
}

std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const CTextureIds& id : ids) {
        const std::string base = Identifier(FileName(id.path));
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
        out += "\n/* " + id.path + " */\n";
        out += "#define " + n + "_TPAGE " + std::to_string(id.tpage) + "\n";
        if (id.clut)
            out += "#define " + n + "_CLUT " + std::to_string(*id.clut) + "\n";
        out += "#define " + n + "_U " + std::to_string(id.u) + "\n";
        out += "#define " + n + "_V " + std::to_string(id.v) + "\n";
        out += "#define " + n + "_WIDTH " + std::to_string(id.width) + "\n";
        out += "#define " + n + "_HEIGHT " + std::to_string(id.height) + "\n";
    }
    out += "\n#endif /* " + guard + " */\n";
    return out;
}
