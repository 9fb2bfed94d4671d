// The demo register: a built-in table of four accounts answering the owner
// search and the NIP check without any request, cache or counter. Thread-safe.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "register/rekordy.h"

namespace wira {

// Account → its subjects. Exactly four accounts; the fourth has none.
extern const std::map<std::string, std::vector<Podmiot>> MOCK_DB;

inline constexpr double DEMO_CZEKANIE_S = 0.6;

// Every account of `nrby` gets a record: its MOCK_DB subjects (or none) and
// "DEMO-" with its last six characters. Reports progress 80 and waits
// DEMO_CZEKANIE_S on every call (`czekaj`, when given, instead of sleeping).
WynikWyszukiwania pobierz_wlascicieli_demo(const std::vector<std::string>& nrby, const std::string& dzien,
                                           const Postep& postep = {},
                                           const std::function<void(double)>& czekaj = {});

// "TAK" when a MOCK_DB subject of `nrb` has exactly this `nip`, else "NIE". Never an error.
WynikSprawdzenia sprawdz_nip_konto_demo(const std::string& nip, const std::string& nrb,
                                        const std::string& dzien);

}  // namespace wira
