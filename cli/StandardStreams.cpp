/*
 * Lets code that works on image paths use standard input and output, by way of a private temporary
 * file. Input is read whole, recognized by its content and stored under a matching extension;
 * output is written to such a file and then copied.
 */
#include "StandardStreams.h"

#include "ByteCount.h"
#include "CliSupport.h"
#include "StandardInput.h"
#include "TimEntry.h"

#include <cstdint>
#include <string_view>
#include <vector>

std::string InputName(const std::string& path) {
    return path == kStandardInput ? kStandardInputName : path;
}

bool CStandardInputImage::Read(std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadStandardInput(bytes, kImageInputLimit,
                           "is more than " + ByteCount(kImageInputLimit) + " long: too much for an image",
                           &error))
        return false;
    const EImageFormat format = ImageFormatOfContent(bytes);
    if (format == EImageFormat::Unknown) {
        error = bytes.empty() ? "is empty: expected a TIM, BMP or PNG image"
                              : "is not a TIM, BMP or PNG image: it begins with none of their marks";
        return false;
    }
    // The file must be created before it is written; if either step fails, the reason is in
    // m_file.
    if (m_file.Create(ImageExtensionOf(format)) && m_file.Write(bytes))
        return true;
    error = m_file.Error();
    return false;
}

bool WriteImageToStandardOutput(CTimEntry& entry, EImageFormat format, std::string& error) {
    CPrivateTemporaryFile file;
    std::vector<uint8_t> bytes;
    if (!file.Create(ImageExtensionOf(format)) || !entry.WriteAs(format, file.Path(), &error) ||
        !file.ReadAll(bytes)) {
        // WriteAs reports through error and the file through Error(), so an empty error means the
        // file failed. The caller must therefore pass error in empty.
        if (error.empty())
            error = file.Error();
        return false;
    }
    return WriteOutput(std::string(kStandardOutput),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
