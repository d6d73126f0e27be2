#pragma once

#include <spng.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Hand-made PNG files of every colour type and bit depth, written by libspng's encoder (not by
// ours), for the reader tests and the fuzzing seeds.

struct CPngRecipe {
    uint32_t width = 4;
    uint32_t height = 2;
    uint8_t colourType = 3; // as PNG numbers them: 0 grey, 2 RGB, 3 indexed, 4 grey + alpha, 6 RGBA
    uint8_t bitDepth = 8;
    bool interlaced = false;
    std::vector<std::array<uint8_t, 3>> palette; // indexed: PLTE
    std::vector<uint8_t> paletteAlpha;           // indexed: tRNS, when not empty
    std::optional<std::array<uint16_t, 3>> key;  // grey (first value) or RGB: the tRNS colour key
    std::vector<uint16_t> samples;               // row by row, every channel of every pixel
};

inline uint32_t PngChannels(uint8_t colourType) {
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// The samples packed into PNG rows (big-endian, rows starting on a byte).
inline std::vector<uint8_t> PackPngRows(const CPngRecipe& s) {
    const uint32_t perRow = s.width * PngChannels(s.colourType);
    const size_t rowBytes = (size_t{perRow} * s.bitDepth + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * s.height, 0);
    for (uint32_t y = 0; y < s.height; ++y) {
        uint8_t* row = rows.data() + y * rowBytes;
        for (uint32_t i = 0; i < perRow; ++i) {
            const uint16_t v = s.samples.at(size_t{y} * perRow + i);
            if (s.bitDepth == 16) {
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                const uint32_t bit = i * s.bitDepth;
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - s.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

inline std::vector<uint8_t> MakePng(const CPngRecipe& s) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = s.width;
    ihdr.height = s.height;
    ihdr.bit_depth = s.bitDepth;
    ihdr.color_type = s.colourType;
    ihdr.interlace_method = s.interlaced ? 1 : 0;
    int error = spng_set_ihdr(ctx, &ihdr);
    if (!s.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<uint32_t>(s.palette.size());
        for (size_t i = 0; i < s.palette.size(); ++i)
            plte.entries[i] = {s.palette[i][0], s.palette[i][1], s.palette[i][2], 255};
        error = error ? error : spng_set_plte(ctx, &plte);
    }
    if (!s.paletteAlpha.empty() || s.key) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<uint32_t>(s.paletteAlpha.size());
        for (size_t i = 0; i < s.paletteAlpha.size(); ++i)
            trns.type3_alpha[i] = s.paletteAlpha[i];
        if (s.key) {
            trns.gray = (*s.key)[0];
            trns.red = (*s.key)[0];
            trns.green = (*s.key)[1];
            trns.blue = (*s.key)[2];
        }
        error = error ? error : spng_set_trns(ctx, &trns);
    }
    std::vector<uint8_t> rows = PackPngRows(s);
    error =
        error ? error : spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE);
    size_t size = 0;
    void* png = error ? nullptr : spng_get_png_buffer(ctx, &size, &error);
    spng_ctx_free(ctx);
    if (png == nullptr)
        throw std::runtime_error(std::string("cannot make the PNG fixture: ") + spng_strerror(error));
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + size);
    std::free(png);
    return bytes;
}

// A small indexed picture, 8 x 2 pixels, using every entry of a palette of `colours` entries.
inline CPngRecipe IndexedPng(uint8_t bitDepth, uint32_t colours) {
    CPngRecipe s;
    s.width = 8;
    s.bitDepth = bitDepth;
    for (uint32_t i = 0; i < colours; ++i)
        s.palette.push_back(
            {static_cast<uint8_t>(i * 8), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)});
    for (uint32_t i = 0; i < s.width * s.height; ++i)
        s.samples.push_back(static_cast<uint16_t>((i * 5 + 1) % colours));
    return s;
}
