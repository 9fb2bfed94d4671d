// Split-payment titles: /VAT/<amount>/IDC/<identifier>/INV/<invoice>/TXT/<text>,
// and what such a title tells about a transfer that carries no NIP of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wira::readers {

// The parts of a split-payment title, as written: views into the title.
struct TytulMpp {
  std::string_view vat, idc, inv, txt;
};

// Reads a whole title (Elixir-0 segments already joined, see polacz_segmenty).
// After trimming it must begin with "/VAT/" and hold "/IDC/" and "/INV/" in this
// order; "/TXT/" after them is optional. nullopt otherwise, and when the IDC part
// is blank: such a title names no counterparty.
std::optional<TytulMpp> czytaj_tytul_mpp(std::string_view tytul);

// A multi-line text of an Elixir-0 field with its "|" separators removed, so a
// value cut by a segment boundary reads whole again.
std::string polacz_segmenty(std::string_view pole);

// What a title gives a transfer without a NIP. With a split-payment title whose
// IDC is a valid NIP: that NIP and mpp true. With one whose IDC is not (foreign,
// mistyped): the trimmed IDC in idc_bledny, no NIP, mpp false. Otherwise all empty.
struct NipZTytulu {
  std::string nip;
  std::string idc_bledny;
  bool mpp = false;
};
NipZTytulu nip_z_tytulu(std::string_view tytul);

}  // namespace wira::readers
