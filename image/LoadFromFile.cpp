/*
 * Picks the reader or writer for an image by its format and leaves an entry with both its TIM and
 * DIB forms. Loading goes by the file name's extension alone; the check of leading bytes is a
 * separate service that the load path does not consult. LoadFromFile reads one form, derives the
 * other from it, and releases the buffers if either step fails.
 */
#include "TimEntry.h"

#include "FileHandle.h"
#include "LittleEndian.h"
#include "PngFile.h"

#include <algorithm>
#include <cctype>

std::string LowerExtension(const std::string& path) {
    // The search takes the last dot of the whole path. For "a.b/pic" the result is ".b/pic", which
    // matches no known extension.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace {

constexpr const char* kNoFormatReason = "the file name does not end in .tim, .bmp or .png";
constexpr const char* kNoMemoryReason = "not enough memory for the image";

} // namespace

EImageFormat ImageFormatOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".tim")
        return EImageFormat::Tim;
    if (ext == ".png")
        return EImageFormat::Png;
    if (ext == ".bmp")
        return EImageFormat::Bmp;
    return EImageFormat::Unknown;
}

bool IsImageFileName(const std::string& path) {
    return ImageFormatOf(path) != EImageFormat::Unknown;
}

EImageFormat ImageFormatOfContent(std::span<const uint8_t> head) {
    // Each size test comes before the bytes are read, so a short or empty head falls through to
    // Unknown.
    if (head.size() >= 4 && ReadLE32(head.data()) == kTimId)
        return EImageFormat::Tim;
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M')
        return EImageFormat::Bmp;
    if (head.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin()))
        return EImageFormat::Png;
    return EImageFormat::Unknown;
}

std::string ImageExtensionOf(EImageFormat format) {
    switch (format) {
    case EImageFormat::Tim:
        return ".tim";
    case EImageFormat::Bmp:
        return ".bmp";
    case EImageFormat::Png:
        return ".png";
    case EImageFormat::Unknown:
        break;
    }
    return {};
}

// The format comes from the caller and is not compared with the ending of targetPath.
bool CTimEntry::WriteAs(EImageFormat format, const std::string& targetPath, std::string* reason) {
    switch (format) {
    case EImageFormat::Tim:
        return WriteTim(targetPath, reason);
    case EImageFormat::Bmp:
        return WriteBmp(targetPath, reason);
    case EImageFormat::Png:
        return WritePng(targetPath, reason);
    case EImageFormat::Unknown:
        break;
    }
    return FailWithReason(reason, kNoFormatReason);
}

bool CTimEntry::LoadFromFile(std::string* reason) {
    bool loaded = false;
    const EImageFormat format = ImageFormatOf(path);
    switch (format) {
    case EImageFormat::Tim:
    case EImageFormat::Png:
        // Both readers fill the TIM form, from which the DIB form follows.
        loaded = format == EImageFormat::Tim ? ReadTim(reason) : ReadPng(reason);
        // The conversion's outcome is read from the buffer it should have set: a null pDibBits
        // turns a good read into a failed load.
        if (loaded) {
            UnpackTimToDib();
            loaded = pDibBits != nullptr;
        }
        break;
    case EImageFormat::Bmp:
        loaded = ReadBmp(reason);
        if (loaded) {
            PackDibToTim();
            loaded = pPixData != nullptr;
        }
        break;
    case EImageFormat::Unknown:
        if (reason)
            *reason = kNoFormatReason;
        break;
    }
    // Only a loaded TIM has a layout on disk to note; otherwise the reset keeps one from an
    // earlier load from lingering.
    if (loaded && format == EImageFormat::Tim)
        NoteLayoutOnDisk();
    else
        layoutOnDisk.reset();
    // A failure without text, such as a conversion that set no buffer, is reported as lack of
    // memory. Text already in the string is kept, so callers should pass it empty.
    if (!loaded) {
        if (reason && reason->empty())
            *reason = kNoMemoryReason;
        // The temporary never owns, but what its reader allocated must not outlive it.
        ReleaseBuffers();
    }
    return loaded;
}

bool CTimEntry::LoadHeaders(std::string* reason) {
    const EImageFormat format = ImageFormatOf(path);
    switch (format) {
    case EImageFormat::Tim:
    case EImageFormat::Png:
        if (!(format == EImageFormat::Tim ? ReadTimHeaders(reason) : ReadPngHeaders(reason)))
            return false;
        // Where LoadFromFile would find no room for the DIB form, its size alone is the cause.
        return DibSizeFits(depth, pixW, pixH) || FailWithReason(reason, kNoMemoryReason);
    case EImageFormat::Bmp:
        return ReadBmpHeaders(reason);
    case EImageFormat::Unknown:
        break;
    }
    return FailWithReason(reason, kNoFormatReason);
}
