#include "CliSupport.h"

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
    return EImageFormat::Unknown;
}

bool WriteEntry(CTimEntry& entry, const std::string& path, EImageFormat format, std::string& error) {
    switch (format) {
    case EImageFormat::Tim:
        return entry.WriteTim(path, &error);
    case EImageFormat::Bmp:
        return entry.WriteBmp(path, &error);
    case EImageFormat::Unknown:
        break;
    }
    error = kUnknownImageFormat;
    return false;
}
