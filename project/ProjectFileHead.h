#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// An image file given where a project is expected must be refused before any of its bytes
// are taken for records. The first eight bytes cannot tell: a TIM starts with its ID word 16
// like a project with its format tag, and a 4-bit TIM (flag 8) goes on like a project of
// eight entries. A TIM is known by its first block instead: the block length at offset 8 is
// 12 + 2 x W x H for the W and H at offsets 16 and 18, where a project holds its first
// record's reserved value 0 (an empty project ends before). A BMP starts with "BM".

// How many leading bytes of a file the test looks at.
constexpr size_t kProjectHeadSize = 20;

// "TIM" or "BMP" when `head` (a file's first bytes, up to kProjectHeadSize of them) is the
// start of that image format; empty when it may be a project.
std::string_view ImageFormatOfHead(std::span<const uint8_t> head);

// The same for the file at `path`; empty also when it cannot be read.
std::string_view ImageFormatOfFile(const std::string& path);

// "is a TIM image, not a project": the reason the open of such a file fails with.
std::string NotAProjectReason(std::string_view imageFormat);
