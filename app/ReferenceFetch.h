#pragma once

#include <QString>

#include <string>
#include <vector>

// Raw VRAM fetched over HTTP from an emulator's debugger server.

inline constexpr const char* kDefaultEmulatorVramUrl = "http://127.0.0.1:8080/api/v1/gpu/vram/raw";
// The whole exchange, from the request to the last byte; a debugger server answers at once.
inline constexpr int kEmulatorFetchTimeoutMs = 3000;

// GETs `url` and keeps its body in `bytes` only when the answer is a success of exactly
// kReferenceBytes bytes within `timeoutMs`; otherwise `reason` says what came instead. Waits in
// an event loop of its own that takes no user input, so no command runs meanwhile.
bool FetchRawVram(const QString& url, int timeoutMs, std::vector<uint8_t>& bytes, std::string& reason);
