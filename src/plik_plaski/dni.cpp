// Day entries read from the index headers, the file names, and pruning.
#include "plik_plaski/dni.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "plik_plaski/indeks.h"
#include "plik_plaski/sha512.h"

namespace wira::plik_plaski {
namespace {

constexpr std::string_view ROZSZERZENIE = ".idx";
constexpr std::string_view PRZEDROSTEK_TYMCZASOWYCH = ".import-";

// An empty view passes too, so callers check the length themselves.
bool cyfry(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The YYYYMMDD of an index file's name, or empty.
std::string data_z_nazwy(const std::filesystem::path& p) {
  const std::string nazwa = p.filename().string();
  // With the length fixed at 8 + 4 = 12, the first eight characters are all that precedes the
  // extension. "20261399.idx" gets past this test and is turned down by data_iso, since there is
  // no month 13.
  if (nazwa.size() != 8 + ROZSZERZENIE.size() || !nazwa.ends_with(ROZSZERZENIE)) return {};
  std::string d = nazwa.substr(0, 8);
  return data_iso(d).empty() ? std::string{} : d;
}

std::vector<std::string> daty_w_katalogu(const std::filesystem::path& katalog) {
  std::vector<std::string> daty;
  std::error_code ec;
  // With `ec` given, a directory that can't be opened yields an empty range instead of an
  // exception, so the result is an empty list.
  for (const auto& wpis : std::filesystem::directory_iterator(katalog, ec)) {
    const std::string d = data_z_nazwy(wpis.path());
    if (!d.empty()) daty.push_back(d);
  }
  // Sorting the reversed range upwards leaves the vector in descending order. Dates of fixed width
  // compare as text in calendar order, so 20261221 comes before 20261220.
  std::sort(daty.rbegin(), daty.rend());
  return daty;
}

// Temporary files of imports (".import-....tmp", the import's index and the
// route's upload or download) that no import has touched for a while.
void usun_porzucone(const std::filesystem::path& katalog) {
  std::error_code ec;
  // The file clock is used because last_write_time reports on it, so the two times can be compared
  // directly.
  const auto dawno = std::filesystem::file_time_type::clock::now() - WIEK_PORZUCONEGO_PLIKU;
  for (const auto& wpis : std::filesystem::directory_iterator(katalog, ec)) {
    const std::string nazwa = wpis.path().filename().string();
    if (!nazwa.starts_with(PRZEDROSTEK_TYMCZASOWYCH) || !nazwa.ends_with(".tmp")) continue;
    std::error_code ec_czasu;
    const auto czas = wpis.last_write_time(ec_czasu);
    std::error_code ec_usun;
    // The error has to be tested first: on failure last_write_time returns the smallest possible
    // time, which would count as old. A failed removal is ignored, and the file is tried again at
    // the next pruning.
    if (!ec_czasu && czas < dawno) std::filesystem::remove(wpis.path(), ec_usun);
  }
}

}  // namespace

// ordered_json keeps the order of insertion, so the order of these assignments is the order of the
// output.
nlohmann::ordered_json dzien_json(const DzienPliku& d) {
  nlohmann::ordered_json j;
  j["data"] = d.data;
  j["czynni"] = d.czynni;
  j["zwolnieni"] = d.zwolnieni;
  j["maski"] = d.maski;
  j["sha512"] = d.sha512;
  j["rozmiar"] = d.rozmiar;
  return j;
}

std::string data_iso(std::string_view r) {
  // Eight digits guarantee that the std::stoi calls below neither throw nor see a sign or a space.
  if (r.size() != 8 || !cyfry(r)) return {};
  const std::string iso =
      std::string(r.substr(0, 4)) + "-" + std::string(r.substr(4, 2)) + "-" + std::string(r.substr(6, 2));
  // The constructor takes impossible dates as they are; ok() does the checking, leap years
  // included: 20280229 is accepted, 20260229 gives an empty string.
  const std::chrono::year_month_day ymd{
      std::chrono::year{std::stoi(std::string(r.substr(0, 4)))},
      std::chrono::month{static_cast<unsigned>(std::stoi(std::string(r.substr(4, 2))))},
      std::chrono::day{static_cast<unsigned>(std::stoi(std::string(r.substr(6, 2))))}};
  return ymd.ok() ? iso : std::string{};
}

std::string data_zwarta(std::string_view iso) {
  // Only the length and the dashes are tested here. The joined digits go through data_iso, which
  // rejects letters and impossible dates.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return {};
  std::string r =
      std::string(iso.substr(0, 4)) + std::string(iso.substr(5, 2)) + std::string(iso.substr(8, 2));
  return data_iso(r).empty() ? std::string{} : r;
}

// The text is not checked, so it must already be a valid YYYYMMDD to name a day's index.
std::filesystem::path sciezka_dnia(const std::filesystem::path& katalog, std::string_view rrrrmmdd) {
  return katalog / (std::string(rrrrmmdd) + std::string(ROZSZERZENIE));
}

std::optional<DzienPliku> dzien(const std::filesystem::path& katalog, std::string_view rrrrmmdd) {
  const auto sciezka = sciezka_dnia(katalog, rrrrmmdd);
  try {
    const NaglowekIndeksu n = czytaj_naglowek(sciezka);
    // A sound index stored under another day's name is not accepted. The header field has no
    // terminating zero, hence the explicit size.
    if (std::string_view(n.data, sizeof n.data) != rrrrmmdd) return std::nullopt;
    DzienPliku d;
    d.data = data_iso(rrrrmmdd);
    d.czynni = n.liczba[CZYNNI];
    d.zwolnieni = n.liczba[ZWOLNIENI];
    d.maski = n.liczba_masek;
    if (n.ma_sha512) {
      Skrot s;
      std::copy(std::begin(n.sha512), std::end(n.sha512), s.begin());
      d.sha512 = do_hex(s);
    }
    d.rozmiar = n.rozmiar_pliku;
    return d;
  } catch (const std::runtime_error&) {
    return std::nullopt;  // missing or damaged: not a day
  }
}

std::vector<DzienPliku> lista_dni(const std::filesystem::path& katalog) {
  std::vector<DzienPliku> wynik;
  for (const std::string& d : daty_w_katalogu(katalog))
    if (auto wpis = dzien(katalog, d)) wynik.push_back(std::move(*wpis));
  return wynik;
}

// With `zostaw` = 2, `chroniony` = 20261221 and sound indexes for 20261223 down to 20261220, the
// first two fill the quota, 20261221 stays as a third and 20261220 goes. When the protected day is
// the newest, it takes one of the two places.
void usun_stare(const std::filesystem::path& katalog, std::size_t zostaw, std::string_view chroniony) {
  std::error_code ec;
  const std::vector<std::string> daty = daty_w_katalogu(katalog);
  std::size_t zachowane = 0;
  for (const std::string& d : daty) {
    if (d == chroniony) {
      ++zachowane;
      continue;
    }
    // A damaged index takes no place in the quota and is removed, so an older sound day can be
    // kept instead. Once the quota is full, no more headers are read.
    if (zachowane < zostaw && dzien(katalog, d)) {
      ++zachowane;
      continue;
    }
    std::filesystem::remove(sciezka_dnia(katalog, d), ec);  // may fail while mapped on Windows; next time
  }
  usun_porzucone(katalog);
}

void usun_niepoprawne(const std::filesystem::path& katalog) {
  std::error_code ec;
  for (const auto& wpis : std::filesystem::directory_iterator(katalog, ec)) {
    const std::string nazwa = wpis.path().filename().string();
    // Until dates were checked, any eight digits named a day's index.
    const bool indeks = nazwa.size() == 8 + ROZSZERZENIE.size() && nazwa.ends_with(ROZSZERZENIE) &&
                        cyfry(std::string_view(nazwa).substr(0, 8));
    if (!indeks) continue;
    const std::string d = data_z_nazwy(wpis.path());
    std::error_code ec_usun;
    // dzien reads just the header and compares it with the file's size and name, so start-up does
    // not go through the hash lists.
    if (d.empty() || !dzien(katalog, d)) std::filesystem::remove(wpis.path(), ec_usun);
  }
  usun_porzucone(katalog);
}

}  // namespace wira::plik_plaski
