// Case mapping through ICU's whole-string functions, which apply the special
// (one-to-many) mappings; ICU works in UTF-16, so convert in and out.
#include "text/wielkosc_liter.h"

#include <unicode/ustring.h>

#include <stdexcept>
#include <vector>

#include "text/utf8.h"

namespace wira::text {
namespace {

using Mapowanie = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u16string do_utf16(std::u32string_view t) {
  std::u16string w;
  w.reserve(t.size());
  for (char32_t z : t) {
    if (z >= 0x10000) {
      z -= 0x10000;
      w.push_back(static_cast<char16_t>(0xD800 + (z >> 10)));
      w.push_back(static_cast<char16_t>(0xDC00 + (z & 0x3FF)));
    } else {
      w.push_back(static_cast<char16_t>(z));
    }
  }
  return w;
}

std::u32string z_utf16(const std::u16string& t) {
  std::u32string w;
  w.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t z = t[i];
    if (z >= 0xD800 && z <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      z = 0x10000 + ((z - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    }
    w.push_back(z);
  }
  return w;
}

std::u32string mapuj(std::u32string_view t, Mapowanie funkcja) {
  if (t.empty()) return {};
  const std::u16string zrodlo = do_utf16(t);
  std::u16string cel(zrodlo.size() * 3 + 4, u'\0');
  for (int proba = 0; proba < 2; ++proba) {
    UErrorCode blad = U_ZERO_ERROR;
    const int32_t dlugosc = funkcja(reinterpret_cast<UChar*>(cel.data()), static_cast<int32_t>(cel.size()),
                                    reinterpret_cast<const UChar*>(zrodlo.data()),
                                    static_cast<int32_t>(zrodlo.size()), "", &blad);
    if (blad == U_BUFFER_OVERFLOW_ERROR) {
      cel.resize(static_cast<size_t>(dlugosc));
      continue;
    }
    if (U_FAILURE(blad)) throw std::runtime_error("błąd zmiany wielkości liter");
    cel.resize(static_cast<size_t>(dlugosc));
    return z_utf16(cel);
  }
  throw std::runtime_error("błąd zmiany wielkości liter");
}

bool ascii(std::u32string_view t) {
  for (char32_t z : t)
    if (z >= 0x80) return false;
  return true;
}

}  // namespace

std::u32string wielkie(std::u32string_view t) {
  if (ascii(t)) {  // the common case needs no ICU round trip
    std::u32string w(t);
    for (auto& z : w)
      if (z >= 'a' && z <= 'z') z -= 32;
    return w;
  }
  return mapuj(t, u_strToUpper);
}

std::u32string male(std::u32string_view t) {
  if (ascii(t)) {
    std::u32string w(t);
    for (auto& z : w)
      if (z >= 'A' && z <= 'Z') z += 32;
    return w;
  }
  return mapuj(t, u_strToLower);
}

std::string wielkie_utf8(std::string_view t) { return do_utf8(wielkie(z_utf8(t))); }
std::string male_utf8(std::string_view t) { return do_utf8(male(z_utf8(t))); }

}  // namespace wira::text
