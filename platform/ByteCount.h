#pragma once

#include <cstdint>
#include <string>

// Sizes in messages, as people read them when they compare them with a file manager's.

// "1,048,576".
std::string GroupedCount(uint64_t n);
// "1,048,576 bytes", "1 byte".
std::string ByteCount(uint64_t n);
