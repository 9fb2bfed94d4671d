// Reading a day's index: header checks, lookups through the prefix table and a
// binary search inside the prefix's range, masks by sort code.
#include "plik_plaski/indeks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "plik_plaski/jako_wynik.h"
#include "plik_plaski/maski.h"

namespace wira::plik_plaski {
namespace {

[[noreturn]] void uszkodzony(const std::filesystem::path& sciezka) {
  throw std::runtime_error("uszkodzony indeks pliku plaskiego: " + sciezka.filename().string());
}

// Subtracting and dividing avoids the overflow that poczatek + liczba * rozmiar could have with
// damaged numbers. In a file of 1000 bytes with a start of 256, 744 / 64 leaves room for 11
// hashes, not 12.
bool miesci_sie(std::uint64_t poczatek, std::uint64_t liczba, std::uint64_t rozmiar, std::uint64_t plik) {
  return poczatek <= plik && liczba <= (plik - poczatek) / rozmiar;
}

// Every offset and count inside a file of `rozmiar` bytes.
void sprawdz(const NaglowekIndeksu& n, std::uint64_t rozmiar, const std::filesystem::path& sciezka) {
  if (std::memcmp(n.magia, MAGIA_INDEKSU, sizeof n.magia) != 0 || n.rozmiar_pliku != rozmiar || n.rundy == 0)
    uszkodzony(sciezka);
  for (int l = 0; l < LICZBA_LIST; ++l) {
    // Prefix tables store positions as 32-bit numbers, which limits the count of a list. Their
    // offsets must be multiples of four because the tables are read in place through a uint32
    // pointer.
    if (!miesci_sie(n.poczatek[l], n.liczba[l], ROZMIAR_SKROTU, rozmiar) ||
        !miesci_sie(n.prefiksy[l], LICZBA_PREFIKSOW + 1, sizeof(std::uint32_t), rozmiar) ||
        n.liczba[l] > UINT32_MAX || n.prefiksy[l] % sizeof(std::uint32_t) != 0)
      uszkodzony(sciezka);
  }
  if (!miesci_sie(n.poczatek_masek, n.liczba_masek, DLUGOSC_MASKI, rozmiar)) uszkodzony(sciezka);
}

}  // namespace

Wynik<std::unique_ptr<IndeksDnia>> otworz_indeks(const std::filesystem::path& sciezka) {
  return jako_wynik([&] { return std::make_unique<IndeksDnia>(sciezka); });
}

NaglowekIndeksu czytaj_naglowek(const std::filesystem::path& sciezka) {
  std::error_code ec;
  const auto rozmiar = std::filesystem::file_size(sciezka, ec);
  std::ifstream plik(sciezka, std::ios::binary);
  NaglowekIndeksu n{};
  // A file shorter than the header fails in read, so a partly filled header is never checked or
  // returned.
  if (ec || !plik.read(reinterpret_cast<char*>(&n), sizeof n)) uszkodzony(sciezka);
  sprawdz(n, rozmiar, sciezka);
  return n;
}

IndeksDnia::IndeksDnia(const std::filesystem::path& sciezka) : plik_(sciezka) {
  // This must come before the copy, which would otherwise read past the end of a short mapping.
  if (plik_.rozmiar() < sizeof n_) uszkodzony(sciezka);
  std::memcpy(&n_, plik_.dane(), sizeof n_);
  sprawdz(n_, plik_.rozmiar(), sciezka);
  for (int l = 0; l < LICZBA_LIST; ++l) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(plik_.dane() + n_.prefiksy[l]);
    // The extra last entry marks where the final prefix ends, so it must equal the list's length.
    // czytaj_naglowek does not look at the tables; this is checked only on opening.
    if (p[LICZBA_PREFIKSOW] != n_.liczba[l]) uszkodzony(sciezka);
  }
}

std::string IndeksDnia::data() const { return std::string(n_.data, sizeof n_.data); }

bool IndeksDnia::zawiera(Lista l, const Skrot& s) const {
  const auto* prefiksy = reinterpret_cast<const std::uint32_t*>(plik_.dane() + n_.prefiksy[l]);
  // The first byte is the high one, which keeps prefixes in the order of the sorted hashes: bytes
  // 0x12 0x34 give 4660, and the candidates lie from prefiksy[4660] up to, not including,
  // prefiksy[4661]. For 65535 the extra entry supplies the end.
  const std::uint32_t p = (std::uint32_t{s[0]} << 8) | s[1];
  std::uint32_t lewy = prefiksy[p], prawy = prefiksy[p + 1];
  if (prawy > n_.liczba[l] || lewy > prawy) return false;  // a damaged table finds nothing
  const std::uint8_t* skroty = plik_.dane() + n_.poczatek[l];
  while (lewy < prawy) {
    const std::uint32_t srodek = lewy + (prawy - lewy) / 2;
    // The index is widened before multiplying, as a 32-bit product would wrap from 67108864 hashes
    // on. memcmp compares unsigned bytes, the order the search relies on.
    const int c = std::memcmp(skroty + std::size_t{srodek} * ROZMIAR_SKROTU, s.data(), ROZMIAR_SKROTU);
    if (c == 0) return true;
    if (c < 0)
      lewy = srodek + 1;
    else
      prawy = srodek;
  }
  return false;
}

bool IndeksDnia::zawiera(const Skrot& s) const { return zawiera(CZYNNI, s) || zawiera(ZWOLNIENI, s); }

// The views point into the mapped file, so they must not outlive this IndeksDnia.
std::vector<std::string_view> IndeksDnia::maski_banku(std::string_view numer) const {
  const char* maski = reinterpret_cast<const char*>(plik_.dane() + n_.poczatek_masek);
  const std::size_t ile = n_.liczba_masek;
  // Sorted by sort code: the first mask of the bank, then every one after it.
  std::size_t lewy = 0, prawy = ile;
  // The search does not stop at a match, because a bank can have several masks and the first is
  // needed. For an unknown bank it ends at the next higher number or at the end, and the result is
  // empty.
  while (lewy < prawy) {
    const std::size_t srodek = lewy + (prawy - lewy) / 2;
    if (numer_banku(std::string_view(maski + srodek * DLUGOSC_MASKI, DLUGOSC_MASKI)) < numer)
      lewy = srodek + 1;
    else
      prawy = srodek;
  }
  std::vector<std::string_view> wynik;
  for (std::size_t i = lewy; i < ile; ++i) {
    std::string_view m(maski + i * DLUGOSC_MASKI, DLUGOSC_MASKI);
    if (numer_banku(m) != numer) break;
    wynik.push_back(m);
  }
  return wynik;
}

}  // namespace wira::plik_plaski
