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

bool CTimEntry::LoadFromFile(std::string* reason) {
    const std::string ext = LowerExtension(path);
    bool loaded = false;
    if (ext == ".tim" || ext == ".png") {
        // Both readers fill the TIM form, from which the DIB form follows.
        loaded = ext == ".tim" ? ReadTim(reason) : ReadPng(reason);
        if (loaded) {
            UnpackTimToDib();
            loaded = pDibBits != nullptr;
        }
    } else if (ext == ".bmp") {
        loaded = ReadBmp(reason);
        if (loaded) {
            PackDibToTim();
            loaded = pPixData != nullptr;
        }
    } else if (reason) {
        *reason = "the file name does not end in .tim, .bmp or .png";
    }
    if (!loaded) {
        if (reason && reason->empty())
            *reason = "not enough memory for the image";
        // The temporary never owns, but what its reader allocated must not outlive it.
        ReleaseBuffers();
    }
    return loaded;
}
