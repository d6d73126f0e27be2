#pragma once

#include <string>
#include <string_view>

class CTimEntry;

// Exit codes of every korvex-cli command.
enum : int { kExitOk = 0, kExitFileFailed = 1, kExitUsage = 2 };

// Every message on standard error starts with the program's name.
constexpr const char* kMessagePrefix = "korvex-cli: ";

// "korvex-cli: <message>" on standard error.
void PrintError(const std::string& message);
// "korvex-cli: <path>: <error>" on standard error.
void PrintFileError(const std::string& path, const std::string& error);

// Loads `path` into `entry` (freshly constructed), which then owns its blocks: a command
// holds its entries itself, with no document to hand them to. On failure `error` tells why:
// the reader's reason, which is the text of its message when it showed one (the message itself
// is not printed, so the caller's "PATH: reason" line is the one report).
bool LoadEntry(const std::string& path, CTimEntry& entry, std::string& error);

// For an output whose name ImageFormatOf (TimEntry.h) gives no format.
constexpr const char* kUnknownImageFormat = "unknown file type: the name must end in .tim, .bmp or .png";

// The output name that means standard output.
constexpr std::string_view kStandardOutput = "-";

// Writes `bytes` to standard output for "-", else to the file `path`, which is replaced only
// when every byte is written. On failure `error` tells why.
bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error);

// As WriteOutput, but a regular file that already holds exactly `bytes` is left alone, time
// stamp and all, so that a build tool sees nothing new and rebuilds nothing that includes it.
bool WriteOutputIfChanged(const std::string& path, std::string_view bytes, std::string& error);
