// The run's flat-file source over the day indexes in the data directory.
#include "shell/plik_plaski_procesu.h"

#include <exception>
#include <map>
#include <vector>

#include "plik_plaski/dni.h"
#include "plik_plaski/indeks.h"
#include "plik_plaski/sprawdzanie.h"

namespace wira::shell {

namespace {

// A pair the day could not check within the budget is no miss: the run reports it.
WerdyktLokalny werdykt_lokalny(plik_plaski::Werdykt o) {
  switch (o) {
    case plik_plaski::JEST:
      return WerdyktLokalny::jest;
    case plik_plaski::NIESPRAWDZONA:
      return WerdyktLokalny::bez_odpowiedzi;
    case plik_plaski::BRAK:
      break;
  }
  return WerdyktLokalny::nie_ma;
}

}  // namespace

std::filesystem::path katalog_pliku_plaskiego(const std::filesystem::path& katalog_dane) {
  return katalog_dane / "plik_plaski";
}

PotwierdzLokalnie potwierdzenia_z_pliku_plaskiego(std::filesystem::path katalog, std::uint64_t budzet_rund) {
  return [katalog = std::move(katalog), budzet_rund](
             const std::vector<std::pair<std::string, std::string>>& pary,
             const std::string& dzien) -> std::optional<PotwierdzeniaLokalne> {
    const std::string zwarta = plik_plaski::data_zwarta(dzien);
    if (zwarta.empty()) return std::nullopt;
    const auto wpis = plik_plaski::dzien(katalog, zwarta);
    if (!wpis) return std::nullopt;
    // Removed or damaged meanwhile: the register answers.
    const auto indeks = plik_plaski::otworz_indeks(plik_plaski::sciezka_dnia(katalog, zwarta));
    if (!indeks) return std::nullopt;
    std::map<std::pair<std::string, std::string>, std::size_t> rozne;
    std::vector<plik_plaski::Para> do_sprawdzenia;
    std::vector<std::size_t> ktora;  // each pair's place in do_sprawdzenia
    ktora.reserve(pary.size());
    for (const auto& para : pary) {
      const auto [it, nowa] = rozne.emplace(para, do_sprawdzenia.size());
      if (nowa) do_sprawdzenia.push_back({para.first, para.second});
      ktora.push_back(it->second);
    }
    const auto wyniki = plik_plaski::sprawdz_pary(**indeks, do_sprawdzenia, 0, budzet_rund);
    if (!wyniki) return std::nullopt;
    PotwierdzeniaLokalne p{wpis->data, wpis->sha512, {}};
    p.werdykty.reserve(pary.size());
    for (const std::size_t i : ktora) p.werdykty.push_back(werdykt_lokalny((*wyniki)[i]));
    return p;
  };
}

}  // namespace wira::shell
