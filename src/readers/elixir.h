// The Elixir-0 reader: amount, payee account and payee name of each order.
#pragma once

#include <string_view>
#include <vector>

#include "engine/przelew.h"

namespace wira::readers {

std::vector<Przelew> parsuj_elixir(std::u32string_view tekst);

// Payee name from the name-and-address segments of field 9.
std::u32string nazwa_z_segmentow(const std::vector<std::u32string>& segmenty);

// Whether a segment looks like part of an address.
bool wyglada_na_adres(std::u32string_view segment);

}  // namespace wira::readers
