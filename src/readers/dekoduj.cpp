// Decoding of uploaded bytes into UTF-8 text: UTF-16 after its byte-order mark
// (Excel's "Unicode text"), strict UTF-8 (one leading byte-order mark dropped),
// then Windows-1250, then ISO-8859-2. The two single-byte code pages are tables
// written from their standard mappings: ICU's windows-1250 converter maps the five
// unassigned bytes to C1 controls, which must make the attempt fail instead.
#include "readers/dekoduj.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace wira::readers {
namespace {

constexpr std::string_view ZNAK_BOM = "\xEF\xBB\xBF";
constexpr std::string_view BOM_UTF16LE = "\xFF\xFE";
constexpr std::string_view BOM_UTF16BE = "\xFE\xFF";

// Bytes 0xC0–0xFF, the same in both code pages.
constexpr std::array<char16_t, 64> GORNE_C0_FF = {
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// Bytes 0x80–0xBF of Windows-1250; 0 marks the five unassigned values.
constexpr std::array<char16_t, 64> CP1250_80_BF = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
};

// Bytes 0xA0–0xBF of ISO-8859-2; 0x00–0x9F map to themselves.
constexpr std::array<char16_t, 32> ISO_8859_2_A0_BF = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // 0xA0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // 0xA8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // 0xB0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // 0xB8
};

bool nieprzypisany_w_cp1250(unsigned char b) {
  return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

bool ma_nieprzypisany_w_cp1250(std::string_view bajty) {
  for (char c : bajty)
    if (nieprzypisany_w_cp1250(static_cast<unsigned char>(c))) return true;
  return false;
}

// A single-byte code page to UTF-8: bytes below `od` map to themselves, those up
// to 0xBF through `tablica`, the rest through GORNE_C0_FF.
template <std::size_t N>
std::string ze_strony_kodowej(std::string_view bajty, const std::array<char16_t, N>& tablica, unsigned od) {
  static_assert(N <= 0x80);
  std::string wynik;
  wynik.reserve(bajty.size() + bajty.size() / 4);
  for (char c : bajty) {
    const auto b = static_cast<unsigned char>(c);
    const char16_t z = b < od ? b : b < 0xC0 ? tablica[b - od] : GORNE_C0_FF[b - 0xC0];
    text::dopisz_utf8(wynik, z);
  }
  return wynik;
}

// Hands each code point after the UTF-16 mark to `na_znak`; false, part way
// through, at an odd number of bytes or a surrogate without its pair.
template <class NaZnak>
bool przejdz_utf16(std::string_view bajty, KolejnoscUtf16 kolejnosc, NaZnak&& na_znak) {
  if (bajty.size() % 2 != 0) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
  const auto jednostka = [&](std::size_t i) -> char32_t {
    return kolejnosc == KolejnoscUtf16::LE ? (b[i + 1] << 8 | b[i]) : (b[i] << 8 | b[i + 1]);
  };
  for (std::size_t i = BOM_UTF16LE.size(); i < bajty.size(); i += 2) {
    char32_t z = jednostka(i);
    if (z >= 0xDC00 && z <= 0xDFFF) return false;
    if (z >= 0xD800 && z <= 0xDBFF) {
      if (i + 2 >= bajty.size()) return false;
      const char32_t druga = jednostka(i + 2);
      if (druga < 0xDC00 || druga > 0xDFFF) return false;
      z = 0x10000 + ((z - 0xD800) << 10) + (druga - 0xDC00);
      i += 2;
    }
    na_znak(z);
  }
  return true;
}

}  // namespace

std::optional<KolejnoscUtf16> znacznik_utf16(std::string_view bajty) {
  if (bajty.starts_with(BOM_UTF16LE)) return KolejnoscUtf16::LE;
  if (bajty.starts_with(BOM_UTF16BE)) return KolejnoscUtf16::BE;
  return std::nullopt;
}

bool poprawne_utf16(std::string_view bajty) {
  const auto kolejnosc = znacznik_utf16(bajty);
  return kolejnosc && przejdz_utf16(bajty, *kolejnosc, [](char32_t) {});
}

Zdekodowany dekoduj(std::string_view bajty, std::string& bufor) {
  if (const auto kolejnosc = znacznik_utf16(bajty)) {
    bufor.clear();
    bufor.reserve(bajty.size() + bajty.size() / 2);  // three UTF-8 bytes at most for two UTF-16 bytes
    if (przejdz_utf16(bajty, *kolejnosc, [&](char32_t z) { text::dopisz_utf8(bufor, z); }))
      return {bufor, *kolejnosc == KolejnoscUtf16::LE ? "UTF-16LE" : "UTF-16BE"};
    // Damaged UTF-16 fails as a whole, as every attempt does; the next ones read it.
    bufor.clear();
  }
  std::string_view bez_bom = bajty;
  if (bez_bom.substr(0, ZNAK_BOM.size()) == ZNAK_BOM) bez_bom.remove_prefix(ZNAK_BOM.size());
  if (text::poprawne_utf8(bez_bom)) return {bez_bom, "utf-8-sig"};
  // The single-byte code pages read every byte, a leading mark included.
  if (!ma_nieprzypisany_w_cp1250(bajty)) {
    bufor = ze_strony_kodowej(bajty, CP1250_80_BF, 0x80);
    return {bufor, "cp1250"};
  }
  bufor = ze_strony_kodowej(bajty, ISO_8859_2_A0_BF, 0xA0);
  return {bufor, "iso-8859-2"};
}

}  // namespace wira::readers
