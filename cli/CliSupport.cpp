#include "CliSupport.h"

#include "FileHandle.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"

#include <cstdio>

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s%s\n", kMessagePrefix, message.c_str());
}

void PrintFileError(const std::string& path, const std::string& error) {
    PrintError(path + ": " + error);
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

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error) {
    bool written = false;
    if (path == kStandardOutput) {
        written =
            std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    } else {
        CAtomicFile file;
        written = file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
    }
    if (!written)
        error = std::string(LoadString(IDS_WRITE_FAILED));
    return written;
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
        error = kUnknownImageFormat;
        return false;
    }
    if (!written)
        error = std::string(LoadString(IDS_WRITE_FAILED));
    return written;
}
