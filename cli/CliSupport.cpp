#include "CliSupport.h"

#include "MessageTrail.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

void PrintFileError(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "korvex-cli: %s: %s\n", path.c_str(), error.c_str());
}

void PrintError(const std::string& error) {
    std::fprintf(stderr, "korvex-cli: %s\n", error.c_str());
}

bool LoadEntry(const std::string& path, CTimEntry& entry, std::string& error) {
    CMessageTrail trail;
    std::string reason;
    entry.path = path;
    if (entry.LoadFromFile(&reason)) {
        entry.ownsBuffers = 1;
        return true;
    }
    error.clear();
    for (const std::string& text : trail.Texts())
        error += error.empty() ? text : " " + text;
    if (error.empty())
        error = reason.empty() ? "cannot be loaded as a TIM or BMP image" : reason;
    return false;
}

EImageFormat ImageFormatOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return EImageFormat::Unknown;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".tim")
        return EImageFormat::Tim;
    if (extension == ".bmp")
        return EImageFormat::Bmp;
    return EImageFormat::Unknown;
}

bool WriteEntry(CTimEntry& entry, const std::string& path, EImageFormat format, std::string& error) {
    bool written = false;
    switch (format) {
    case EImageFormat::Tim:
        written = entry.WriteTim(path);
        break;
    case EImageFormat::Bmp:
        written = entry.WriteBmp(path);
        break;
    case EImageFormat::Unknown:
        error = "the output file name must end in .tim or .bmp";
        return false;
    }
    if (!written)
        error = std::string(LoadString(IDS_WRITE_FAILED));
    return written;
}
