// Account-number cleaning and the PL IBAN check (ISO 13616, MOD 97-10).
#include "rules/nrb.h"

#include <array>

#include "rules/pomijany_znak.h"
#include "text/filtr_ascii.h"
#include "text/utf8.h"
#include "text/znaki.h"

namespace wira {

namespace {

// For each ASCII byte whether cleaning keeps it.
std::array<unsigned char, 128> zostaje_ascii() {
  std::array<unsigned char, 128> zostaje{};
  for (char32_t z = 0; z < 128; ++z) zostaje[z] = !pomijany_znak(z);
  return zostaje;
}

}  // namespace

void nrb_czysty(std::string_view nrb, std::string& wynik) {
  static const std::array<unsigned char, 128> ZOSTAJE = zostaje_ascii();
  if (text::filtruj_ascii(nrb, wynik, [](unsigned char b) { return ZOSTAJE[b] != 0; })) return;
  wynik.clear();
  for (char32_t z : text::z_utf8(nrb)) {
    if (pomijany_znak(z)) continue;
    text::dopisz_utf8(wynik, z);
  }
}

namespace {

// Digits 3..26, then "2521" (P=25, L=21), then the two check digits.
bool reszta_jeden(const int (&cyfry)[26]) {
  int reszta = 0;
  const auto dodaj = [&](int d) { reszta = (reszta * 10 + d) % 97; };
  for (size_t i = 2; i < 26; ++i) dodaj(cyfry[i]);
  for (int d : {2, 5, 2, 1}) dodaj(d);
  dodaj(cyfry[0]);
  dodaj(cyfry[1]);
  return reszta == 1;
}

// The digits of an ASCII number, cleaned on the way: what nearly every file
// holds, without the code-point copies of the general path.
bool poprawny_ascii(std::string_view nrb) {
  int cyfry[26];
  std::size_t ile = 0;
  for (char c : nrb) {
    if (pomijany_znak(static_cast<char32_t>(c))) continue;
    if (c < '0' || c > '9' || ile == 26) return false;
    cyfry[ile++] = c - '0';
  }
  return ile == 26 && reszta_jeden(cyfry);
}

}  // namespace

bool nrb_poprawny(std::string_view nrb) {
  if (text::tylko_ascii(nrb)) return poprawny_ascii(nrb);
  const std::u32string znaki = text::z_utf8(nrb_czysty(nrb));
  if (znaki.size() != 26) return false;
  int cyfry[26];
  for (size_t i = 0; i < 26; ++i) {
    cyfry[i] = text::wartosc_cyfry(znaki[i]);
    if (cyfry[i] < 0) return false;
  }
  return reszta_jeden(cyfry);
}

}  // namespace wira
