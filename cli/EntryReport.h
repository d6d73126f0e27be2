#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

class CTimEntry;

// Objects keep their keys in the order they were added, so reports read like the list view.
using Json = nlohmann::ordered_json;

// The version of every JSON shape korvex-cli prints, as `--version --json` reports it. Raised
// on any change a caller would notice: a key removed, renamed or given another type or meaning.
constexpr int kJsonVersion = 1;

// "4-bit", "8-bit", "15-bit" or "24-bit", as the image list labels depth codes 1 to 4.
std::string_view DepthText(int32_t depth);
// 4, 8, 15 or 24 for depth codes 1 to 4; 0 for any other code.
int DepthBits(int32_t depth);

// `text` as one column of a tab-separated line: tab, newline, carriage return and backslash
// written as \t, \n, \r and \\.
std::string TabField(std::string_view text);
// What the help says about it.
extern const char* const kTabFieldHelp;

// The tab-separated line of one entry, without the newline: path, depth text, pixX, pixY,
// pixW, pixH, picture width and height, clutX, clutY, clutW, clutH ("---" in the four CLUT
// columns for an entry without a CLUT). The picture's size is the one its DIB form has, taken
// from the header fields, so an entry of headers alone (LoadHeaders) reports what a loaded one
// does.
std::string EntryInfoLine(const CTimEntry& entry);

// Sets `key` to `path`. JSON text is Unicode, so a path that is not UTF-8 shows U+FFFD for
// each byte that is not, and `key` + "Hex" holds all of its bytes in hexadecimal.
void AddPath(Json& object, const std::string& key, const std::string& path);
// What the help says about it.
extern const char* const kJsonPathHelp;

// The entry's header values by name, "bits" beside the depth code; the CLUT keys only for an
// entry with a CLUT.
Json EntryJson(const CTimEntry& entry);
// {"path": path, "error": error} for a file that did not load.
Json FailureJson(const std::string& path, const std::string& error);

// Indented JSON text; bytes of a string that are not UTF-8 come out as U+FFFD.
std::string JsonText(const Json& json);
