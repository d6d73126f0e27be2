#pragma once

#include "PrivateTemporaryFile.h"

#include <cstddef>
#include <string>
#include <string_view>

class CTimEntry;
enum class EImageFormat;

// "-" as an image file: standard input for info and convert's IN, standard output for
// convert's OUT (CliSupport.h's kStandardOutput).
constexpr std::string_view kStandardInput = "-";

// How messages name "-" as an input.
constexpr const char* kStandardInputName = "standard input";
// At most this much of an image is read from standard input: what a VRAM dump may be, and 32
// times a TIM that fills VRAM with 15-bit pixels.
constexpr size_t kImageInputLimit = size_t{32} << 20;

// `path` as a message names it: "standard input" for "-".
std::string InputName(const std::string& path);

// Standard input read whole into a private temporary file, which the loaders, going by path
// and by its extension, read as the format its first bytes tell.
class CStandardInputImage {
public:
    // False, with the reason, when standard input holds more than kImageInputLimit bytes or
    // does not begin as a TIM, BMP or PNG file does.
    bool Read(std::string& error);
    const std::string& Path() const { return m_file.Path(); }

private:
    CPrivateTemporaryFile m_file;
};

// `entry` written as `format` to standard output. The writers go by path, so the image is
// written whole to a private temporary file first and copied from there.
bool WriteImageToStandardOutput(CTimEntry& entry, EImageFormat format, std::string& error);
