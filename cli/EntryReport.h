#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

class CTimEntry;

// Objects keep their keys in the order they were added, so reports read like the list view.
using Json = nlohmann::ordered_json;

// "4-bit", "8-bit", "15-bit" or "24-bit", as the image list labels depth codes 1 to 4.
std::string_view DepthText(int32_t depth);

// The tab-separated line of one entry, without the newline: path, depth text, pixX, pixY,
// pixW, pixH, picture width and height, clutX, clutY, clutW, clutH ("---" in the four CLUT
// columns for an entry without a CLUT).
std::string EntryInfoLine(const CTimEntry& entry);

// The entry's header values by name; the CLUT keys only for an entry with a CLUT.
Json EntryJson(const CTimEntry& entry);
// {"path": path, "error": error} for a file that did not load.
Json FailureJson(const std::string& path, const std::string& error);

// Indented JSON text; bytes of a path that are not UTF-8 come out as U+FFFD.
std::string JsonText(const Json& json);
