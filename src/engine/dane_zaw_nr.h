// Which transfers keep the order date and the payee's address that a file gives:
// only those that may need a ZAW-NR notice, so that every other result stays as it was.
#pragma once

#include <string_view>

#include "engine/przelew.h"

namespace wira {

// The amount above which an unconfirmed account may need the notice, in złoty.
inline constexpr double PROG_ZAW_NR = 15000.0;

// Account not confirmed for the payee (BRAK_W_WYKAZIE, or NIEZGODNY on a NIP check
// answered "NIE") and an amount not known to be at most PROG_ZAW_NR. An amount this
// cannot read counts as possibly above: the page reads the forms users write.
bool moze_wymagac_zaw_nr(const Przelew& p);

// Clears `adres` and `data_zlecenia` of a transfer that cannot need the notice.
void zostaw_dane_zaw_nr(Przelew& p);

// The value of a plain decimal amount ("12561.92", "980,5", "640"); negative when
// the text is anything else.
double kwota_prosta(std::string_view kwota);

}  // namespace wira
