// The steps of one demo-mode verification of 100,000 transfers, each timed on its
// own: the POST body's JSON, its base64, the run (without the demo wait) and the
// result document's text. The table is the one bench/program_demo.py generates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/weryfikuj.h"
#include "register/demo.h"
#include "shell/base64.h"
#include "shell/dokument.h"
#include "shell/handler.h"
#include "srodowisko.h"

namespace {

constexpr int LICZBA = 100000;

// Builds a 26-digit account number whose check digits are right, so that generated rows pass a
// mod-97 test; `numer` must be non-negative and fit in 16 digits.
std::string nrb(long long numer) {
  char bban[32];
  std::snprintf(bban, sizeof bban, "10101010%016lld", numer);
  // 24 digits, "2521" for PL, "00": the remainder gives the check digits.
  int reszta = 0;
  // Reducing after each digit keeps the value small, as the 30-digit number would overflow any
  // built-in integer.
  for (const char* c = bban; *c; ++c) reszta = (reszta * 10 + (*c - '0')) % 97;
  for (const char* c = "252100"; *c; ++c) reszta = (reszta * 10 + (*c - '0')) % 97;
  char wynik[40];
  // The remainder is 0 to 96, so the check value is 2 to 98 and may need the leading zero. For
  // `numer` 2 the remainder is 60, which gives 38.
  std::snprintf(wynik, sizeof wynik, "%02d%s", 98 - reszta, bban);
  return wynik;
}

std::string plik_csv() {
  static const char* const DEMO[] = {"38101010100000001234567890", "05102030400000009876543210",
                                     "74105014451000009011223344", "74116022020000000155667788"};
  std::string t = "Odbiorca;Konto;Kwota;Tytuł;NIP\r\n";
  char wiersz[256];
  for (int i = 0; i < LICZBA; ++i) {
    // In every ten rows, one takes a fixed account, one takes the first fixed account with its
    // last digit changed, so its check digits no longer fit, and eight get a valid number of their
    // own.
    std::string konto = i % 10 == 0 ? DEMO[i % 4] : i % 10 == 1 ? "38101010100000001234567891" : nrb(i);
    // Row 12345 gets the amount 3345,45 and the NIP 5250012345.
    std::snprintf(wiersz, sizeof wiersz, "Firma Handlowa %d Sp. z o.o.;%s;%d,%02d;FV %d/2026;52500%05d\r\n",
                  i, konto.c_str(), i % 9000, i % 100, i, i % 100000);
    t += wiersz;
  }
  return t;
}

// Built on the first call and then shared, so every step works on the same bytes.
const std::string& plik() {
  static const std::string p = plik_csv();
  return p;
}

std::string base64(const std::string& bajty) {
  static const char ALFABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string t;
  t.reserve((bajty.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bajty.size(); i += 3) {
    const auto b = [&](std::size_t k) {
      // Bytes past the end count as zero, and '=' then replaces their characters: the single byte
      // "M" becomes "TQ==".
      return k < bajty.size() ? static_cast<unsigned char>(bajty[k]) : 0u;
    };
    const unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    t += ALFABET[(v >> 18) & 63];
    t += ALFABET[(v >> 12) & 63];
    t += i + 1 < bajty.size() ? ALFABET[(v >> 6) & 63] : '=';
    t += i + 2 < bajty.size() ? ALFABET[v & 63] : '=';
  }
  return t;
}

const std::string& cialo() {
  // The base64 alphabet needs no JSON escaping, so plain joining gives a valid body.
  static const std::string c = R"({"data_b64": ")" + base64(plik()) + R"(", "filename": "bench.csv"})";
  return c;
}

wira::OperacjeRejestru demo_bez_czekania() {
  wira::OperacjeRejestru r;
  r.pobierz_wlascicieli = [](const std::vector<std::string>& nrby, const std::string& dzien,
                             const wira::Postep& postep) {
    // The empty function stands in for the wait, so the timing shows work and not sleep.
    return wira::pobierz_wlascicieli_demo(nrby, dzien, postep, [](double) {});
  };
  r.sprawdz_nip_konto = wira::sprawdz_nip_konto_demo;
  r.demo = true;
  return r;
}

wira::WynikWeryfikacji przebieg() {
  return wira::weryfikuj(plik(), {"bench.csv", 0.62, "2026-12-21", false, wira::liczba_rdzeni()}, {},
                         demo_bez_czekania())
      .wartosc();
}

void BM_CialoJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(wira::shell::cialo_json(cialo()));
  // Throughput counts the whole body, whose base64 is about a third larger than the CSV.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cialo().size()));
}
BENCHMARK(BM_CialoJson)->Unit(benchmark::kMillisecond);

void BM_Base64(benchmark::State& state) {
  // Encoded before the loop, so only decoding is timed.
  const std::string tekst = base64(plik());
  for (auto _ : state) benchmark::DoNotOptimize(wira::shell::z_base64(tekst));
}
BENCHMARK(BM_Base64)->Unit(benchmark::kMillisecond);

void BM_Przebieg(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(przebieg());
}
// Wall time, because the CPU time of the calling thread would miss work done on other threads.
BENCHMARK(BM_Przebieg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TekstWyniku(benchmark::State& state) {
  // The run happens once, outside the timed loop, which then covers only the writing of the text.
  const wira::WynikWeryfikacji wynik = przebieg();
  for (auto _ : state) benchmark::DoNotOptimize(wira::shell::rekord_gotowe(wynik));
}
BENCHMARK(BM_TekstWyniku)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
