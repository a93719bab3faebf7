#include "type1afm/type1_cipher.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HZPLANES_CIPHER_SSE2 1
#endif

namespace {

// r' = (c + r) * A + B (mod 2^16) chains every byte to the one before, a
// multiplication's latency each: about five cycles a byte, for a font
// whose private part and charstrings both pass through it. As
// r' = A r + k with k = A c + B from the cipher byte alone, eight steps
// make r8 = A^8 r + S with S a sum over the eight k, which a vector of
// 16-bit lanes works out in three shift-multiply-add rounds, leaving one
// multiplication per eight bytes on the chain.
constexpr std::uint16_t kA = 52845;
constexpr std::uint16_t kB = 22719;

constexpr std::uint16_t power(int n) {
    std::uint16_t p = 1;
    for (int i = 0; i < n; ++i) p = static_cast<std::uint16_t>(std::uint32_t{p} * kA);
    return p;
}

// Unsigned 32-bit arithmetic: the products overflow an int.
inline std::uint16_t step(std::uint16_t r, unsigned char c) {
    return static_cast<std::uint16_t>((std::uint32_t{c} + r) * kA + kB);
}

}  // namespace

std::size_t decryptInPlace(char* data, std::size_t size, std::uint16_t key, std::size_t skip) {
    if (size <= skip) return 0;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    std::uint16_t r = key;
    std::size_t i = 0;
    for (; i < skip; ++i) r = step(r, bytes[i]);
    unsigned char* out = bytes;  // behind bytes + i by skip: in place
#ifdef HZPLANES_CIPHER_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<short>(kA));
    const __m128i b = _mm_set1_epi16(static_cast<short>(kB));
    const __m128i a2 = _mm_set1_epi16(static_cast<short>(power(2)));
    const __m128i a4 = _mm_set1_epi16(static_cast<short>(power(4)));
    const __m128i powers = _mm_setr_epi16(
        1, static_cast<short>(power(1)), static_cast<short>(power(2)), static_cast<short>(power(3)),
        static_cast<short>(power(4)), static_cast<short>(power(5)), static_cast<short>(power(6)),
        static_cast<short>(power(7)));
    constexpr std::uint16_t a8 = power(8);
    for (; i + 8 <= size; i += 8) {
        __m128i c =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)), zero);
        __m128i s = _mm_add_epi16(_mm_mullo_epi16(c, a), b);  // lane j: k_j
        // lane j: the sum of A^(j-m) k_m over m <= j
        s = _mm_add_epi16(s, _mm_mullo_epi16(_mm_slli_si128(s, 2), a));
        s = _mm_add_epi16(s, _mm_mullo_epi16(_mm_slli_si128(s, 4), a2));
        s = _mm_add_epi16(s, _mm_mullo_epi16(_mm_slli_si128(s, 8), a4));
        // lane j: r after j steps
        __m128i states = _mm_add_epi16(
            _mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(r)), powers), _mm_slli_si128(s, 2));
        __m128i plain = _mm_xor_si128(c, _mm_srli_epi16(states, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(plain, zero));
        out += 8;
        r = static_cast<std::uint16_t>(std::uint32_t{r} * a8 +
                                       static_cast<std::uint32_t>(_mm_extract_epi16(s, 7)));
    }
#endif
    for (; i < size; ++i) {
        unsigned char c = bytes[i];
        *out++ = static_cast<unsigned char>(c ^ (r >> 8));
        r = step(r, c);
    }
    return size - skip;
}
