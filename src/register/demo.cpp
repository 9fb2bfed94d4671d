// The demo register's table and operations.
#include "register/demo.h"

#include "register/pauza.h"
#include "text/utf8.h"

namespace wira {

// The extern declaration in demo.h gives this const map external linkage. It is never changed
// after construction, so threads can read it without a lock.
const std::map<std::string, std::vector<Podmiot>> MOCK_DB = {
    {"38101010100000001234567890", {{"ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ", "5250001121", "Czynny"}}},
    {"05102030400000009876543210",
     {{"PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE MODRE WRZOSY", "7777777777", "Czynny"}}},
    {"74105014451000009011223344", {{"ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.", "9999999999", "Czynny"}}},
    {"74116022020000000155667788", {}},
};

namespace {

// Account 38101010100000001234567890 gives "DEMO-567890"; one of six characters or fewer is kept
// whole. The ASCII test allows cutting by bytes, since there one byte is one character.
std::string identyfikator_demo(const std::string& nrb) {
  if (text::tylko_ascii(nrb)) return "DEMO-" + nrb.substr(nrb.size() > 6 ? nrb.size() - 6 : 0);
  const std::u32string znaki = text::z_utf8(nrb);  // six characters, not six bytes
  const std::size_t od = znaki.size() > 6 ? znaki.size() - 6 : 0;
  return "DEMO-" + text::do_utf8(std::u32string_view(znaki).substr(od));
}

}  // namespace

WynikWyszukiwania pobierz_wlascicieli_demo(const std::vector<std::string>& nrby, const std::string& /*dzien*/,
                                           const Postep& postep, const std::function<void(double)>& czekaj) {
  // Both callbacks may be empty, and calling an empty std::function throws, hence the tests here
  // and below.
  if (postep) postep("Tryb demo - bez zapytań do API", 80);
  if (czekaj)
    czekaj(DEMO_CZEKANIE_S);
  else
    spij(DEMO_CZEKANIE_S);
  WynikWyszukiwania wynik;
  wynik.rekordy.reserve(nrby.size());
  for (const std::string& nrb : nrby) {
    const auto it = MOCK_DB.find(nrb);
    // A repeated account just overwrites its entry with an equal record. An unknown account and
    // the fourth one in the table both get an empty subject list, so the result does not tell them
    // apart.
    wynik.rekordy.insert_or_assign(
        nrb,
        RekordWykazu{it == MOCK_DB.end() ? std::vector<Podmiot>{} : it->second, identyfikator_demo(nrb)});
  }
  return wynik;
}

WynikSprawdzenia sprawdz_nip_konto_demo(const std::string& nip, const std::string& nrb,
                                        const std::string& /*dzien*/) {
  // An unknown account and one without subjects both fall through to "NIE". The NIP is compared as
  // text, so "5250001121" matches the first account but "525-000-11-21" does not.
  const auto it = MOCK_DB.find(nrb);
  if (it != MOCK_DB.end())
    for (const Podmiot& p : it->second)
      if (p.nip == nip) return std::string("TAK");
  return std::string("NIE");
}

}  // namespace wira
