// The Elixir-0 reader: amount, payee account and payee name of each order, and
// for some orders their date, address and split-payment NIP (elixir_dodatki.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/rekord.h"

namespace wira::readers {

// Reads UTF-8 text (as dekoduj gives it) and hands the records to `na_przelew` one
// by one, in order, without keeping them. Returns the warnings (Polish texts) for
// quoted fields that ran over several lines. Throws ZaDlugiePole (pola.h).
std::vector<std::string> parsuj_elixir(std::string_view tekst, const NaPrzelew& na_przelew);

// Whether a segment looks like part of an address.
bool wyglada_na_adres(std::u32string_view segment);

}  // namespace wira::readers
