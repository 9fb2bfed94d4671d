// The verification run: one uploaded file's bytes in, the result document out.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/przelew.h"
#include "register/operacje.h"
#include "srodowisko.h"

namespace wira {

inline const char* const BRAK_PRZELEWOW = "Nie znaleziono przelewów w pliku - sprawdź format.";

struct MetaWyniku {
  std::string plik;
  std::string format;
  std::string kodowanie;
  std::string data;
  long long liczba = 0;
  long long unikalne_konta = 0;
  std::optional<std::string> blad_api;
  StanLicznika licznik;
  std::string czas;
  bool demo = false;
  // The flat-file day that answered checks of this run: {data, sha512}.
  std::optional<std::pair<std::string, std::string>> plik_plaski;
  // Polish texts on places of the file that were probably not read as meant,
  // then one on pairs the flat file left unchecked within its limit; written
  // into the document only when there are any, as meta's last member.
  std::vector<std::string> ostrzezenia;
};

struct WynikWeryfikacji {
  std::vector<Przelew> przelewy;                                // worst first
  std::vector<std::pair<std::string, long long>> podsumowanie;  // first occurrence order
  MetaWyniku meta;
};

nlohmann::ordered_json wynik_json(const WynikWeryfikacji& w);

// What a run is asked for besides the file's bytes.
struct UstawieniaWeryfikacji {
  std::string nazwa_pliku;
  double prog = 0.0;  // the name similarity a match needs
  std::string dzien;  // YYYY-MM-DD of the register's state
  bool nip_check = false;
  std::size_t watki = liczba_rdzeni();  // for the per-transfer steps; the document is the same for any number
};

// Fails with BRAK_PRZELEWOW when the file holds no transfers, with the
// readers' text when they refuse or fail on it (no text file: an archive, a
// PDF, an image...; a field too long; kind za_duzy), and with the register's
// text when one of its answers has the wrong shape. A register that cannot be
// reached is no failure: the document says so in meta.blad_api.
Wynik<WynikWeryfikacji> weryfikuj(std::string_view dane_bajty, const UstawieniaWeryfikacji& ustawienia,
                                  const Postep& postep, const OperacjeRejestru& rejestr);

}  // namespace wira
