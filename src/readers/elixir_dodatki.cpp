// The order date, the payee's address and the split-payment title of an Elixir-0 order.
#include "readers/elixir_dodatki.h"

#include "readers/data_zlecenia.h"
#include "readers/mpp.h"
#include "readers/pole_nazwy.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

// Fills one order's extras from its raw fields. Address and date are read on each call, the title
// only under classification 53. Each output is overwritten or cleared first, so a reused Dodatki
// keeps nothing from an earlier row.
constexpr std::size_t POLE_DATY = 1, POLE_TYTULU = 11, POLE_KLASYFIKACJI = 14;  // 0-based
constexpr std::string_view PODZIELONA_PLATNOSC = "53";

// The non-blank trimmed segments after the first `pominiete`, joined by ", ".
void adres(std::string_view pole, std::size_t pominiete, std::string& wynik) {
  wynik.clear();
  std::size_t pozycja = 0, numer = 0;
  std::string_view segment;
  while (nastepny_segment(pole, pozycja, segment)) {
    // Blank segments never reach this count: "A||B|C" with pominiete 1 gives "B, C".
    if (numer++ < pominiete) continue;
    if (!wynik.empty()) wynik += ", ";
    wynik += segment;
  }
}

}  // namespace

bool dodatki_elixir(const std::vector<std::string_view>& wiersz, std::size_t segmenty_nazwy, Dodatki& dodatki,
                    std::string& nip) {
  adres(wiersz[POLE_NAZWY], segmenty_nazwy, dodatki.adres);
  dodatki.data_zlecenia = data_iso(wiersz[POLE_DATY]);
  dodatki.mpp = false;
  dodatki.mpp_idc.clear();
  nip.clear();
  // The size test must come first, as a row may end after nine fields; passing it also covers
  // POLE_TYTULU.
  if (wiersz.size() > POLE_KLASYFIKACJI &&
      text::przytnij_widok(wiersz[POLE_KLASYFIKACJI]) == PODZIELONA_PLATNOSC) {
    NipZTytulu z_tytulu = nip_z_tytulu(polacz_segmenty(wiersz[POLE_TYTULU]));
    nip = std::move(z_tytulu.nip);
    dodatki.mpp = z_tytulu.mpp;
    dodatki.mpp_idc = std::move(z_tytulu.idc_bledny);
  }
  // A NIP needs no test of its own, since it comes with mpp true.
  return dodatki.mpp || !dodatki.mpp_idc.empty() || !dodatki.adres.empty() || !dodatki.data_zlecenia.empty();
}

}  // namespace wira::readers
