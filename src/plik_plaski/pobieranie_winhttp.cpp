// The archive's download over WinHTTP (Windows), on the register's WinHTTP
// session: its limits, proxy and TLS failure texts. Redirects are followed
// here, only to https, as libcurl does on Linux.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plik_plaski/bledy_pobierania.h"
#include "plik_plaski/jako_wynik.h"
#include "plik_plaski/mapowanie.h"
#include "plik_plaski/pobieranie.h"
#include "register/api_get.h"
#include "register/sesja_winhttp.h"

namespace wira::plik_plaski {
namespace {

constexpr std::size_t BUFOR = std::size_t{1} << 16;

[[noreturn]] void nieudane(std::string_view powod) {
  throw std::runtime_error(tekst_nieudanego_pobierania(powod));
}

[[noreturn]] void przerwane(std::string_view powod) {
  throw std::runtime_error(tekst_przerwanego_pobierania(powod));
}

// The register's connect and silence limits.
winhttp::Limity limity() {
  const UstawieniaApi u;
  return {u.limit_polaczenia, u.limit_ciszy};
}

// The request whose reply is final, redirects followed; throws the user's text
// when there is none or its status is not 2xx.
std::unique_ptr<winhttp::ZapytanieGet> zapytanie_koncowe(std::string adres, std::string_view rrrrmmdd) {
  for (int przekierowania = 0;; ++przekierowania) {
    const std::wstring url = winhttp::z_utf8(adres);
    const std::optional<winhttp::Adres> a = winhttp::rozloz(url);
    if (!a) nieudane(winhttp::opis(GetLastError()));
    if (!a->https) nieudane("adres nie jest adresem https: " + adres);
    auto z = std::make_unique<winhttp::ZapytanieGet>();
    if (const auto p = z->wyslij(url, *a, winhttp::z_utf8(AGENT_POBIERANIA).c_str(), L"", limity())) {
      if (p->wyslane && !p->niedostarczone) przerwane(winhttp::opis(p->kod));
      nieudane(winhttp::opis(p->kod));
    }
    const Wynik<DWORD> status = z->status();
    if (!status) nieudane(status.blad());
    if (*status >= 200 && *status <= 299) return z;
    std::string dalej = przekierowujacy(static_cast<long>(*status)) ? z->przekierowanie(url) : std::string();
    if (dalej.empty())
      throw std::runtime_error(tekst_statusu_pobierania(static_cast<long>(*status), rrrrmmdd));
    if (przekierowania == MAKS_PRZEKIEROWAN)
      nieudane("zbyt wiele przekierowań (ponad " + std::to_string(MAKS_PRZEKIEROWAN) + ")");
    adres = std::move(dalej);
  }
}

// The body into `f`, progress after every part; throws when it stops short.
// False when a write failed.
bool przepisz(winhttp::ZapytanieGet& z, std::FILE* f, const PostepPobierania& postep) {
  const std::uint64_t razem = z.dlugosc().value_or(0);
  std::uint64_t bajty = 0;
  if (postep) postep(0, razem);
  std::vector<char> bufor(BUFOR);
  for (;;) {
    const Wynik<std::size_t> dostepne = z.dostepne();
    if (!dostepne) przerwane(dostepne.blad());
    if (*dostepne == 0) break;
    const Wynik<std::size_t> ile = z.czytaj(bufor.data(), std::min(*dostepne, bufor.size()));
    if (!ile) przerwane(ile.blad());
    if (*ile == 0) break;
    if (std::fwrite(bufor.data(), 1, *ile, f) != *ile) return false;
    bajty += *ile;
    if (postep) postep(bajty, razem);
  }
  // WinHTTP may end a body cut short by the server as if it were whole.
  if (razem != 0 && bajty < razem)
    przerwane("połączenie zamknięte po " + std::to_string(bajty) + " z " + std::to_string(razem) + " bajtów");
  return true;
}

// Removes the file unless the download was kept.
struct UsunPrzyPorazce {
  const std::filesystem::path& p;
  bool zachowaj = false;
  ~UsunPrzyPorazce() {
    std::error_code ec;
    if (!zachowaj) std::filesystem::remove(p, ec);
  }
};

void pobierz_do_pliku(const std::string& adres, const std::filesystem::path& plik, std::string_view rrrrmmdd,
                      const PostepPobierania& postep) {
  std::FILE* f = otworz_plik(plik, "wb");
  if (!f) throw std::runtime_error(TEKST_ZAPISU_POBIERANEGO);
  UsunPrzyPorazce sprzatanie{plik};
  std::unique_ptr<std::FILE, decltype(&std::fclose)> zamknij(f, std::fclose);
  const std::unique_ptr<winhttp::ZapytanieGet> z = zapytanie_koncowe(adres, rrrrmmdd);
  bool zapisany = przepisz(*z, f, postep);
  zapisany = std::fflush(f) == 0 && !std::ferror(f) && zapisany;
  if (std::fclose(zamknij.release()) != 0) zapisany = false;
  if (!zapisany) throw std::runtime_error(TEKST_ZAPISU_POBIERANEGO);
  sprzatanie.zachowaj = true;
}

}  // namespace

WynikOperacji pobierz_archiwum(const std::string& adres, const std::filesystem::path& plik,
                               std::string_view rrrrmmdd,
                               const std::string& /*plik_ca: the Windows store instead*/,
                               const PostepPobierania& postep) {
  return jako_wynik([&] { pobierz_do_pliku(adres, plik, rrrrmmdd, postep); });
}

}  // namespace wira::plik_plaski
