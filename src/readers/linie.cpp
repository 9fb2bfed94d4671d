// Line splitting, written by hand: the set of line ends is fixed and differs from
// every library's notion of a line. Works on UTF-8 bytes: the ASCII line ends are
// single bytes, NEL is C2 85, LS and PS are E2 80 A8 and E2 80 A9.
#include "readers/linie.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wira::readers {

namespace {

constexpr std::uint64_t JEDYNKI = 0x0101010101010101ULL;
constexpr std::uint64_t WYSOKIE = 0x8080808080808080ULL;

// Whether any byte of the word is below 0x1F or equals `bajt` (exact, no false negatives).
inline bool ma_mniejszy_niz_1f(std::uint64_t x) { return ((x - JEDYNKI * 0x1F) & ~x & WYSOKIE) != 0; }
inline bool ma_bajt(std::uint64_t x, unsigned char bajt) {
  const std::uint64_t y = x ^ (JEDYNKI * bajt);
  return ((y - JEDYNKI) & ~y & WYSOKIE) != 0;
}

// Length of the line end at `i`, or 0 when none starts there.
inline std::size_t dlugosc_konca(const unsigned char* b, std::size_t n, std::size_t i) {
  const unsigned char c = b[i];
  if (c <= 0x1E) {
    if (c == '\r') return i + 1 < n && b[i + 1] == '\n' ? 2 : 1;
    return (c >= 0x0A && c <= 0x0D) || c >= 0x1C ? 1 : 0;
  }
  if (c == 0xC2) return i + 1 < n && b[i + 1] == 0x85 ? 2 : 0;
  if (c == 0xE2) return i + 2 < n && b[i + 1] == 0x80 && (b[i + 2] == 0xA8 || b[i + 2] == 0xA9) ? 3 : 0;
  return 0;
}

}  // namespace

bool nastepna_linia(std::string_view tekst, std::size_t& pozycja, std::string_view& linia) {
  const std::size_t n = tekst.size();
  if (pozycja >= n) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(tekst.data());
  std::size_t i = pozycja;
  std::size_t koniec = 0;
  for (;;) {
#if defined(__SSE2__)
    // Blocks of sixteen bytes with no byte that can start a line end are skipped whole.
    const __m128i do_1e = _mm_set1_epi8(0x1E);
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(0xC2));
    const __m128i e2 = _mm_set1_epi8(static_cast<char>(0xE2));
    while (n - i >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i kandydat = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, do_1e), x),
                                            _mm_or_si128(_mm_cmpeq_epi8(x, c2), _mm_cmpeq_epi8(x, e2)));
      if (_mm_movemask_epi8(kandydat) != 0) break;
      i += 16;
    }
#endif
    // Words of eight bytes with no byte that can start a line end are skipped whole.
    while (n - i >= 8) {
      std::uint64_t x;
      std::memcpy(&x, b + i, 8);
      if (ma_mniejszy_niz_1f(x) || ma_bajt(x, 0xC2) || ma_bajt(x, 0xE2)) break;
      i += 8;
    }
    const std::size_t kres = n - i >= 8 ? i + 8 : n;
    for (; i < kres; ++i)
      if ((koniec = dlugosc_konca(b, n, i)) != 0) break;
    if (koniec != 0 || i >= n) break;
  }
  linia = tekst.substr(pozycja, i - pozycja);
  pozycja = i + koniec;
  return true;
}

}  // namespace wira::readers
