#include "PixelRows.h"

#include "LittleEndian.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVEX_HAVE_SSSE3_ROWS 1
#endif

namespace {

void BgrToPixelsScalar(uint32_t* dst, const uint8_t* src, int count) {
    // Blue, green, red read as one little-endian word are 0x00RRGGBB already; the word of the
    // last pixel would reach past the row, so that one is read byte by byte.
    for (int x = 0; x + 1 < count; ++x)
        dst[x] = 0xFF000000u | (ReadLE32(src + 3 * x) & 0x00FFFFFFu);
    if (count > 0) {
        const uint8_t* last = src + 3 * (count - 1);
        dst[count - 1] = RgbPixel(last[2], last[1], last[0]);
    }
}

void BgrToWordsScalar(uint8_t* dst, const uint8_t* src, int count) {
    for (int x = 0; x < count; ++x, src += 3)
        WriteLE16(dst + 2 * x, ColourWord(src[2], src[1], src[0]));
}

void PixelsToRgbScalar(uint8_t* dst, const uint32_t* src, int count) {
    for (int x = 0; x < count; ++x, dst += 3) {
        dst[0] = PixelRed(src[x]);
        dst[1] = PixelGreen(src[x]);
        dst[2] = PixelBlue(src[x]);
    }
}

#ifdef KORVEX_HAVE_SSSE3_ROWS

// Sixteen pixels a step: three 16-byte loads hold 48 bytes of BGR triples, four shuffles
// spread them into four pixels each, and the alpha byte is set.
__attribute__((target("ssse3"))) int BgrToPixelsSsse3(uint32_t* dst, const uint8_t* src, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i spreadHigh = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 16 <= count; x += 16, src += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        auto* out = reinterpret_cast<__m128i*>(dst + x);
        _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, spread), alpha));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), alpha));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), alpha));
        _mm_storeu_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(c, spreadHigh), alpha));
    }
    return x;
}

// Eight pixels a step: two overlapping 16-byte loads cover their 24 bytes; shuffles put each
// channel in its own 16-bit lanes, where shifts make the colour word.
__attribute__((target("ssse3"))) int BgrToWordsSsse3(uint8_t* dst, const uint8_t* src, int count) {
    // Channel c of pixels 0-4 lies in the first load at 3i + c, of pixels 5-7 in the second
    // (loaded 8 bytes on) at 3i + c - 8.
    auto lanes = [](int c, bool second) {
        alignas(16) int8_t m[16];
        for (int i = 0; i < 8; ++i) {
            const int at = 3 * i + c - (second ? 8 : 0);
            const bool mine = second ? i >= 5 : i < 5;
            m[2 * i] = static_cast<int8_t>(mine ? at : -1);
            m[2 * i + 1] = -1;
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    };
    const __m128i blue0 = lanes(0, false), blue1 = lanes(0, true);
    const __m128i green0 = lanes(1, false), green1 = lanes(1, true);
    const __m128i red0 = lanes(2, false), red1 = lanes(2, true);
    int x = 0;
    for (; x + 8 <= count; x += 8, src += 24) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        const __m128i blue = _mm_or_si128(_mm_shuffle_epi8(first, blue0), _mm_shuffle_epi8(second, blue1));
        const __m128i green = _mm_or_si128(_mm_shuffle_epi8(first, green0), _mm_shuffle_epi8(second, green1));
        const __m128i red = _mm_or_si128(_mm_shuffle_epi8(first, red0), _mm_shuffle_epi8(second, red1));
        const __m128i word =
            _mm_or_si128(_mm_or_si128(_mm_srli_epi16(red, 3), _mm_slli_epi16(_mm_srli_epi16(green, 3), 5)),
                         _mm_slli_epi16(_mm_srli_epi16(blue, 3), 10));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), word);
    }
    return x;
}

// Sixteen pixels a step: each shuffle packs four pixels' red, green and blue into 12 bytes, and
// byte shifts join the four results into three whole 16-byte stores.
__attribute__((target("ssse3"))) int PixelsToRgbSsse3(uint8_t* dst, const uint32_t* src, int count) {
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= count; x += 16, dst += 48) {
        const auto* in = reinterpret_cast<const __m128i*>(src + x);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), pack);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pack);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pack);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pack);
        auto* out = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return x;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

void BgrToPixels(uint32_t* dst, const uint8_t* src, int count) {
    int done = 0;
#ifdef KORVEX_HAVE_SSSE3_ROWS
    if (HasSsse3())
        done = BgrToPixelsSsse3(dst, src, count);
#endif
    BgrToPixelsScalar(dst + done, src + 3 * done, count - done);
}

void PixelsToRgb(uint8_t* dst, const uint32_t* src, int count) {
    int done = 0;
#ifdef KORVEX_HAVE_SSSE3_ROWS
    if (HasSsse3())
        done = PixelsToRgbSsse3(dst, src, count);
#endif
    PixelsToRgbScalar(dst + 3 * done, src + done, count - done);
}

void BgrToWords(uint8_t* dst, const uint8_t* src, int count) {
    int done = 0;
#ifdef KORVEX_HAVE_SSSE3_ROWS
    if (HasSsse3())
        done = BgrToWordsSsse3(dst, src, count);
#endif
    BgrToWordsScalar(dst + 2 * done, src + 3 * done, count - done);
}
