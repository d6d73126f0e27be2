/*
 * Turns a tab-separated table into rows that are looked up by column name: the first line supplies
 * the names, and each later non-empty line becomes a map from them to its texts.
 */
#include "Manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t'))
        fields.push_back(field);
    // getline yields nothing after a final tab, so "a\t" would give one field; this adds the empty
    // second one.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

} // namespace

const std::string& CManifestRow::Text(const std::string& column) const {
    const auto found = m_fields.find(column);
    if (found == m_fields.end())
        throw std::out_of_range("manifest has no column " + column);
    return found->second;
}

long CManifestRow::Number(const std::string& column) const {
    const std::string& text = Text(column);
    size_t used = 0;
    const bool hex = text.starts_with("0x");
    const long value = std::stol(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    // stol saw only the text after the prefix: "0x10" gives 16 with used 2, and 2 more match the
    // length of 4.
    if (hex)
        used += 2;
    if (used != text.size())
        throw std::invalid_argument("manifest column " + column + " is not a number: " + text);
    return value;
}

std::vector<CManifestRow> ReadManifest(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return {};
    const std::vector<std::string> columns = SplitTabs(line);
    std::vector<CManifestRow> rows;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> values = SplitTabs(line);
        std::map<std::string, std::string> fields;
        // Missing trailing values become empty text, so Text throws only for names absent from the
        // header.
        for (size_t i = 0; i < columns.size(); ++i)
            fields[columns[i]] = i < values.size() ? values[i] : std::string();
        rows.emplace_back(std::move(fields));
    }
    return rows;
}
