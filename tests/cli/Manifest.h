#pragma once

#include <map>
#include <string>
#include <vector>

// One line of a corpus manifest (tab-separated, the first line names the columns).
class CManifestRow {
public:
    explicit CManifestRow(std::map<std::string, std::string> fields) : m_fields(std::move(fields)) {}

    const std::string& Text(const std::string& column) const;
    // The column as a number; "0x10" style values are read as hexadecimal.
    long Number(const std::string& column) const;

private:
    std::map<std::string, std::string> m_fields;
};

// Every row of the manifest at `path`; empty when it cannot be read.
std::vector<CManifestRow> ReadManifest(const std::string& path);
