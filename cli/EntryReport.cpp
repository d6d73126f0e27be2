/*
 * Turns an entry's header values into the two report forms, a tab-separated line and a JSON
 * object. Both build on the same depth helpers and the same path rules, and read only fields of
 * the entry, changing nothing in it. A path's raw bytes stay in the Json object until JsonText
 * makes them printable, so text for output has to go through JsonText.
 */
#include "EntryReport.h"

#include "TimEntry.h"

#include <array>

std::string_view DepthText(int32_t depth) {
    static constexpr std::array<std::string_view, 4> kTexts = {"4-bit", "8-bit", "15-bit", "24-bit"};
    // The codes are consecutive and the table is in their order, so the code less the first one is
    // the index: code 3 gives index 2, "15-bit". This test keeps other codes from indexing outside
    // the table.
    if (depth < DEPTH_4BIT || depth > DEPTH_24BIT)
        return "?";
    return kTexts[static_cast<size_t>(depth - DEPTH_4BIT)];
}

int DepthBits(int32_t depth) {
    static constexpr std::array<int, 4> kBits = {4, 8, 15, 24};
    if (depth < DEPTH_4BIT || depth > DEPTH_24BIT)
        return 0;
    return kBits[static_cast<size_t>(depth - DEPTH_4BIT)];
}

const char* const kTabFieldHelp = "Tabs, newlines, carriage returns and backslashes in paths are written "
                                  "\\t, \\n, \\r and \\\\.";

const char* const kJsonPathHelp = "In JSON, a path that is not UTF-8 has U+FFFD in place of what is not, "
                                  "and beside it the same key with \"Hex\" added (\"pathHex\") holds "
                                  "every byte of the path as two hexadecimal digits.";

namespace {

// Lets the JSON library judge: dump() in its default strict mode throws type_error on a string
// that is not valid UTF-8. The text it makes is thrown away.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string HexBytes(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The byte must be unsigned: as a signed char, 0xE9 would be negative and its shift would
    // index before the table. Here it gives 14 and 9, so "e9".
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

} // namespace

std::string TabField(std::string_view text) {
    std::string field;
    for (char c : text) {
        switch (c) {
        case '\t':
            field += "\\t";
            break;
        case '\n':
            field += "\\n";
            break;
        case '\r':
            field += "\\r";
            break;
        // Escaping the backslash itself keeps the field reversible: a real tab becomes \t, a
        // backslash followed by t becomes \\t.
        case '\\':
            field += "\\\\";
            break;
        default:
            field += c;
        }
    }
    return field;
}

void AddPath(Json& object, const std::string& key, const std::string& path) {
    object[key] = path;
    if (!IsUtf8(path))
        object[key + "Hex"] = HexBytes(path);
}

std::string EntryInfoLine(const CTimEntry& entry) {
    std::string line = TabField(entry.path);
    const auto column = [&line](std::string_view text) {
        line += '\t';
        line += text;
    };
    column(DepthText(entry.depth));
    // pixH stands twice, as the block's height in words and as the picture's height; only the
    // widths differ between the two.
    for (int value : {int{entry.pixX}, int{entry.pixY}, int{entry.pixW}, int{entry.pixH},
                      entry.PictureWidth(), int{entry.pixH}})
        column(std::to_string(value));
    // Without a CLUT the columns are filled, not dropped, so each line has 12 columns and a script
    // can count on their positions.
    for (int value : {int{entry.clutX}, int{entry.clutY}, int{entry.clutW}, int{entry.clutH}})
        column(entry.HasClut() ? std::to_string(value) : "---");
    return line;
}

Json EntryJson(const CTimEntry& entry) {
    Json json = Json::object();
    AddPath(json, "path", entry.path);
    json.update({
        {"depth", entry.depth},
        {"bits", DepthBits(entry.depth)},
        {"timFlag", entry.timFlag},
        {"pixX", entry.pixX},
        {"pixY", entry.pixY},
        {"pixW", entry.pixW},
        {"pixH", entry.pixH},
        {"pixBnum", entry.pixBnum},
        {"width", entry.PictureWidth()},
        {"height", entry.pixH},
    });
    if (entry.HasClut()) {
        json["clutX"] = entry.clutX;
        json["clutY"] = entry.clutY;
        json["clutW"] = entry.clutW;
        json["clutH"] = entry.clutH;
        json["clutBnum"] = entry.clutBnum;
    }
    return json;
}

Json FailureJson(const std::string& path, const std::string& error) {
    Json json = Json::object();
    AddPath(json, "path", path);
    json["error"] = error;
    return json;
}

std::string JsonText(const Json& json) {
    // Indents by 2 and leaves non-ASCII characters unescaped. The `replace` handler matters: the
    // default one would throw on a path that is not UTF-8.
    return json.dump(2, ' ', false, Json::error_handler_t::replace);
}
