// The verification run: decode, read, test accounts, ask the register, score
// names, apply NIP checks, round, count, order, and build the result document.
#include "engine/weryfikuj.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <unordered_map>

#include "engine/czas.h"
#include "engine/dane_zaw_nr.h"
#include "engine/nazwy.h"
#include "engine/rownolegle.h"
#include "readers/czytaj.h"
#include "register/bledy_api.h"
#include "rules/nrb.h"
#include "text/utf8.h"

namespace wira {
namespace {

const char* const NIEZGODNY = "NIEZGODNY";
const char* const BLEDNY_NRB = "BLEDNY_NRB";
const char* const DO_SPRAWDZENIA = "DO_SPRAWDZENIA";
const char* const BRAK_W_WYKAZIE = "BRAK_W_WYKAZIE";
const char* const NIEZWERYFIKOWANY = "NIEZWERYFIKOWANY";
const char* const ZGODNY = "ZGODNY";

// Transfers per range of the parallel steps: fewer are not worth a thread.
constexpr std::size_t MIN_ZAKRES = 2048;

int ranga(std::string_view status) {
  static const std::array<const char*, 6> KOLEJNOSC = {NIEZGODNY,      BLEDNY_NRB,       DO_SPRAWDZENIA,
                                                       BRAK_W_WYKAZIE, NIEZWERYFIKOWANY, ZGODNY};
  for (std::size_t r = 0; r < KOLEJNOSC.size(); ++r)
    if (status == KOLEJNOSC[r]) return static_cast<int>(r);
  return static_cast<int>(KOLEJNOSC.size());
}

void zglos(const Postep& postep, const char* krok, int procent) {
  if (postep) postep(krok, procent);
}

// Nearest whole number; an exact half goes to the even neighbour, whatever
// the floating-point rounding mode happens to be.
int zaokraglij_polowki_do_parzystej(double x) {
  const double dol = std::floor(x);
  const double reszta = x - dol;
  double wynik = dol;
  if (reszta > 0.5 || (reszta == 0.5 && std::fmod(dol, 2.0) != 0.0)) wynik = dol + 1.0;
  return static_cast<int>(wynik);
}

// The state of one transfer while the run works; the flag and the unrounded
// score never reach the result.
struct Ocena {
  bool poprawny = false;
  bool w_wykazie = false;         // the owner search returned a record for the account
  double podobienstwo = 0.0;      // the best payee-name similarity, 0 to 1
  std::string z_pliku_plaskiego;  // the day of the flat file that confirmed the pair, if one did
};

// Every register subject's name normalised once for the whole run.
using ZnormalizowaneNazwy = std::unordered_map<const Podmiot*, std::u32string>;

ZnormalizowaneNazwy znormalizuj_podmioty(const WynikWyszukiwania& wyszukanie, std::size_t watki) {
  std::vector<const Podmiot*> podmioty;
  for (const auto& [nrb, rekord] : wyszukanie.rekordy)
    for (const Podmiot& podmiot : rekord.podmioty) podmioty.push_back(&podmiot);
  std::vector<std::u32string> nazwy(podmioty.size());
  rownolegle(watki, podmioty.size(), 64, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) nazwy[i] = normalizuj(text::z_utf8(podmioty[i]->nazwa));
  });
  ZnormalizowaneNazwy wynik;
  wynik.reserve(podmioty.size());
  for (std::size_t i = 0; i < podmioty.size(); ++i) wynik.emplace(podmioty[i], std::move(nazwy[i]));
  return wynik;
}

// Records streamed straight into transfers: neither a copy of valid UTF-8 bytes
// nor a list of intermediate records.
Wynik<std::vector<Przelew>> czytaj_przelewy(std::string_view dane_bajty, MetaWyniku& meta) {
  std::vector<Przelew> przelewy;
  // A record per line at most, and every line ends in a 0x0A byte whatever the
  // encoding: no copy of the records as the list grows.
  przelewy.reserve(static_cast<std::size_t>(std::count(dane_bajty.begin(), dane_bajty.end(), '\n')) + 1);
  const readers::NaPrzelew dodaj = [&](const readers::PrzelewWidok& z_pliku) {
    Przelew& p = przelewy.emplace_back();
    p.lp = z_pliku.lp;
    p.nazwa = z_pliku.nazwa;
    p.nrb = z_pliku.nrb;
    p.kwota = z_pliku.kwota;
    p.nip = z_pliku.nip;
    if (z_pliku.dodatki) p.rzadkie.zmien().z_pliku = *z_pliku.dodatki;
  };
  Wynik<readers::OpisPliku> opis = readers::czytaj(dane_bajty, dodaj);
  if (!opis) return opis.jako_blad();
  meta.kodowanie = std::move(opis->kodowanie);
  meta.format = std::move(opis->format);
  meta.ostrzezenia = std::move(opis->ostrzezenia);
  return przelewy;
}

// An account of 26 ASCII digits as two numbers of 13 digits each, which compare
// as the texts do; false for any other account.
struct KluczKonta {
  std::uint64_t wysoki = 0, niski = 0;
  std::size_t przelew = 0;
};

bool klucz_konta(std::string_view nrb, KluczKonta& k) {
  if (nrb.size() != 26) return false;
  k.wysoki = k.niski = 0;
  for (std::size_t i = 0; i < 26; ++i) {
    const unsigned cyfra = static_cast<unsigned char>(nrb[i]) - unsigned{'0'};
    if (cyfra > 9) return false;
    std::uint64_t& czesc = i < 13 ? k.wysoki : k.niski;
    czesc = czesc * 10 + cyfra;
  }
  return true;
}

// Distinct valid accounts in ascending order of character codes. Nearly every
// account is 26 ASCII digits, sorted as pairs of numbers; any other sends the
// whole list down the sort of texts.
std::vector<std::string> unikalne_poprawne_konta(const std::vector<Przelew>& przelewy,
                                                 const std::vector<Ocena>& oceny) {
  std::vector<KluczKonta> klucze;
  klucze.reserve(przelewy.size());
  bool same_cyfry = true;
  for (std::size_t i = 0; i < przelewy.size() && same_cyfry; ++i) {
    if (!oceny[i].poprawny) continue;
    KluczKonta& k = klucze.emplace_back();
    k.przelew = i;
    same_cyfry = klucz_konta(przelewy[i].nrb, k);
  }
  std::vector<std::string> konta;
  if (same_cyfry) {
    const auto mniejszy = [](const KluczKonta& a, const KluczKonta& b) {
      return a.wysoki != b.wysoki ? a.wysoki < b.wysoki : a.niski < b.niski;
    };
    const auto rowny = [](const KluczKonta& a, const KluczKonta& b) {
      return a.wysoki == b.wysoki && a.niski == b.niski;
    };
    std::sort(klucze.begin(), klucze.end(), mniejszy);
    klucze.erase(std::unique(klucze.begin(), klucze.end(), rowny), klucze.end());
    konta.reserve(klucze.size());
    for (const KluczKonta& k : klucze) konta.push_back(przelewy[k.przelew].nrb);
    return konta;
  }
  std::vector<std::string_view> widoki;  // views: no account is copied twice
  for (std::size_t i = 0; i < przelewy.size(); ++i)
    if (oceny[i].poprawny) widoki.push_back(przelewy[i].nrb);
  std::sort(widoki.begin(), widoki.end());
  widoki.erase(std::unique(widoki.begin(), widoki.end()), widoki.end());
  return std::vector<std::string>(widoki.begin(), widoki.end());
}

const char* status_z_wyniku(double wynik, double prog) {
  if (wynik >= prog) return ZGODNY;
  if (wynik >= PROG_SPRAWDZENIA) return DO_SPRAWDZENIA;
  return NIEZGODNY;
}

// Best subject by strictly greater score, so the first of equals wins.
void dopasuj_podmiot(Przelew& p, Ocena& ocena, const std::vector<Podmiot>& podmioty, double prog,
                     const ZnormalizowaneNazwy& nazwy) {
  const std::u32string nazwa = normalizuj(text::z_utf8(p.nazwa));
  double najlepszy = 0.0;
  const Podmiot* wybrany = nullptr;
  for (const Podmiot& podmiot : podmioty) {
    const double wynik = podobienstwo_znormalizowanych(nazwa, nazwy.at(&podmiot));
    if (wynik > najlepszy) {
      najlepszy = wynik;
      wybrany = &podmiot;
    }
  }
  ocena.podobienstwo = najlepszy;
  if (wybrany != nullptr) {
    p.wykaz_nazwa = wybrany->nazwa;
    p.wykaz_nip = wybrany->nip;
    p.status_vat = wybrany->status_vat;
  }
  p.status = status_z_wyniku(najlepszy, prog);
}

// Once the register refuses a check for the daily limit, the run sends no more
// checks: asking on would only be refused and may prolong the block. The rest
// get the same failure, or a cached answer, and no pause, as nothing is sent.
WynikSprawdzenia sprawdzenie_po_limicie(const Przelew& p, const std::string& dzien,
                                        const OperacjeRejestru& rejestr) {
  if (rejestr.sprawdz_nip_konto_z_cache)
    if (auto z_cache = rejestr.sprawdz_nip_konto_z_cache(p.nip, p.nrb, dzien)) return std::move(*z_cache);
  return blad(TEKST_LIMITU, RodzajBledu::limit_dzienny);
}

// Checks one transfer's NIP against its account; true when the register (or,
// `po_limicie`, an earlier check of this run) refused it for the daily limit.
bool sprawdz_nip(Przelew& p, const Ocena& ocena, const std::string& dzien, const OperacjeRejestru& rejestr,
                 bool po_limicie) {
  if (!ocena.z_pliku_plaskiego.empty()) {  // answered locally: no request, no gate, no pause
    p.nip_check = "TAK";
    p.rzadkie.zmien().plik_plaski = ocena.z_pliku_plaskiego;
    p.status = ocena.podobienstwo >= PROG_SPRAWDZENIA ? ZGODNY : DO_SPRAWDZENIA;
    p.zrodlo_statusu = "nip_check";
    return po_limicie;
  }
  const WynikSprawdzenia sprawdzenie =
      po_limicie ? sprawdzenie_po_limicie(p, dzien, rejestr) : rejestr.sprawdz_nip_konto(p.nip, p.nrb, dzien);
  const std::string przypisanie = sprawdzenie.ok() ? *sprawdzenie : std::string();
  if (!przypisanie.empty()) {
    p.nip_check = przypisanie;
  } else if (!sprawdzenie.ok()) {
    p.nip_check = sprawdzenie.blad();
  }
  if (przypisanie == "NIE") {
    p.status = NIEZGODNY;
    p.zrodlo_statusu = "nip_check";
  } else if (przypisanie == "TAK") {
    p.status = ocena.podobienstwo >= PROG_SPRAWDZENIA ? ZGODNY : DO_SPRAWDZENIA;
    p.zrodlo_statusu = "nip_check";
  }
  if (!rejestr.demo && !po_limicie && rejestr.pauza)
    rejestr.pauza(rejestr.pauza_s);  // pacing, also after cache hits
  return po_limicie || (!sprawdzenie.ok() && sprawdzenie.rodzaj() == RodzajBledu::limit_dzienny);
}

// Everything of one transfer but the NIP check: it touches only its own
// transfer, so transfers are scored side by side.
void ocen_przelew(Przelew& p, Ocena& ocena, const WynikWyszukiwania& wyszukanie, double prog,
                  const ZnormalizowaneNazwy& nazwy) {
  p.wykaz_nazwa.clear();
  p.wykaz_nip.clear();
  p.status_vat.clear();
  p.request_id.clear();
  p.nip_check.clear();
  p.zrodlo_statusu = "nazwa";
  ocena.podobienstwo = 0.0;
  if (!ocena.poprawny) {
    p.status = BLEDNY_NRB;
    return;
  }
  const auto rekord = wyszukanie.rekordy.find(p.nrb);
  if (rekord == wyszukanie.rekordy.end()) {
    p.status = NIEZWERYFIKOWANY;
    return;
  }
  ocena.w_wykazie = true;
  p.request_id = rekord->second.request_id;
  if (rekord->second.podmioty.empty()) {
    p.status = BRAK_W_WYKAZIE;
  } else {
    dopasuj_podmiot(p, ocena, rekord->second.podmioty, prog, nazwy);
  }
}

// The warning of a run in which the flat file left pairs unchecked (its limit
// of hash work per run); those pairs went to the register like its misses.
std::string tekst_bez_odpowiedzi(std::size_t ile) {
  if (ile == 1)
    return "Plik płaski nie sprawdził 1 pary NIP–konto w swoim limicie obliczeń na jedno sprawdzenie; o tę "
           "parę zapytano rejestr.";
  return "Plik płaski nie sprawdził " + std::to_string(ile) +
         " par NIP–konto w swoim limicie obliczeń na jedno sprawdzenie; o te pary zapytano rejestr.";
}

// Asks the flat file about every transfer that will reach the NIP check; marks
// the confirmed ones, gives meta the day when it confirmed any, and a warning
// when it left pairs unchecked.
void potwierdz_z_pliku(const std::vector<Przelew>& przelewy, std::vector<Ocena>& oceny,
                       const WynikWyszukiwania& wyszukanie, const std::string& dzien,
                       const OperacjeRejestru& rejestr, MetaWyniku& meta) {
  std::vector<std::pair<std::string, std::string>> pary;
  std::vector<std::size_t> indeksy;
  for (std::size_t i = 0; i < przelewy.size(); ++i) {
    const Przelew& p = przelewy[i];
    if (!oceny[i].poprawny || p.nip.empty() || !wyszukanie.rekordy.contains(p.nrb)) continue;
    pary.emplace_back(p.nip, p.nrb);
    indeksy.push_back(i);
  }
  if (pary.empty()) return;
  const std::optional<PotwierdzeniaLokalne> wynik = rejestr.potwierdz_lokalnie(pary, dzien);
  if (!wynik) return;
  bool odpowiedzial = false;
  std::set<std::pair<std::string, std::string>> bez_odpowiedzi;
  for (std::size_t k = 0; k < indeksy.size() && k < wynik->werdykty.size(); ++k) {
    if (wynik->werdykty[k] == WerdyktLokalny::bez_odpowiedzi) bez_odpowiedzi.insert(pary[k]);
    if (wynik->werdykty[k] != WerdyktLokalny::jest) continue;
    oceny[indeksy[k]].z_pliku_plaskiego = wynik->data;
    odpowiedzial = true;
  }
  if (odpowiedzial) meta.plik_plaski = std::pair(wynik->data, wynik->sha512);
  if (!bez_odpowiedzi.empty()) meta.ostrzezenia.push_back(tekst_bez_odpowiedzi(bez_odpowiedzi.size()));
}

std::vector<std::pair<std::string, long long>> policz_statusy(const std::vector<Przelew>& przelewy) {
  std::vector<std::pair<std::string, long long>> podsumowanie;
  for (const Przelew& p : przelewy) {
    auto it = std::find_if(podsumowanie.begin(), podsumowanie.end(),
                           [&](const auto& para) { return para.first == p.status; });
    if (it == podsumowanie.end()) {
      podsumowanie.emplace_back(p.status.widok(), 1);
    } else {
      ++it->second;
    }
  }
  return podsumowanie;
}

// Moves every transfer to its place: `kolejnosc[k]` is the index of the one that
// goes to position k. Cycle by cycle, so no second list of transfers is made.
// The transfers further on in a cycle are fetched into the cache ahead of their
// move: the moves jump across the whole list, and waiting for memory is most of them.
void pobierz_naprzod(const Przelew& p) {
  const char* const poczatek = reinterpret_cast<const char*>(&p);
  for (std::size_t linia = 0; linia < sizeof(Przelew); linia += 64) __builtin_prefetch(poczatek + linia);
}

void przestaw(std::vector<Przelew>& przelewy, const std::vector<std::size_t>& kolejnosc) {
  constexpr int NAPRZOD = 4;  // moves ahead
  std::vector<bool> na_miejscu(przelewy.size(), false);
  for (std::size_t start = 0; start < przelewy.size(); ++start) {
    if (na_miejscu[start]) continue;
    Przelew odlozony = std::move(przelewy[start]);
    std::size_t k = start;
    std::size_t przod = start;
    for (int i = 0; i < NAPRZOD && kolejnosc[przod] != start; ++i) przod = kolejnosc[przod];
    while (kolejnosc[k] != start) {
      if (kolejnosc[przod] != start) {
        przod = kolejnosc[przod];
        pobierz_naprzod(przelewy[przod]);
      }
      przelewy[k] = std::move(przelewy[kolejnosc[k]]);
      na_miejscu[k] = true;
      k = kolejnosc[k];
    }
    przelewy[k] = std::move(odlozony);
    na_miejscu[k] = true;
  }
}

// Worst first; equal ranks by lp. The transfers come in file order, in which lp
// rises, so a stable pass by rank is enough; the sort by lp only runs for a rank
// where that does not hold.
void uporzadkuj(std::vector<Przelew>& przelewy, std::size_t watki) {
  constexpr int RANGI = 7;  // six statuses and one for anything else
  std::vector<int> rangi(przelewy.size());
  std::array<std::size_t, RANGI + 1> poczatki{};
  rownolegle(watki, przelewy.size(), MIN_ZAKRES, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) rangi[i] = ranga(przelewy[i].status);
  });
  for (int r : rangi) ++poczatki[static_cast<std::size_t>(r) + 1];
  for (std::size_t r = 1; r <= RANGI; ++r) poczatki[r] += poczatki[r - 1];
  std::vector<std::size_t> kolejnosc(przelewy.size());
  std::array<std::size_t, RANGI> wolne{};
  std::copy(poczatki.begin(), poczatki.end() - 1, wolne.begin());
  for (std::size_t i = 0; i < przelewy.size(); ++i)
    kolejnosc[wolne[static_cast<std::size_t>(rangi[i])]++] = i;
  const auto po_lp = [&](std::size_t a, std::size_t b) { return przelewy[a].lp < przelewy[b].lp; };
  for (std::size_t r = 0; r < RANGI; ++r) {
    const auto od = kolejnosc.begin() + static_cast<std::ptrdiff_t>(poczatki[r]);
    const auto do_ = kolejnosc.begin() + static_cast<std::ptrdiff_t>(poczatki[r + 1]);
    if (!std::is_sorted(od, do_, po_lp)) std::stable_sort(od, do_, po_lp);
  }
  przestaw(przelewy, kolejnosc);
}

// Everything after the file is read: checksums, the register, names, NIP
// checks, order and meta, into `w`. A register answer of the wrong shape
// throws std::runtime_error.
void sprawdz_przelewy(std::vector<Przelew> przelewy, const UstawieniaWeryfikacji& ustawienia,
                      const Postep& postep, const OperacjeRejestru& rejestr, WynikWeryfikacji& w) {
  const std::string& dzien = ustawienia.dzien;
  const bool nip_check = ustawienia.nip_check;
  const std::size_t watki = ustawienia.watki;
  zglos(postep, "Sprawdzam sumy kontrolne kont", 20);
  std::vector<Ocena> oceny(przelewy.size());
  rownolegle(watki, przelewy.size(), MIN_ZAKRES, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) oceny[i].poprawny = nrb_poprawny(przelewy[i].nrb);
  });
  const std::vector<std::string> konta = unikalne_poprawne_konta(przelewy, oceny);

  const WynikWyszukiwania wyszukanie = rejestr.pobierz_wlascicieli(konta, dzien, postep);

  zglos(postep, "Porównuję nazwy odbiorców", 92);
  const ZnormalizowaneNazwy nazwy = znormalizuj_podmioty(wyszukanie, watki);
  // What follows the status; after the NIP checks, when there are any.
  const auto dokoncz = [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i) {
      zostaw_dane_zaw_nr(przelewy[i]);
      przelewy[i].wynik = zaokraglij_polowki_do_parzystej(oceny[i].podobienstwo * 100.0);
    }
  };
  rownolegle(watki, przelewy.size(), MIN_ZAKRES, [&](std::size_t od, std::size_t do_) {
    for (std::size_t i = od; i < do_; ++i)
      ocen_przelew(przelewy[i], oceny[i], wyszukanie, ustawienia.prog, nazwy);
    if (!nip_check) dokoncz(od, do_);
  });
  // The checks go to the register one after another, in file order.
  if (nip_check) {
    if (rejestr.potwierdz_lokalnie) potwierdz_z_pliku(przelewy, oceny, wyszukanie, dzien, rejestr, w.meta);
    bool limit_checkow = false;  // for this run only: a later run asks again
    for (std::size_t i = 0; i < przelewy.size(); ++i)
      if (oceny[i].w_wykazie && !przelewy[i].nip.empty())
        limit_checkow = sprawdz_nip(przelewy[i], oceny[i], dzien, rejestr, limit_checkow);
    rownolegle(watki, przelewy.size(), MIN_ZAKRES, dokoncz);
  }

  w.podsumowanie = policz_statusy(przelewy);
  w.meta.liczba = static_cast<long long>(przelewy.size());
  uporzadkuj(przelewy, watki);
  w.przelewy = std::move(przelewy);

  w.meta.plik = ustawienia.nazwa_pliku;
  w.meta.data = dzien;
  w.meta.unikalne_konta = static_cast<long long>(konta.size());
  if (!wyszukanie.stan.ok()) w.meta.blad_api = wyszukanie.stan.blad();
  w.meta.licznik = rejestr.licznik ? rejestr.licznik() : StanLicznika{};
  w.meta.czas = teraz_lokalnie();
  w.meta.demo = rejestr.demo;
}

}  // namespace

Wynik<WynikWeryfikacji> weryfikuj(std::string_view dane_bajty, const UstawieniaWeryfikacji& ustawienia,
                                  const Postep& postep, const OperacjeRejestru& rejestr) {
  WynikWeryfikacji w;
  zglos(postep, "Czytam plik", 5);
  Wynik<std::vector<Przelew>> przelewy = czytaj_przelewy(dane_bajty, w.meta);
  if (!przelewy) return przelewy.jako_blad();
  if (przelewy->empty()) return blad(BRAK_PRZELEWOW);
  try {
    sprawdz_przelewy(std::move(*przelewy), ustawienia, postep, rejestr, w);
  } catch (const std::runtime_error& e) {
    return blad(e.what());  // the register's answer had the wrong shape: the run fails with its text
  }
  return w;
}

nlohmann::ordered_json wynik_json(const WynikWeryfikacji& w) {
  nlohmann::ordered_json przelewy = nlohmann::ordered_json::array();
  for (const Przelew& p : w.przelewy) przelewy.push_back(przelew_json(p));
  nlohmann::ordered_json podsumowanie = nlohmann::ordered_json::object();
  for (const auto& [status, liczba] : w.podsumowanie) podsumowanie[status] = liczba;

  const MetaWyniku& m = w.meta;
  nlohmann::ordered_json meta = nlohmann::ordered_json::object();
  meta["plik"] = m.plik;
  meta["format"] = m.format;
  meta["kodowanie"] = m.kodowanie;
  meta["data"] = m.data;
  meta["liczba"] = m.liczba;
  meta["unikalne_konta"] = m.unikalne_konta;
  meta["blad_api"] = m.blad_api ? nlohmann::ordered_json(*m.blad_api) : nlohmann::ordered_json(nullptr);
  meta["licznik"] = licznik_json(m.licznik);
  meta["czas"] = m.czas;
  meta["demo"] = m.demo;
  // Both optional, after every fixed member; the reader's warnings stay last.
  if (m.plik_plaski)
    meta["plik_plaski"] = {{"data", m.plik_plaski->first}, {"sha512", m.plik_plaski->second}};
  if (!m.ostrzezenia.empty()) meta["ostrzezenia"] = m.ostrzezenia;

  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["przelewy"] = std::move(przelewy);
  j["podsumowanie"] = std::move(podsumowanie);
  j["meta"] = std::move(meta);
  return j;
}

}  // namespace wira
