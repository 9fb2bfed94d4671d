// libFuzzer target over everything a POST body goes through before a job runs
// (strict UTF-8, JSON, base64, the job parameters), and over the handler
// itself with a fuzzed method, target, headers and body. An input starting
// with "@" is a whole request: "@METHOD TARGET\nName: value\n...\n\nbody".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "register/operacje.h"
#include "shell/base64.h"
#include "shell/handler.h"
#include "shell/kontekst.h"
#include "shell/parametry_zadania.h"
#include "shell/zadania.h"

namespace {

using namespace wira::shell;

constexpr unsigned short PORT_TESTOWY = 8765;

std::atomic<double> OSTATNI_PING{0.0};
TabelaZadan ZADANIA;
const wira::OperacjeRejestru REJESTR = wira::operacje_demo();
Kontekst KONTEKST{
    .port = PORT_TESTOWY, .demo = true, .ostatni_ping = OSTATNI_PING, .zadania = ZADANIA, .rejestr = REJESTR};

std::string do_base64(std::string_view bajty) {
  constexpr std::string_view ALFABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string wynik;
  for (std::size_t i = 0; i < bajty.size(); i += 3) {
    unsigned int grupa = static_cast<unsigned char>(bajty[i]) << 16;
    if (i + 1 < bajty.size()) grupa |= static_cast<unsigned char>(bajty[i + 1]) << 8;
    if (i + 2 < bajty.size()) grupa |= static_cast<unsigned char>(bajty[i + 2]);
    wynik += ALFABET[(grupa >> 18) & 63];
    wynik += ALFABET[(grupa >> 12) & 63];
    wynik += i + 1 < bajty.size() ? ALFABET[(grupa >> 6) & 63] : '=';
    wynik += i + 2 < bajty.size() ? ALFABET[grupa & 63] : '=';
  }
  return wynik;
}

// Decoded bytes must come back unchanged through a canonical encoding.
void sprawdz_base64(std::string_view tekst) {
  const auto bajty = z_base64(tekst);
  if (!bajty) return;
  if (bajty->size() > tekst.size() / 4 * 3 + 3) std::abort();
  if (z_base64(do_base64(*bajty)) != bajty) std::abort();
}

void cialo_posta(const std::string& cialo) {
  const auto body = cialo_json(cialo);
  if (!body) return;
  const auto przygotowane = przygotuj_zadanie(*body);
  if (!przygotowane) return;
  // Only a `prog` that is no number fails the parameters: the job ends in "blad" with it.
  const auto& parametry = przygotowane->parametry;
  if (!parametry && !parametry.blad().starts_with("Nieprawidłowy próg podobieństwa")) std::abort();
}

ZapytanieHttp rozbierz(std::string_view tekst) {
  ZapytanieHttp z;
  const std::size_t koniec_naglowkow = tekst.find("\n\n");
  std::string_view glowa = tekst.substr(0, koniec_naglowkow);
  if (koniec_naglowkow != std::string_view::npos) z.cialo = std::string(tekst.substr(koniec_naglowkow + 2));
  std::size_t koniec = glowa.find('\n');
  const std::string_view linia = glowa.substr(0, koniec);
  const std::size_t spacja = linia.find(' ');
  z.metoda = std::string(linia.substr(0, spacja));
  if (spacja != std::string_view::npos) z.cel = std::string(linia.substr(spacja + 1));
  while (koniec != std::string_view::npos) {
    glowa.remove_prefix(koniec + 1);
    koniec = glowa.find('\n');
    const std::string_view naglowek = glowa.substr(0, koniec);
    const std::size_t dwukropek = naglowek.find(':');
    if (dwukropek == std::string_view::npos) continue;
    std::string_view wartosc = naglowek.substr(dwukropek + 1);
    while (wartosc.starts_with(' ')) wartosc.remove_prefix(1);
    z.naglowki.emplace_back(std::string(naglowek.substr(0, dwukropek)), std::string(wartosc));
  }
  return z;
}

void zapytanie(const ZapytanieHttp& z) {
  const Handler handler(KONTEKST);
  if (auto odmowa = handler.przyjmij(z)) {
    if (odmowa->status != 403 || odmowa->po_wyslaniu || zadanie_z_programu(z, PORT_TESTOWY)) std::abort();
    return;
  }
  if (!zadanie_z_programu(z, PORT_TESTOWY)) std::abort();
  // The one route that starts a thread and fills the job table; its body path is fuzzed above.
  if (z.metoda == "POST" && z.cel == "/api/verify") return;
  const Odpowiedz o = handler.skieruj(z);
  // The exit is only ever scheduled by a valid POST /api/quit; it is never run here.
  if (o.po_wyslaniu && !(z.metoda == "POST" && z.cel == "/api/quit" && o.status == 200)) std::abort();
  if (o.status != 200 && o.status != 400 && o.status != 404 && o.status != 500) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An empty program directory: the page and assets are simply missing.
  KONTEKST.katalog = std::filesystem::temp_directory_path() / "wira-fuzz-post-body";
  std::filesystem::create_directories(KONTEKST.katalog);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  const std::string_view tekst(reinterpret_cast<const char*>(dane), rozmiar);
  if (tekst.starts_with('@')) {
    zapytanie(rozbierz(tekst.substr(1)));
    return 0;
  }
  sprawdz_base64(tekst);
  cialo_posta(std::string(tekst));
  return 0;
}
