// libFuzzer target over asset-path normalisation: a path accepted as inside
// the program directory must lie inside it by an independent lexical check,
// and no asset request may ever read a file outside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "register/operacje.h"
#include "shell/handler.h"
#include "shell/kontekst.h"

namespace {

namespace fs = std::filesystem;
using namespace wira::shell;

constexpr std::string_view SEKRET = "SEKRET-POZA-KATALOGIEM";

fs::path KORZEN;
std::atomic<double> OSTATNI_PING{0.0};
TabelaZadan ZADANIA;
const wira::OperacjeRejestru REJESTR = wira::operacje_demo();
Kontekst KONTEKST{.ostatni_ping = OSTATNI_PING, .zadania = ZADANIA, .rejestr = REJESTR};
const fs::path& KATALOG = KONTEKST.katalog;

// Own normalisation of an absolute base joined with `wzgledna`, split on "/":
// "." and empty parts vanish, ".." drops the last part (never the root).
std::vector<std::string> normalizuj(std::string_view baza, std::string_view wzgledna) {
  std::vector<std::string> stos{"/"};
  auto dodaj = [&stos](std::string_view tekst) {
    std::size_t poczatek = 0;
    while (poczatek <= tekst.size()) {
      std::size_t koniec = std::min(tekst.find('/', poczatek), tekst.size());
      const std::string_view czesc = tekst.substr(poczatek, koniec - poczatek);
      if (czesc == "..") {
        if (stos.size() > 1) stos.pop_back();
      } else if (!czesc.empty() && czesc != ".") {
        stos.emplace_back(czesc);
      }
      poczatek = koniec + 1;
    }
  };
  if (!wzgledna.starts_with('/')) dodaj(baza);
  dodaj(wzgledna);
  return stos;
}

// Path components without the empty one a trailing separator leaves; a root
// that the library keeps as "//" counts as "/".
std::vector<std::string> skladniki(const fs::path& p) {
  std::vector<std::string> wynik;
  for (const auto& s : p)
    if (!s.empty()) wynik.push_back(s == fs::path("/") ? "/" : s.string());
  return wynik;
}

// `dokladnie`: also no false refusals. Not with "/" as the directory, where the
// library keeps "//" as a root of its own (refused, which is safe).
void sprawdz_sciezke(const fs::path& katalog, std::string_view wzgledna, bool dokladnie) {
  const auto sciezka = sciezka_w_katalogu(katalog, wzgledna);
  const bool nul = wzgledna.find('\0') != std::string_view::npos;
  if (nul) {
    if (sciezka) std::abort();
    return;
  }
  const auto baza = skladniki(katalog.lexically_normal());
  const auto oczekiwana = normalizuj(katalog.string(), wzgledna);
  const bool wewnatrz =
      oczekiwana.size() >= baza.size() && std::equal(baza.begin(), baza.end(), oczekiwana.begin());
  if (sciezka && !wewnatrz) std::abort();
  if (dokladnie && !sciezka && wewnatrz) std::abort();
  if (!sciezka) return;
  if (skladniki(*sciezka) != oczekiwana) std::abort();
  // The same through the library: normal form, then the directory's components first.
  const auto normalna = skladniki(sciezka->lexically_normal());
  if (std::mismatch(baza.begin(), baza.end(), normalna.begin(), normalna.end()).first != baza.end())
    std::abort();
  if (std::find(normalna.begin(), normalna.end(), "..") != normalna.end()) std::abort();
  const std::string tekst = sciezka->string(), prefiks = katalog.lexically_normal().string();
  if (!tekst.starts_with(prefiks)) std::abort();
}

void sprawdz_zadanie(std::string_view wejscie) {
  ZapytanieHttp z;
  z.metoda = "GET";
  z.cel = wejscie.starts_with('/') ? std::string(wejscie) : "/assets/" + std::string(wejscie);
  const Odpowiedz o = Handler(KONTEKST).skieruj(z);
  if (o.cialo.find(SEKRET) != std::string::npos) std::abort();
}

void zapisz(const fs::path& plik, std::string_view tresc) {
  fs::create_directories(plik.parent_path());
  std::ofstream(plik, std::ios::binary) << tresc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // root/prog is the program directory; the secret lies beside it, above it,
  // in a sibling whose name starts with the directory's, and at root/prog\..
  KORZEN = fs::temp_directory_path() / "wira-fuzz-asset-path";
  KONTEKST.katalog = KORZEN / "prog";
  zapisz(KATALOG / "index.html", "<p>strona</p>");
  zapisz(KATALOG / "assets" / "a.css", "css");
  zapisz(KORZEN / "sekret.txt", SEKRET);
  zapisz(KORZEN / "prog-zly" / "sekret.txt", SEKRET);
  zapisz(KORZEN / "progzly" / "assets" / "sekret.txt", SEKRET);
  zapisz(KORZEN / "prog\\.." / "sekret.txt", SEKRET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  const std::string_view wejscie(reinterpret_cast<const char*>(dane), rozmiar);
  sprawdz_sciezke(KATALOG, wejscie, true);
  sprawdz_sciezke(KATALOG.string() + "/", wejscie, true);
  sprawdz_sciezke("/", wejscie, false);
  sprawdz_zadanie(wejscie);
  return 0;
}
