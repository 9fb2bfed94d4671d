// The on-disk layout of one day's index: a fixed header, the two sorted lists
// of 64-byte hashes, a prefix table per list (where each first-two-byte value
// starts) and the masks sorted by sort code. Written and read by the same
// machine, so numbers are in its own byte order.
#pragma once

#include <cstdint>

namespace wira::plik_plaski {

inline constexpr char MAGIA_INDEKSU[8] = {'W', 'I', 'R', 'A', 'P', 'P', '0', '1'};
inline constexpr std::uint32_t LICZBA_PREFIKSOW = 65536;  // first two bytes of a hash
inline constexpr std::uint32_t ROZMIAR_SKROTU = 64;

enum Lista : int { CZYNNI = 0, ZWOLNIENI = 1, LICZBA_LIST = 2 };

struct NaglowekIndeksu {
  char magia[8];
  char data[8];  // YYYYMMDD, the file's dataGenerowaniaDanych
  std::uint32_t rundy;
  std::uint32_t ma_sha512;  // 1 when sha512 holds the JSON's digest
  std::uint64_t liczba[LICZBA_LIST];
  std::uint64_t poczatek[LICZBA_LIST];  // offsets of the hash lists
  std::uint64_t prefiksy[LICZBA_LIST];  // offsets of the prefix tables (LICZBA_PREFIKSOW + 1 uint32 each)
  std::uint64_t liczba_masek;
  std::uint64_t poczatek_masek;  // 26 bytes a mask
  std::uint64_t rozmiar_pliku;   // the whole file, so a cut-off file is seen
  std::uint8_t sha512[64];
  std::uint8_t zapas[256 - 8 - 8 - 4 - 4 - 8 * 9 - 64];
};
static_assert(sizeof(NaglowekIndeksu) == 256);

}  // namespace wira::plik_plaski
