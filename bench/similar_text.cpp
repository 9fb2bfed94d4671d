// Name matching speed: the fast similar_text beside the literal procedure on
// name pairs of about 20, 60 and 250 code points, and normalizuj on raw names.
#include "engine/similar_text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/nazwy.h"
#include "support/similar_text_wzorzec.h"
#include "text/utf8.h"

namespace {

// Times name comparison and normalisation on made-up payee names built from these word lists.
// nazwa builds a raw name, odmiana distorts a copy, and pary normalises both and keeps pairs of
// about the wanted length; the benchmark bodies then cycle through the result. All names are built
// before the timed loop, so their cost stays out of the figures. Generators are seeded from the
// length argument, so the three similar_text variants get the same pairs at each length.
const std::vector<std::string> SLOWA = {
    "Dębowy", "Liść",      "Stolarnia",   "Borek",     "Kowalski",    "Nowak",     "Wiśniewski", "Handel",
    "Usługi", "Transport", "Budownictwo", "Zakład",    "Mechanika",   "Pojazdowa", "Łódź",       "Kraków",
    "Gdańsk", "Serwis",    "Hurtownia",   "Spożywcza", "Ogrodnictwo", "Pszczółka", "Żuraw",      "Jan",
    "Maria",  "Zdzisław",  "Przemysł",    "Drzewny",   "Export",      "Import",    "Consulting", "Grupa",
};
const std::vector<std::string> FORMY = {"Sp. z o.o.", "S.A.", "sp.k.", "P.H.U.", "s.c.", "Sp. j."};

// A raw name of about `dlugosc` code points: words, now and then a legal form.
std::string nazwa(std::mt19937& los, std::size_t dlugosc) {
  std::uniform_int_distribution<std::size_t> slowo(0, SLOWA.size() - 1), forma(0, FORMY.size() - 1);
  std::string wynik;
  // Counts code points, not bytes, so "ó" is one. For 20 the loop runs while the name is under 14:
  // "Kraków Handel" has 13 and gets another word, which may overshoot 20.
  while (wira::text::z_utf8(wynik).size() + 6 < dlugosc) {
    if (!wynik.empty()) wynik += los() % 5 == 0 ? " - " : " ";
    wynik += los() % 7 == 0 ? FORMY[forma(los)] : SLOWA[slowo(los)];
  }
  return wynik;
}

// The register's spelling of the same payee: words swapped, one dropped, letters changed.
std::string odmiana(std::mt19937& los, std::string t) {
  std::u32string z = wira::text::z_utf8(t);
  // At most one change per 12 code points, plus one: 20 gives 2, 250 gives 21. The text must not
  // be empty, as the position is taken modulo its length.
  for (std::size_t k = 0; k < z.size() / 12 + 1; ++k)
    z[los() % z.size()] = U'A' + static_cast<char32_t>(los() % 26);
  // Swaps the parts around the first space at or after the middle: "Jan Nowak Handel" has 16 code
  // points, the search from 8 finds 9, giving "Handel Jan Nowak". With no such space the order
  // stays.
  const std::size_t polowa = z.find(U' ', z.size() / 2);
  if (polowa != std::u32string::npos) z = z.substr(polowa + 1) + U" " + z.substr(0, polowa);
  return wira::text::do_utf8(z);
}

struct Para {
  std::u32string a, b;  // normalised
};

// Pairs whose normalised forms are close to `dlugosc` code points.
std::vector<Para> pary(std::size_t dlugosc) {
  std::mt19937 los(static_cast<unsigned>(dlugosc));
  std::vector<Para> wynik;
  while (wynik.size() < 16) {
    const std::string z_pliku = nazwa(los, dlugosc + dlugosc / 8);
    Para p{wira::normalizuj(wira::text::z_utf8(z_pliku)),
           wira::normalizuj(wira::text::z_utf8(odmiana(los, z_pliku)))};
    // Only the first name is checked, within a tenth either way: 18 to 22 for 20. Rejected pairs
    // are drawn again until 16 are kept.
    if (p.a.size() * 10 >= dlugosc * 9 && p.a.size() * 10 <= dlugosc * 11) wynik.push_back(std::move(p));
  }
  return wynik;
}

template <std::size_t (*Funkcja)(std::u32string_view, std::u32string_view)>
void BM_SimilarText(benchmark::State& stan) {
  const std::vector<Para> dane = pary(static_cast<std::size_t>(stan.range(0)));
  std::size_t i = 0, znaki = 0;
  for (auto _ : stan) {
    const Para& p = dane[i++ % dane.size()];
    benchmark::DoNotOptimize(Funkcja(p.a, p.b));
    znaki += p.a.size();
  }
  // Mean length of the first name per iteration, so a time can be read against the real length,
  // not the nominal one.
  stan.counters["cp_a"] =
      benchmark::Counter(static_cast<double>(znaki) / static_cast<double>(stan.iterations()));
}

// These wrappers give each candidate the exact signature the template parameter requires.
std::size_t szybki(std::u32string_view a, std::u32string_view b) { return wira::similar_text(a, b); }
std::size_t dp(std::u32string_view a, std::u32string_view b) { return wira::similar_text_dp(a, b); }
std::size_t doslowny(std::u32string_view a, std::u32string_view b) {
  return wira::test::similar_text_wzorzec(a, b);
}

BENCHMARK(BM_SimilarText<szybki>)->Name("similar_text/fast")->Arg(20)->Arg(60)->Arg(250);
BENCHMARK(BM_SimilarText<dp>)->Name("similar_text/dp")->Arg(20)->Arg(60)->Arg(250);
BENCHMARK(BM_SimilarText<doslowny>)->Name("similar_text/literal")->Arg(20)->Arg(60)->Arg(250);

void BM_Normalizuj(benchmark::State& stan) {
  std::mt19937 los(static_cast<unsigned>(stan.range(0)));
  std::vector<std::string> nazwy;
  for (int k = 0; k < 16; ++k) nazwy.push_back(nazwa(los, static_cast<std::size_t>(stan.range(0))));
  std::size_t i = 0;
  for (auto _ : stan) benchmark::DoNotOptimize(wira::normalizuj(std::string_view(nazwy[i++ % nazwy.size()])));
}
BENCHMARK(BM_Normalizuj)->Name("normalizuj")->Arg(20)->Arg(60)->Arg(250)->Arg(4000);

// Unlike the similar_text runs, this one passes raw UTF-8 pairs, neither normalised nor filtered
// by length.
void BM_Podobienstwo(benchmark::State& stan) {
  std::mt19937 los(static_cast<unsigned>(stan.range(0)));
  std::vector<std::pair<std::string, std::string>> dane;
  for (int k = 0; k < 16; ++k) {
    std::string z_pliku = nazwa(los, static_cast<std::size_t>(stan.range(0)));
    dane.emplace_back(z_pliku, odmiana(los, z_pliku));
  }
  std::size_t i = 0;
  for (auto _ : stan) {
    const auto& [a, b] = dane[i++ % dane.size()];
    benchmark::DoNotOptimize(wira::podobienstwo(a, b));
  }
}
BENCHMARK(BM_Podobienstwo)->Name("podobienstwo")->Arg(20)->Arg(60)->Arg(250);

}  // namespace

BENCHMARK_MAIN();
