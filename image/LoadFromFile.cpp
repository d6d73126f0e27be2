#include "TimEntry.h"

#include <algorithm>
#include <cctype>

std::string LowerExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace {

enum class CImageReader { None, Tim, Png, Bmp };

// The one place that ties extensions to readers.
CImageReader ReaderFor(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".tim")
        return CImageReader::Tim;
    if (ext == ".png")
        return CImageReader::Png;
    if (ext == ".bmp")
        return CImageReader::Bmp;
    return CImageReader::None;
}

} // namespace

bool IsImageFileName(const std::string& path) {
    return ReaderFor(path) != CImageReader::None;
}

bool CTimEntry::LoadFromFile(std::string* reason) {
    bool loaded = false;
    switch (ReaderFor(path)) {
    case CImageReader::Tim:
    case CImageReader::Png:
        // Both readers fill the TIM form, from which the DIB form follows.
        loaded = ReaderFor(path) == CImageReader::Tim ? ReadTim(reason) : ReadPng(reason);
        if (loaded) {
            UnpackTimToDib();
            loaded = pDibBits != nullptr;
        }
        break;
    case CImageReader::Bmp:
        loaded = ReadBmp(reason);
        if (loaded) {
            PackDibToTim();
            loaded = pPixData != nullptr;
        }
        break;
    case CImageReader::None:
        if (reason)
            *reason = "the file name does not end in .tim, .bmp or .png";
        break;
    }
    if (!loaded) {
        if (reason && reason->empty())
            *reason = "not enough memory for the image";
        // The temporary never owns, but what its reader allocated must not outlive it.
        ReleaseBuffers();
    }
    return loaded;
}
