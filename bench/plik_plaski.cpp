// Flat-file checks: one 5,000-round chain beside 5,000 single OpenSSL SHA-512
// computations of 128-byte messages, batches of pairs against a day with
// 1,500 masks in 944 banks, on one thread and on every core, and a hostile day
// whose masks would take far longer than the run's budget.
#define OPENSSL_SUPPRESS_DEPRECATED  // the low-level SHA512_* calls, as a second baseline
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <random>
#include <thread>

#include "plik_plaski/import.h"
#include "plik_plaski/lancuch.h"
#include "plik_plaski/maski.h"
#include "plik_plaski/pisarz_indeksu.h"
#include "plik_plaski/sprawdzanie.h"
#include "support/plik_plaski_generator.h"
#include "support/temp_dir.h"

namespace {

using namespace wira::plik_plaski;

constexpr int RUNDY = 5000;

void BM_OpenSSL_5000xSHA512_128B_EVP(benchmark::State& state) {
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA512", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char m[128] = {}, d[64];
  for (auto _ : state) {
    for (int i = 0; i < RUNDY; ++i) {
      unsigned int n = 0;
      EVP_DigestInit_ex2(ctx, md, nullptr);
      EVP_DigestUpdate(ctx, m, sizeof m);
      EVP_DigestFinal_ex(ctx, d, &n);
      m[i & 127] ^= d[0];
    }
    benchmark::DoNotOptimize(d);
  }
  EVP_MD_CTX_free(ctx);
  EVP_MD_free(md);
}
BENCHMARK(BM_OpenSSL_5000xSHA512_128B_EVP)->Unit(benchmark::kMillisecond);

void BM_OpenSSL_5000xSHA512_128B_lowlevel(benchmark::State& state) {
  unsigned char m[128] = {}, d[64];
  for (auto _ : state) {
    for (int i = 0; i < RUNDY; ++i) {
      SHA512_CTX k;
      SHA512_Init(&k);
      SHA512_Update(&k, m, sizeof m);
      SHA512_Final(d, &k);
      m[i & 127] ^= d[0];
    }
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_OpenSSL_5000xSHA512_128B_lowlevel)->Unit(benchmark::kMillisecond);

void BM_LancuchPary_5000Rund(benchmark::State& state) {
  std::string nip = "5250001121";
  for (auto _ : state) {
    benchmark::DoNotOptimize(skrot_pary("20261221", nip, "38101010100000001234567890", RUNDY));
    nip[9] = static_cast<char>('0' + (nip[9] - '0' + 1) % 10);
  }
}
BENCHMARK(BM_LancuchPary_5000Rund)->Unit(benchmark::kMillisecond);

// A day with the real file's masks (1,500 in 944 banks) and some random hashes;
// the pairs miss, so every one is hashed exactly and then once per mask of its
// bank that fits it (all within the run's budget of hash work).
class DzienZMaskami : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (indeks_) return;
    static wira::test::KatalogTymczasowy katalog;
    wira::test::OpisDniaTestowego o;
    o.maski = wira::test::losowe_maski(1500, 944, 7);
    o.losowe_czynni = 100000;
    o.losowe_zwolnieni = 10000;
    test_json_ = katalog.sciezka() / "20261221.json";
    wira::test::zapisz_dzien_json(o, test_json_);
    ZlecenieImportu z{test_json_, "20261221.json", {}, 0, 100};
    if (!importuj(z, katalog.sciezka() / "dni", nullptr)) std::abort();
    indeks_ = std::move(otworz_indeks(sciezka_dnia(katalog.sciezka() / "dni", "20261221")).wartosc());
    std::mt19937_64 los(3);
    for (int i = 0; i < 10000; ++i) {
      const std::string& maska = o.maski[los() % o.maski.size()];
      std::string konto = "00" + std::string(numer_banku(maska));
      while (konto.size() < 26) konto += static_cast<char>('0' + los() % 10);
      pary_.push_back({std::to_string(1000000000 + los() % 9000000000ULL), konto});
    }
    for (const Para& p : pary_)
      for (std::string_view maska : indeks_->maski_banku(numer_banku(p.konto)))
        if (kandydat_z_maski(maska, p.konto)) ++maski_;  // only the masks that fit the account cost a chain
  }

 protected:
  static inline std::unique_ptr<IndeksDnia> indeks_;
  static inline std::vector<Para> pary_;
  static inline double maski_ = 0;
  static inline std::filesystem::path test_json_;
};

// 10,000 pairs that all miss: the exact hash and every mask of their banks that fits.
BENCHMARK_DEFINE_F(DzienZMaskami, Pary10000_ZMaskami_WszystkieRdzenie)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sprawdz_pary(*indeks_, pary_));
  state.counters["lancuchy"] = static_cast<double>(pary_.size()) + maski_;
  state.counters["rdzenie"] = std::thread::hardware_concurrency();
}
BENCHMARK_REGISTER_F(DzienZMaskami, Pary10000_ZMaskami_WszystkieRdzenie)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// 10,000 pairs answered by their exact hash (the common case: pairs on the list).
BENCHMARK_DEFINE_F(DzienZMaskami, Pary10000_Dokladne_WszystkieRdzenie)(benchmark::State& state) {
  std::vector<Para> bez_kont;
  for (const Para& p : pary_) bez_kont.push_back({p.nip, ""});  // no masks apply
  for (auto _ : state) benchmark::DoNotOptimize(sprawdz_pary(*indeks_, bez_kont));
}
BENCHMARK_REGISTER_F(DzienZMaskami, Pary10000_Dokladne_WszystkieRdzenie)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Scaling: 600 pairs on 1, 4 and every core's thread; compare the times (on a
// machine that other work shares, the last one shows the share it got).
BENCHMARK_DEFINE_F(DzienZMaskami, Skalowanie)(benchmark::State& state) {
  const std::vector<Para> czesc(pary_.begin(), pary_.begin() + 600);
  for (auto _ : state)
    benchmark::DoNotOptimize(sprawdz_pary(*indeks_, czesc, static_cast<unsigned>(state.range(0))));
  state.counters["watki"] = static_cast<double>(state.range(0));
}
BENCHMARK_REGISTER_F(DzienZMaskami, Skalowanie)
    ->Arg(1)
    ->Arg(4)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A hostile day: 20,000 masks of one bank (the real file has at most 23) and
// 20 pairs of that bank, all missing. Unbounded that is 400,020 chains, about
// 18 minutes of one core; the run's budget stops at 44,000 chains, about a
// minute of two cores, and leaves the rest of the pairs to the register.
class DzienWrogi : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (indeks_) return;
    static wira::test::KatalogTymczasowy katalog;
    const auto sciezka = katalog.sciezka() / "20261221.idx";
    {
      PisarzIndeksu pisarz(katalog.sciezka() / "20261221.tmp");
      pisarz.zacznij(CZYNNI);
      pisarz.zacznij(ZWOLNIENI);
      // Every pattern of X and Y after the sort code is a distinct mask that fits any account of the bank.
      for (unsigned wzor = 1; wzor <= 20000; ++wzor) {
        std::string m = "XX10100055";
        for (int k = 0; k < 16; ++k) m += (wzor >> k) & 1 ? 'Y' : 'X';
        pisarz.dodaj_maske(std::move(m));
      }
      pisarz.zakoncz("20261221", RUNDY, nullptr);
      std::filesystem::rename(pisarz.sciezka(), sciezka);
      pisarz.przekazany();
    }
    indeks_ = std::move(otworz_indeks(sciezka).wartosc());
    for (int i = 0; i < 20; ++i)
      pary_.push_back({std::to_string(5250001100 + i), "27101000551234567890" + std::to_string(123400 + i)});
  }

 protected:
  static inline std::unique_ptr<IndeksDnia> indeks_;
  static inline std::vector<Para> pary_;
};

BENCHMARK_DEFINE_F(DzienWrogi, Pary20_20000MasekBanku_Budzet)(benchmark::State& state) {
  std::vector<Werdykt> wynik;
  for (auto _ : state) wynik = sprawdz_pary(*indeks_, pary_).wartosc();
  state.counters["niesprawdzone"] =
      static_cast<double>(std::count(wynik.begin(), wynik.end(), NIESPRAWDZONA));
  state.counters["lancuchy_budzetu"] = static_cast<double>(BUDZET_RUND_BIEGU / RUNDY);
  state.counters["rdzenie"] = std::thread::hardware_concurrency();
}
BENCHMARK_REGISTER_F(DzienWrogi, Pary20_20000MasekBanku_Budzet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
