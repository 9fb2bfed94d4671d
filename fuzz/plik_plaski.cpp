// Fuzzes the flat file's day reader: any bytes as the day's JSON, streamed into
// an index; a file that is read whole is then mapped and looked up. Only a
// std::runtime_error for a file of the wrong shape may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "plik_plaski/czytnik_json.h"
#include "plik_plaski/indeks.h"
#include "plik_plaski/pisarz_indeksu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  using namespace wira::plik_plaski;
  static const std::filesystem::path SCIEZKA =
      std::filesystem::temp_directory_path() / ("fuzz-plik-plaski-" + std::to_string(getpid()) + ".idx");
  std::size_t pozycja = 0;
  // Small pieces, so that tokens straddle the reader's buffer refills.
  const ZrodloBajtow zrodlo = [&](char* bufor, std::size_t n) {
    const std::size_t ile = std::min({n, rozmiar - pozycja, std::size_t{7}});
    std::memcpy(bufor, dane + pozycja, ile);
    pozycja += ile;
    return ile;
  };
  try {
    PisarzIndeksu pisarz(SCIEZKA);
    const OpisDnia opis = czytaj_plik_dnia(zrodlo, pisarz, nullptr);
    pisarz.zakoncz(opis.data, opis.rundy, &opis.sha512);
    if (const auto indeks = otworz_indeks(SCIEZKA)) {
      Skrot zero{};
      (void)(*indeks)->zawiera(zero);
      (void)(*indeks)->maski_banku("10100055");
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
