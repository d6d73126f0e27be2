#include "EntryReport.h"

#include "TimEntry.h"

#include <array>

std::string_view DepthText(int32_t depth) {
    static constexpr std::array<std::string_view, 4> kTexts = {"4-bit", "8-bit", "15-bit", "24-bit"};
    if (depth < DEPTH_4BIT || depth > DEPTH_24BIT)
        return "?";
    return kTexts[static_cast<size_t>(depth - DEPTH_4BIT)];
}

std::string EntryInfoLine(const CTimEntry& entry) {
    std::string line = entry.path;
    const auto column = [&line](std::string_view text) {
        line += '\t';
        line += text;
    };
    column(DepthText(entry.depth));
    for (int value : {int{entry.pixX}, int{entry.pixY}, int{entry.pixW}, int{entry.pixH}, entry.BmiWidth(),
                      entry.BmiHeight()})
        column(std::to_string(value));
    for (int value : {int{entry.clutX}, int{entry.clutY}, int{entry.clutW}, int{entry.clutH}})
        column(entry.HasClut() ? std::to_string(value) : "---");
    return line;
}

Json EntryJson(const CTimEntry& entry) {
    Json json = {
        {"path", entry.path},          {"depth", entry.depth},     {"timFlag", entry.timFlag},
        {"pixX", entry.pixX},          {"pixY", entry.pixY},       {"pixW", entry.pixW},
        {"pixH", entry.pixH},          {"pixBnum", entry.pixBnum}, {"width", entry.BmiWidth()},
        {"height", entry.BmiHeight()},
    };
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
    return Json{{"path", path}, {"error", error}};
}

std::string JsonText(const Json& json) {
    return json.dump(2, ' ', false, Json::error_handler_t::replace);
}
