// The split-payment title pattern, read by hand: four fixed tags in a fixed order.
#include "readers/mpp.h"

#include <algorithm>

#include "rules/nip.h"
#include "text/znaki.h"

namespace wira::readers {
namespace {

// Cuts a split-payment title into views at its tags, then sorts the IDC part into a NIP or a
// rejected identifier, stored as strings that outlive the title.
constexpr std::string_view VAT = "/VAT/", IDC = "/IDC/", INV = "/INV/", TXT = "/TXT/";

}  // namespace

std::optional<TytulMpp> czytaj_tytul_mpp(std::string_view tytul) {
  const std::string_view t = text::przytnij_widok(tytul);
  if (!t.starts_with(VAT)) return std::nullopt;
  // Each search starts past the previous tag, so order is enforced. In "/VAT/23/IDC/123/INV/F1"
  // idc is 7 and inv 15, giving "23" and "123".
  const std::size_t idc = t.find(IDC, VAT.size());
  if (idc == std::string_view::npos) return std::nullopt;
  const std::size_t inv = t.find(INV, idc + IDC.size());
  if (inv == std::string_view::npos) return std::nullopt;
  const std::size_t txt = t.find(TXT, inv + INV.size());
  TytulMpp wynik;
  wynik.vat = t.substr(VAT.size(), idc - VAT.size());
  wynik.idc = t.substr(idc + IDC.size(), inv - idc - IDC.size());
  const std::size_t od_inv = inv + INV.size();
  // Without "/TXT/" the invoice part runs to the end of the title.
  wynik.inv = t.substr(od_inv, txt == std::string_view::npos ? std::string_view::npos : txt - od_inv);
  if (txt != std::string_view::npos) wynik.txt = t.substr(txt + TXT.size());
  if (text::pusty(wynik.idc)) return std::nullopt;
  return wynik;
}

std::string polacz_segmenty(std::string_view pole) {
  std::string wynik(pole);
  // Nothing replaces the separator, so a tag cut as "/ID|C/" is found too.
  wynik.erase(std::remove(wynik.begin(), wynik.end(), '|'), wynik.end());
  return wynik;
}

NipZTytulu nip_z_tytulu(std::string_view tytul) {
  NipZTytulu wynik;
  const std::optional<TytulMpp> mpp = czytaj_tytul_mpp(tytul);
  if (!mpp) return wynik;
  wynik.nip = nip_z_identyfikatora(mpp->idc);
  if (wynik.nip.empty()) {
    // Never blank here, because czytaj_tytul_mpp has already turned away a blank IDC.
    wynik.idc_bledny = text::przytnij_widok(mpp->idc);
  } else {
    wynik.mpp = true;
  }
  return wynik;
}

}  // namespace wira::readers
