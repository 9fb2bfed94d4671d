// Test day indexes: the hashes sorted and written with the program's own writer.
#include "support/indeks_testowy.h"

#include <algorithm>
#include <stdexcept>

#include "plik_plaski/dni.h"
#include "plik_plaski/pisarz_indeksu.h"

namespace wira::test {

// Turns a few hex hashes and masks into a day index on disk. The hashes are decoded, sorted and
// freed of duplicates, then handed to the index writer one section at a time. The writer works on
// a temporary file, which takes the day's real path only after zakoncz has returned.
void zapisz_indeks(const DzienIndeksu& d, const std::filesystem::path& katalog) {
  std::filesystem::create_directories(katalog);
  std::vector<plik_plaski::Skrot> skroty;
  for (const std::string& hex : d.czynni) {
    plik_plaski::Skrot s;
    // The length is compared first, so a string of the wrong length never reaches z_hex and its
    // output array.
    if (hex.size() != 2 * s.size() || !plik_plaski::z_hex(hex, s.data()))
      throw std::invalid_argument("not a hash: " + hex);
    skroty.push_back(s);
  }
  std::sort(skroty.begin(), skroty.end());
  // std::unique drops only equal neighbours, so it depends on the sort above.
  skroty.erase(std::unique(skroty.begin(), skroty.end()), skroty.end());
  const std::filesystem::path cel = plik_plaski::sciezka_dnia(katalog, d.data);
  std::filesystem::path tymczasowy = cel;
  tymczasowy += ".tmp";
  plik_plaski::PisarzIndeksu pisarz(tymczasowy);
  pisarz.zacznij(plik_plaski::CZYNNI);
  for (const plik_plaski::Skrot& s : skroty) pisarz.dodaj(s);
  pisarz.zacznij(plik_plaski::ZWOLNIENI);
  for (const std::string& m : d.maski) pisarz.dodaj_maske(m);
  pisarz.zakoncz(d.data, d.rundy, nullptr);
  std::filesystem::rename(tymczasowy, cel);
  pisarz.przekazany();
}

}  // namespace wira::test
