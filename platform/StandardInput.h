#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads standard input to its end into `bytes`. More than `limit` bytes fail with `tooMuch` as
// the reason, a failing read with the system's words.
bool ReadStandardInput(std::vector<uint8_t>& bytes, size_t limit, const std::string& tooMuch,
                       std::string* reason);
