#include "CliSupport.h"

#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"

#include <cstdio>

void PrintFileError(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "korvex-cli: %s: %s\n", path.c_str(), error.c_str());
}

bool LoadEntry(const std::string& path, CTimEntry& entry, std::string& error) {
    entry.path = path;
    if (!entry.LoadFromFile(&error))
        return false;
    entry.ownsBuffers = 1;
    return true;
}

EImageFormat ImageFormatOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".tim")
        return EImageFormat::Tim;
    if (extension == ".bmp")
        return EImageFormat::Bmp;
    if (extension == ".png")
        return EImageFormat::Png;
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
    case EImageFormat::Png:
        written = entry.WritePng(path);
        break;
    case EImageFormat::Unknown:
        error = kUnknownImageFormat;
        return false;
    }
    if (!written)
        error = std::string(LoadString(IDS_WRITE_FAILED));
    return written;
}
