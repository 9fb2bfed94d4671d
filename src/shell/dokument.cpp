// The result document's writer: each transfer's text is measured, then written
// straight into its place in one string of the exact size.
#include "shell/dokument.h"

#include <vector>

#include "engine/rownolegle.h"
#include "json_tekst.h"
#include "srodowisko.h"

namespace wira::shell {
namespace {

// Transfers per range of text written on one thread.
constexpr std::size_t PRZELEWOW_NA_WATEK = 2048;

// Where each transfer's text starts, from 0, with ", " before all but the first;
// the last entry is where the list ends. Each text is written once to be measured.
std::vector<std::size_t> pozycje_przelewow(const std::vector<Przelew>& przelewy) {
  std::vector<std::size_t> pozycje(przelewy.size() + 1, 0);
  rownolegle(liczba_rdzeni(), przelewy.size(), PRZELEWOW_NA_WATEK, [&](std::size_t od, std::size_t do_) {
    std::string bufor;
    for (std::size_t i = od; i < do_; ++i) {
      bufor.clear();
      dopisz_json(bufor, przelewy[i]);
      pozycje[i + 1] = bufor.size() + (i > 0 ? 2 : 0);
    }
  });
  for (std::size_t i = 1; i < pozycje.size(); ++i) pozycje[i] += pozycje[i - 1];
  return pozycje;
}

// What follows the transfers: the summary and meta, small enough for a tree.
std::string ogon_dokumentu(const WynikWeryfikacji& wynik) {
  WynikWeryfikacji bez_przelewow;
  bez_przelewow.podsumowanie = wynik.podsumowanie;
  bez_przelewow.meta = wynik.meta;
  const nlohmann::ordered_json reszta = wynik_json(bez_przelewow);
  std::string ogon = R"(], "podsumowanie": )";
  ogon += json_tekst(reszta["podsumowanie"]);
  ogon += R"(, "meta": )";
  ogon += json_tekst(reszta["meta"]);
  ogon += '}';
  return ogon;
}

// `poczatek`, the document, `koniec`, in one string of the exact size, the
// transfers' texts written side by side on all cores.
std::string tekst_dokumentu(std::string_view poczatek, const WynikWeryfikacji& wynik,
                            std::string_view koniec) {
  const std::vector<Przelew>& przelewy = wynik.przelewy;
  const std::vector<std::size_t> pozycje = pozycje_przelewow(przelewy);
  std::string ogon = ogon_dokumentu(wynik);
  ogon += koniec;

  std::string glowa(poczatek);
  glowa += R"({"przelewy": [)";
  std::string tekst(glowa.size() + pozycje.back() + ogon.size(), '\0');
  char* const lista = tekst.data() + glowa.size();
  glowa.copy(tekst.data(), glowa.size());
  rownolegle(liczba_rdzeni(), przelewy.size(), PRZELEWOW_NA_WATEK, [&](std::size_t od, std::size_t do_) {
    std::string bufor;
    for (std::size_t i = od; i < do_; ++i) {
      bufor.clear();
      if (i > 0) bufor += ", ";
      dopisz_json(bufor, przelewy[i]);
      bufor.copy(lista + pozycje[i], bufor.size());
    }
  });
  ogon.copy(lista + pozycje.back(), ogon.size());
  return tekst;
}

}  // namespace

std::string rekord_gotowe(const WynikWeryfikacji& wynik) {
  return tekst_dokumentu(POCZATEK_REKORDU_GOTOWE, wynik, KONIEC_REKORDU_GOTOWE);
}

}  // namespace wira::shell
