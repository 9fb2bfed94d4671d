// Writes src/text/tablice_unicode.cpp from ICU's character data: classes, digit
// values and full root-locale case mappings of every code point, as two-stage tables.
// Usage: generuj_tablice OUTPUT_FILE
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "text/tablice_unicode.h"

namespace {

using namespace wira::text::unicode;

using Mapowanie = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// The full mapping of one code point on its own, as ICU's whole-string function
// gives it in the root locale. Alone, a capital sigma has no cased letter before
// it, so this is its ordinary mapping; the final form is a rule of the caller.
std::u32string mapuj(UChar32 z, Mapowanie funkcja) {
  UChar zrodlo[2], cel[16];
  int32_t n = 0;
  U16_APPEND_UNSAFE(zrodlo, n, z);
  UErrorCode blad = U_ZERO_ERROR;
  const int32_t dlugosc = funkcja(cel, 16, zrodlo, n, "", &blad);
  if (U_FAILURE(blad)) throw std::runtime_error("ICU case mapping failed");
  std::u32string wynik;
  for (int32_t i = 0; i < dlugosc;) {
    UChar32 c;
    U16_NEXT(cel, i, dlugosc, c);
    wynik.push_back(static_cast<char32_t>(c));
  }
  return wynik;
}

bool slowo(UChar32 z) {
  switch (u_charType(z)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return z == '_';
  }
}

// ICU's final-sigma search asks about case-ignorability first, so a character
// that is both cased and case-ignorable is passed over.
std::uint16_t klasy(UChar32 z) {
  std::uint16_t c = 0;
  if (slowo(z)) c |= SLOWO;
  if (u_charType(z) == U_DECIMAL_DIGIT_NUMBER) {
    c |= CYFRA | static_cast<std::uint16_t>(u_charDigitValue(z) << PRZESUNIECIE_CYFRY);
  }
  if (u_hasBinaryProperty(z, UCHAR_CASE_IGNORABLE)) {
    c |= POMIJANY;
  } else if (u_hasBinaryProperty(z, UCHAR_CASED)) {
    c |= Z_WIELKOSCIA;
  }
  return c;
}

struct Budowa {
  std::vector<Rekord> rekordy;
  std::map<std::tuple<std::int32_t, std::int32_t, std::uint16_t>, std::size_t> numery_rekordow;
  std::vector<Ciag> wielkie_ciagi, male_ciagi;
  std::vector<std::size_t> etap1, etap2;
  std::map<std::vector<std::size_t>, std::size_t> numery_blokow;

  // A delta for a one-code-point mapping; a longer one goes to `ciagi`.
  static std::int32_t zapisz(UChar32 z, const std::u32string& m, std::uint16_t& cechy,
                             std::uint16_t bit_ciagu, std::vector<Ciag>& ciagi) {
    if (m.size() == 1) return static_cast<std::int32_t>(m[0]) - z;
    if (m.empty() || m.size() > 3) throw std::runtime_error("mapping of unexpected length");
    cechy |= bit_ciagu;
    Ciag c{static_cast<char32_t>(z), {}};
    for (std::size_t i = 0; i < m.size(); ++i) c.mapa[i] = m[i];
    ciagi.push_back(c);
    return 0;
  }

  std::size_t numer_rekordu(UChar32 z) {
    std::uint16_t cechy = klasy(z);
    const std::int32_t wielka = zapisz(z, mapuj(z, u_strToUpper), cechy, WIELKA_CIAG, wielkie_ciagi);
    const std::int32_t mala = zapisz(z, mapuj(z, u_strToLower), cechy, MALA_CIAG, male_ciagi);
    auto [it, nowy] = numery_rekordow.try_emplace({wielka, mala, cechy}, rekordy.size());
    if (nowy) rekordy.push_back({wielka, mala, cechy});
    return it->second;
  }

  void buduj() {
    rekordy.push_back({0, 0, 0});
    numery_rekordow[{0, 0, 0}] = 0;
    const UChar32 rozmiar_bloku = 1 << BITY_BLOKU;
    for (UChar32 poczatek = 0; poczatek < static_cast<UChar32>(ZNAKI); poczatek += rozmiar_bloku) {
      std::vector<std::size_t> blok;
      for (UChar32 z = poczatek; z < poczatek + rozmiar_bloku; ++z) blok.push_back(numer_rekordu(z));
      auto [it, nowy] = numery_blokow.try_emplace(blok, numery_blokow.size());
      if (nowy) etap2.insert(etap2.end(), blok.begin(), blok.end());
      etap1.push_back(it->second);
    }
  }

  std::size_t bajty() const {
    return etap1.size() * sizeof(NumerBloku) + etap2.size() * sizeof(NumerRekordu) +
           rekordy.size() * sizeof(Rekord) + (wielkie_ciagi.size() + male_ciagi.size()) * sizeof(Ciag);
  }
};

void tablica(std::ostream& o, const char* deklaracja, const std::vector<std::size_t>& v) {
  o << deklaracja << " = {\n";
  for (std::size_t i = 0; i < v.size(); ++i)
    o << v[i] << (i + 1 == v.size() ? "\n" : i % 20 == 19 ? ",\n" : ",");
  o << "};\n\n";
}

void ciagi(std::ostream& o, const char* nazwa, const std::vector<Ciag>& v) {
  o << "constexpr Ciag " << nazwa << "_[] = {\n";
  for (const Ciag& c : v) {
    o << "{0x" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.znak) << ", {";
    for (int i = 0; i < 3; ++i) o << (i ? ", " : "") << "0x" << static_cast<std::uint32_t>(c.mapa[i]);
    o << std::dec << "}},\n";
  }
  o << "};\n\n";
}

std::string tekst(const Budowa& b) {
  std::ostringstream o;
  o << "// Generated by tools/unicode/generuj_tablice from ICU " U_ICU_VERSION " (Unicode " U_UNICODE_VERSION
       "); do not edit.\n"
       "// Regenerate: cmake --build build --target tablice_unicode. "
    << b.bajty() << " bytes of tables.\n"
    << "#include \"text/tablice_unicode.h\"\n\n"
       "// clang-format off\n"
       "namespace wira::text::unicode {\n\n"
       "const char WERSJA_UNICODE[] = \"" U_UNICODE_VERSION "\";\n\n";
  tablica(o, "const NumerBloku ETAP1[ZNAKI >> BITY_BLOKU]", b.etap1);
  tablica(o, "const NumerRekordu ETAP2[]", b.etap2);
  o << "const Rekord REKORDY[] = {\n";
  for (const Rekord& r : b.rekordy) o << "{" << r.wielka << ", " << r.mala << ", " << r.cechy << "},\n";
  o << "};\n\n"
       "namespace {\n\n";
  ciagi(o, "WIELKIE_CIAGI", b.wielkie_ciagi);
  ciagi(o, "MALE_CIAGI", b.male_ciagi);
  o << "}  // namespace\n\n"
       "const std::span<const Ciag> WIELKIE_CIAGI(WIELKIE_CIAGI_);\n"
       "const std::span<const Ciag> MALE_CIAGI(MALE_CIAGI_);\n\n"
       "}  // namespace wira::text::unicode\n"
       "// clang-format on\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  Budowa b;
  b.buduj();
  if (b.numery_blokow.size() > std::numeric_limits<NumerBloku>::max() + std::size_t{1} ||
      b.rekordy.size() > std::numeric_limits<NumerRekordu>::max() + std::size_t{1}) {
    std::fprintf(stderr, "%zu blocks, %zu records: widen NumerBloku or NumerRekordu\n",
                 b.numery_blokow.size(), b.rekordy.size());
    return 1;
  }
  std::ofstream plik(argv[1], std::ios::binary);
  plik << tekst(b);
  if (!plik.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("Unicode %s: %zu blocks, %zu records, %zu + %zu long mappings, %zu bytes\n", U_UNICODE_VERSION,
              b.numery_blokow.size(), b.rekordy.size(), b.wielkie_ciagi.size(), b.male_ciagi.size(),
              b.bajty());
  return 0;
}
