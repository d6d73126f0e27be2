#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The console's real VRAM as an emulator saved it, read to lay a project out against it.
// The form is told by the content, never by the name.

inline constexpr int kReferenceWidth = 1024;
inline constexpr int kReferenceHeight = 512;
inline constexpr size_t kReferenceBytes = size_t{kReferenceWidth} * kReferenceHeight * 2;
// No form is read, or unpacked, past this many bytes: a save state is a few MiB.
inline constexpr size_t kReferenceInputLimit = size_t{32} << 20;
// What a path of "-" means: standard input.
inline constexpr const char* kReferenceStandardInput = "-";

enum class EReferenceForm {
    Raw,       // 1024 x 512 little-endian words
    Png,       // a 1024 x 512 picture of them: bit 15 is lost
    SaveState, // the state with the 216-byte header, its data stored or packed
    GzipState, // the gzip-packed state holding a protobuf message
};

struct CVramReference {
    EReferenceForm form = EReferenceForm::Raw;
    // Row by row, kReferenceWidth words a row.
    std::vector<uint16_t> words;

    uint16_t At(int x, int y) const { return words[static_cast<size_t>(y) * kReferenceWidth + x]; }
    // Bit 15 of every word is 0 in a PNG, whatever VRAM held.
    bool HasStpBits() const { return form != EReferenceForm::Png; }
    // The bits of a word that can be compared with what a project uploads.
    uint16_t ComparedBits() const { return HasStpBits() ? 0xFFFF : 0x7FFF; }
};

// Reads `path` (standard input for "-"), at most kReferenceInputLimit bytes. On failure
// `reason` says what was found and what was expected; `reference` is left as it was.
bool ReadVramReference(const std::string& path, CVramReference& reference, std::string* reason = nullptr);
// The same for bytes already in memory.
bool ParseVramReference(const uint8_t* data, size_t size, CVramReference& reference,
                        std::string* reason = nullptr);

// The state with the 216-byte header: its first word, and its data's compression codes.
inline constexpr uint32_t kSaveStateMagic = 0x43435544;
inline constexpr size_t kSaveStateHeaderSize = 216;
enum : uint32_t { kStateStored = 0, kStateZlib = 1, kStateZstd = 2, kStateXz = 3 };
// What stands before VRAM's bytes in a state's unpacked data: a length, then the name.
inline constexpr uint8_t kSaveStateVramMarker[12] = {8, 0, 0, 0, 'G', 'P', 'U', '-', 'V', 'R', 'A', 'M'};
// A packed state's data is unpacked in steps of this many bytes until the marker is found, so
// that only VRAM itself is unpacked into the words.
inline constexpr size_t kSaveStateSearchWindow = size_t{64} << 10;
