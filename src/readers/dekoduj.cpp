// Decoding of uploaded bytes into UTF-8 text: strict UTF-8 (one leading
// byte-order mark dropped), then Windows-1250, then ISO-8859-2. The two single-byte code pages are tables
// written from their standard mappings: ICU's windows-1250 converter maps the five
// unassigned bytes to C1 controls, which must make the attempt fail instead.
#include "readers/dekoduj.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace wira::readers {
namespace {

constexpr std::string_view ZNAK_BOM = "\xEF\xBB\xBF";

// Bytes 0x80–0xFF of Windows-1250; 0 marks the five unassigned values.
constexpr std::array<char16_t, 128> CP1250 = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// Bytes 0xA0–0xFF of ISO-8859-2; 0x00–0x9F map to themselves.
constexpr std::array<char16_t, 96> ISO_8859_2 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // 0xA0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // 0xA8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // 0xB0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// One multi-byte sequence at `i` by the standard's table of well-formed forms;
// false when it is ill-formed.
bool sekwencja(const unsigned char* b, std::size_t n, std::size_t& i, char32_t& wynik) {
  const unsigned char c = b[i];
  std::size_t dlugosc;
  unsigned char min2 = 0x80, max2 = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    dlugosc = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    dlugosc = 3;
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    dlugosc = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return false;
  }
  if (n - i < dlugosc) return false;
  char32_t kod = c & (0xFF >> (dlugosc + 1));
  for (std::size_t k = 1; k < dlugosc; ++k) {
    const unsigned char d = b[i + k];
    if (d < (k == 1 ? min2 : 0x80) || d > (k == 1 ? max2 : 0xBF)) return false;
    kod = (kod << 6) | (d & 0x3F);
  }
  i += dlugosc;
  wynik = kod;
  return true;
}

// Strict UTF-8 like text::z_utf8_scisle, only checked: valid text is kept as it
// is. Runs of ASCII are skipped eight bytes at a time.
bool poprawne_utf8_szybko(std::string_view bajty) {
  const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
  const std::size_t n = bajty.size();
  std::size_t i = 0;
  char32_t kod;
  while (i < n) {
    while (n - i >= 16) {
      std::uint64_t a, c;
      std::memcpy(&a, b + i, 8);
      std::memcpy(&c, b + i + 8, 8);
      if (((a | c) & 0x8080808080808080ULL) != 0) break;
      i += 16;
    }
    if (i >= n) break;
    if (b[i] < 0x80) {
      ++i;
      continue;
    }
    if (!sekwencja(b, n, i, kod)) return false;
  }
  return true;
}

void dopisz_utf8_16(std::string& cel, char16_t z) {
  if (z < 0x80) {
    cel.push_back(static_cast<char>(z));
  } else if (z < 0x800) {
    cel.push_back(static_cast<char>(0xC0 | (z >> 6)));
    cel.push_back(static_cast<char>(0x80 | (z & 0x3F)));
  } else {
    cel.push_back(static_cast<char>(0xE0 | (z >> 12)));
    cel.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
    cel.push_back(static_cast<char>(0x80 | (z & 0x3F)));
  }
}

bool nieprzypisany_w_cp1250(unsigned char b) {
  return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

bool ma_nieprzypisany_w_cp1250(std::string_view bajty) {
  for (char c : bajty)
    if (nieprzypisany_w_cp1250(static_cast<unsigned char>(c))) return true;
  return false;
}

// A single-byte code page to UTF-8; `od` is the first byte that the table maps.
template <std::size_t N>
std::string ze_strony_kodowej(std::string_view bajty, const std::array<char16_t, N>& tablica, unsigned od) {
  std::string wynik;
  wynik.reserve(bajty.size() + bajty.size() / 4);
  for (char c : bajty) {
    const auto b = static_cast<unsigned char>(c);
    dopisz_utf8_16(wynik, b < od ? static_cast<char16_t>(b) : tablica[b - od]);
  }
  return wynik;
}

}  // namespace

Zdekodowany dekoduj(std::string_view bajty) {
  std::string_view bez_bom = bajty;
  if (bez_bom.substr(0, ZNAK_BOM.size()) == ZNAK_BOM) bez_bom.remove_prefix(ZNAK_BOM.size());
  if (poprawne_utf8_szybko(bez_bom)) return {std::string(bez_bom), "utf-8-sig"};
  // The single-byte code pages read every byte, a leading mark included.
  if (!ma_nieprzypisany_w_cp1250(bajty)) return {ze_strony_kodowej(bajty, CP1250, 0x80), "cp1250"};
  return {ze_strony_kodowej(bajty, ISO_8859_2, 0xA0), "iso-8859-2"};
}

Zdekodowany dekoduj(std::string&& bajty) {
  const bool bom = std::string_view(bajty).substr(0, ZNAK_BOM.size()) == ZNAK_BOM;
  if (!poprawne_utf8_szybko(std::string_view(bajty).substr(bom ? ZNAK_BOM.size() : 0)))
    return dekoduj(std::string_view(bajty));
  if (bom) bajty.erase(0, ZNAK_BOM.size());
  return {std::move(bajty), "utf-8-sig"};
}

}  // namespace wira::readers
