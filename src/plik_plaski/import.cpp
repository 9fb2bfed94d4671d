// The import: pick the reader by the file's kind, stream into a temporary
// index, check the day and the digest, then rename it into place.
#include "plik_plaski/import.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

#include "plik_plaski/archiwum.h"
#include "plik_plaski/czytnik_json.h"
#include "plik_plaski/jako_wynik.h"
#include "plik_plaski/mapowanie.h"
#include "plik_plaski/pisarz_indeksu.h"

namespace wira::plik_plaski {
namespace {

// Reading and indexing happen outside this lock, so a long import holds up another one only in its
// last step.
std::mutex MUTEX_KONCA;  // held for the check-rename-prune at the end of an import

// Only `nazwa` is folded to lower case, so `koncowka` must be given in lower case: "20261221.JSON"
// ends with ".json".
bool konczy_sie_na(std::string_view nazwa, std::string_view koncowka) {
  if (nazwa.size() < koncowka.size()) return false;
  for (std::size_t i = 0; i < koncowka.size(); ++i) {
    char c = nazwa[nazwa.size() - koncowka.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != koncowka[i]) return false;
  }
  return true;
}

// The counter separates imports within this process, the random number those of different
// processes. The prefix and ".tmp" must match what usun_porzucone looks for, or abandoned files
// would stay. Being in `katalog` itself, the file can later be renamed into place without a copy.
std::filesystem::path nowy_tymczasowy(const std::filesystem::path& katalog) {
  static std::atomic<unsigned> licznik{0};
  std::random_device los;
  return katalog / (".import-" + std::to_string(los()) + "-" + std::to_string(licznik++) + ".tmp");
}

// Progress in [od, do) by the share of `razem` read; none when the size is unknown.
PostepCzytania postep_czytania(const PostepImportu& postep, const std::string& krok, int od, int do_,
                               std::uint64_t razem) {
  // `postep` is held by reference and must outlive the returned function. Starting `ostatni` at -1
  // lets the first percentage through; after that, repeats are dropped.
  return [&postep, krok, od, do_, razem, ostatni = -1](std::uint64_t bajty) mutable {
    if (!postep || razem == 0) return;
    // Multiplying before dividing keeps the fraction: from 20 to 80 with 500 of 1000 bytes read
    // gives 20 + 60 * 500 / 1000 = 50. The minimum keeps the result within the span if more bytes
    // arrive than announced.
    const int procent = od + static_cast<int>((do_ - od) * std::min<std::uint64_t>(bajty, razem) / razem);
    if (procent != ostatni) postep(krok, ostatni = procent);
  };
}

OpisDnia czytaj_json(const ZlecenieImportu& z, PisarzIndeksu& pisarz, const PostepImportu& postep) {
  std::FILE* plik = otworz_plik(z.plik, "rb");
  if (!plik) throw std::runtime_error("Nie można otworzyć pliku " + z.nazwa);
  // Closes the file on the error paths as well, as the reader throws on bad data.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> zamykacz(plik, std::fclose);
  std::error_code ec;
  // The size serves progress alone. If it can't be read, file_size returns the largest value, and
  // the percentage stays at the start of the span.
  const std::uint64_t rozmiar = std::filesystem::file_size(z.plik, ec);
  const ZrodloBajtow zrodlo = [plik](char* bufor, std::size_t n) {
    const std::size_t ile = std::fread(bufor, 1, n, plik);
    // fread returns 0 both at the end and on failure; without this test a read error would pass
    // for the end of the file.
    if (ile == 0 && std::ferror(plik)) throw std::runtime_error("Błąd odczytu pliku płaskiego");
    return ile;
  };
  return czytaj_plik_dnia(
      zrodlo, pisarz, postep_czytania(postep, "Indeksuję plik płaski", z.procent_od, z.procent_do, rozmiar));
}

OpisDnia czytaj_7z(const ZlecenieImportu& z, PisarzIndeksu& pisarz, const PostepImportu& postep) {
  OpisDnia opis;
  // The callback fills `opis` while the archive is being unpacked. The member's name and the
  // checksum are compared after the call, when the whole JSON has been read.
  const ZawartoscArchiwum zawartosc =
      czytaj_archiwum(z.plik, [&](const ZrodloBajtow& zrodlo, const std::string&, std::uint64_t rozmiar) {
        opis = czytaj_plik_dnia(zrodlo, pisarz,
                                postep_czytania(postep, "Rozpakowuję i indeksuję plik płaski", z.procent_od,
                                                z.procent_do, rozmiar));
      });
  const std::string z_nazwy = data_z_nazwy_pliku(zawartosc.nazwa_json);
  if (!z_nazwy.empty() && z_nazwy != opis.data)
    throw std::runtime_error("Plik " + zawartosc.nazwa_json + " w archiwum jest z dnia " +
                             data_iso(opis.data));
  // 7-Zip's unpacking to a pipe (Windows) does not name the member.
  const std::string json = zawartosc.nazwa_json.empty() ? "JSON z archiwum" : zawartosc.nazwa_json;
  // The digest is compared only if the archive brought one. A mismatch throws before the index is
  // finished, so it never gets a day's name.
  if (zawartosc.sha512sum && *zawartosc.sha512sum != do_hex(opis.sha512))
    throw std::runtime_error("Suma SHA-512 pliku " + json +
                             " nie zgadza się z plikiem .sha512sum: plik jest uszkodzony");
  return opis;
}

DzienPliku importuj_dzien(const ZlecenieImportu& z, const std::filesystem::path& katalog,
                          const PostepImportu& postep) {
  // The kind comes from the given name, not from the path on disk, which may differ.
  const bool archiwum = konczy_sie_na(z.nazwa, ".7z");
  if (!archiwum && !konczy_sie_na(z.nazwa, ".json"))
    throw std::runtime_error("Plik płaski wczytuje się z pliku .7z albo .json");
  // An explicit date takes precedence over one in the file name. With neither, the date inside the
  // JSON decides and the early return below is skipped.
  const std::string oczekiwana = z.oczekiwana_data.empty() ? data_z_nazwy_pliku(z.nazwa) : z.oczekiwana_data;
  if (!oczekiwana.empty())
    if (auto jest = dzien(katalog, oczekiwana)) return *jest;

  std::filesystem::create_directories(katalog);
  PisarzIndeksu pisarz(nowy_tymczasowy(katalog));
  const OpisDnia opis = archiwum ? czytaj_7z(z, pisarz, postep) : czytaj_json(z, pisarz, postep);
  if (!oczekiwana.empty() && opis.data != oczekiwana)
    throw std::runtime_error("To plik płaski z dnia " + data_iso(opis.data) + ", a nie z dnia " +
                             data_iso(oczekiwana));
  // The index must be complete before the rename, because dzien accepts a file only if its size
  // matches the header.
  pisarz.zakoncz(opis.data, opis.rundy, &opis.sha512);

  // Two imports of the same day can both get this far. The lock makes the check and the rename one
  // step, so the second finds the first one's index and returns its entry.
  std::lock_guard blokada(MUTEX_KONCA);
  if (auto jest = dzien(katalog, opis.data)) return *jest;  // imported meanwhile; ours is dropped
  std::filesystem::rename(pisarz.sciezka(), sciezka_dnia(katalog, opis.data));
  pisarz.przekazany();
  // Passing the new day as protected matters when it is older than the days already kept: it would
  // otherwise be pruned at once and the lookup below would fail.
  usun_stare(katalog, DNI_ZACHOWANE, opis.data);
  auto wpis = dzien(katalog, opis.data);
  if (!wpis) throw std::runtime_error("Nie udało się zapisać indeksu pliku płaskiego");
  return *wpis;
}

}  // namespace

// Directories are cut off with either kind of slash. The date must be the whole name or be
// followed by a dot, so "20261221.7z" gives 20261221 and "20261221_a.json" gives nothing.
std::string data_z_nazwy_pliku(std::string_view nazwa) {
  const std::size_t ukosnik = nazwa.find_last_of("/\\");
  if (ukosnik != std::string_view::npos) nazwa.remove_prefix(ukosnik + 1);
  if (nazwa.size() < 8 || (nazwa.size() > 8 && nazwa[8] != '.')) return {};
  const std::string d(nazwa.substr(0, 8));
  return data_iso(d).empty() ? std::string{} : d;
}

// Errors from creating the directory or renaming also become a failed Wynik, since
// std::filesystem::filesystem_error derives from std::runtime_error.
Wynik<DzienPliku> importuj(const ZlecenieImportu& z, const std::filesystem::path& katalog,
                           const PostepImportu& postep) {
  return jako_wynik([&] { return importuj_dzien(z, katalog, postep); });
}

}  // namespace wira::plik_plaski
