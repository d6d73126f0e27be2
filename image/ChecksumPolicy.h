#pragma once

// Whether the readers refuse data whose checksum does not match: the PNG chunks' CRC-32 and
// their deflate streams' Adler-32, and the packed save states' zlib, gzip and xz checks. A fuzz
// build lets such data through: nearly every mutated input gets its checksum wrong, and would
// otherwise be refused before any rule past the checksum is tried. Every other build refuses it.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr bool kChecksumsChecked = false;
#else
inline constexpr bool kChecksumsChecked = true;
#endif
