// Unicode character data as compact generated tables (tablice_unicode.cpp, written
// from ICU by tools/unicode): a two-stage lookup from a code point to its record.
#pragma once

#include <cstdint>
#include <span>

namespace wira::text::unicode {

// Bits of Rekord::cechy.
inline constexpr std::uint16_t SLOWO = 1 << 0;  // Lu Ll Lt Lm Lo Nd Nl No, or '_'
inline constexpr std::uint16_t CYFRA = 1 << 1;  // Nd; its value sits at PRZESUNIECIE_CYFRY
// Cased and not case-ignorable: the search around a capital sigma stops here with "cased".
inline constexpr std::uint16_t Z_WIELKOSCIA = 1 << 2;
// Case-ignorable: the search around a capital sigma passes over it.
inline constexpr std::uint16_t POMIJANY = 1 << 3;
// The mapping is several code points, found in WIELKIE_CIAGI or MALE_CIAGI.
inline constexpr std::uint16_t WIELKA_CIAG = 1 << 4;
inline constexpr std::uint16_t MALA_CIAG = 1 << 5;
inline constexpr int PRZESUNIECIE_CYFRY = 8;

struct Rekord {
  std::int32_t wielka;  // delta to the upper-case code point, 0 with WIELKA_CIAG
  std::int32_t mala;
  std::uint16_t cechy;
};

// A mapping to several code points, the unused tail zero. Tables sorted by `znak`.
struct Ciag {
  char32_t znak;
  char32_t mapa[3];
};

inline constexpr int BITY_BLOKU = 7;
inline constexpr char32_t ZNAKI = 0x110000;
// The generator fails when a new Unicode version outgrows these.
using NumerBloku = std::uint8_t;
using NumerRekordu = std::uint8_t;

extern const char WERSJA_UNICODE[];
extern const NumerBloku ETAP1[ZNAKI >> BITY_BLOKU];  // block number per block of code points
extern const NumerRekordu ETAP2[];                   // record number per code point of a block
extern const Rekord REKORDY[];                       // REKORDY[0]: no class, maps to itself
extern const std::span<const Ciag> WIELKIE_CIAGI;
extern const std::span<const Ciag> MALE_CIAGI;

inline const Rekord& rekord(char32_t z) {
  if (z >= ZNAKI) return REKORDY[0];
  const std::uint32_t blok = ETAP1[z >> BITY_BLOKU];
  return REKORDY[ETAP2[(blok << BITY_BLOKU) | (z & ((1u << BITY_BLOKU) - 1))]];
}

}  // namespace wira::text::unicode
