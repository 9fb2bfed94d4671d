// The register transport on WinHTTP: a fresh session (and so a fresh connection)
// for every request, the User-Agent and Accept of our own, no redirect followed
// here, certificates checked against the Windows store, the system's proxy.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "register/api_url.h"
#include "register/bledy_api.h"
#include "register/sesja_winhttp.h"
#include "register/transport.h"
#include "wynik.h"

namespace wira {
namespace {

constexpr const wchar_t* AGENT = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) WIRA-Kontrolka/1.0";
constexpr const wchar_t* ACCEPT = L"Accept: application/json";

// The whole body, at most `limit` bytes, or why it could not be read. A declared
// length above the limit is refused before the body, as with libcurl.
WynikOperacji czytaj_body(winhttp::ZapytanieGet& z, std::size_t limit, std::string& body) {
  if (const auto d = z.dlugosc(); d && *d > limit) return blad(tekst_za_duzej_odpowiedzi());
  for (;;) {
    const Wynik<std::size_t> dostepne = z.dostepne();
    if (!dostepne) return blad(dostepne.blad());
    if (*dostepne == 0) return Gotowe{};
    if (*dostepne > limit - body.size()) return blad(tekst_za_duzej_odpowiedzi());
    const std::size_t bylo = body.size();
    body.resize(bylo + *dostepne);
    const Wynik<std::size_t> przeczytane = z.czytaj(body.data() + bylo, *dostepne);
    if (!przeczytane) return blad(przeczytane.blad());
    body.resize(bylo + *przeczytane);
    if (*przeczytane == 0) return Gotowe{};
  }
}

// A failure before any reply: undelivered ones name the register's host.
std::string tekst_bledu(const winhttp::Porazka& p, const std::string& host) {
  return p.niedostarczone ? tekst_braku_polaczenia(host, winhttp::opis(p.kod)) : winhttp::opis(p.kod);
}

}  // namespace

Wynik<Odebrane> wyslij_get(const std::string& url, const UstawieniaApi& u) {
  const std::wstring wurl = winhttp::z_utf8(url);
  const std::optional<winhttp::Adres> adres = winhttp::rozloz(wurl);
  if (!adres) return blad(winhttp::opis(GetLastError()));
  if (!adres->https) return blad("adres zapytania nie jest adresem https");

  winhttp::ZapytanieGet z;
  if (const auto p = z.wyslij(wurl, *adres, AGENT, ACCEPT, {u.limit_polaczenia, u.limit_ciszy}))
    return blad(tekst_bledu(*p, host_braku_polaczenia(url, u)));
  const Wynik<DWORD> status = z.status();
  if (!status) return blad(status.blad());
  Odebrane wynik;
  wynik.status = static_cast<long>(*status);
  if (*status >= 300 && *status <= 399) wynik.przekierowanie = z.przekierowanie(wurl);
  if (WynikOperacji body = czytaj_body(z, u.max_odpowiedzi, wynik.body); !body.ok()) {
    wynik.body.clear();
    wynik.blad_ciala = body.blad();
  }
  return wynik;
}

CzesciUrl rozloz_url(const std::string& url) {
  const std::optional<winhttp::Adres> a = winhttp::rozloz(winhttp::z_utf8(url));
  if (!a) return {};
  std::string schemat = winhttp::do_utf8(a->schemat);
  for (char& z : schemat)
    if (z >= 'A' && z <= 'Z') z = static_cast<char>(z - 'A' + 'a');
  return CzesciUrl{std::move(schemat), winhttp::do_utf8(a->host)};
}

}  // namespace wira
