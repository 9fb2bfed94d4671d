// Import of flat-file days, each in a child process whose peak resident memory
// the parent reads: a full-size day (3.7 million hashes, 1,500 masks) from the
// JSON and from the 7z archive, a small day padded with a 600 MB run of blanks
// (JSON and 7z), and a 7z of 4 GB of blanks, which must be refused. Wall time,
// peak memory and the index's size on disk. The generated files are kept in
// build-bench/plik_plaski/ for later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "plik_plaski/import.h"
#include "support/plik_plaski_generator.h"

namespace {

namespace fs = std::filesystem;
using namespace wira::plik_plaski;

const fs::path DANE = fs::path(WIRA_BENCH_DIR) / "plik_plaski";
constexpr std::uint64_t ODSTEPY = std::uint64_t{600} << 20;
constexpr std::uint64_t ODSTEPY_BOMBY = std::uint64_t{4} << 30;

struct Wynik {
  bool udany = false;
  double sekundy = 0;
  double szczyt_mb = 0;
};

// Runs `praca` in a child process: its own peak memory, unaffected by what the
// benchmark process has allocated (the generators take a lot).
Wynik w_procesie(const std::function<void()>& praca) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      praca();
      _exit(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      _exit(1);
    }
  }
  int status = 0;
  rusage zuzycie{};
  wait4(pid, &status, 0, &zuzycie);
  Wynik w;
  w.udany = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  w.sekundy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  w.szczyt_mb = static_cast<double>(zuzycie.ru_maxrss) / 1024.0;
  return w;
}

void wygeneruj(const fs::path& plik, const std::function<void()>& generator) {
  fs::create_directories(DANE);
  if (fs::exists(plik)) return;
  std::fprintf(stderr, "generating %s (once)\n", plik.c_str());
  if (!w_procesie(generator).udany) std::abort();
}

// The day file of 20.11.2026's size: 3,341,992 active and 348,169 exempt hashes.
void pelny_dzien() {
  wygeneruj(DANE / "20261120.7z", [] {
    wira::test::OpisDniaTestowego o;
    o.data = "20261120";
    o.losowe_czynni = 3341992;
    o.losowe_zwolnieni = 348169;
    o.maski = wira::test::losowe_maski(1508, 944, 5);
    const std::string sha = wira::test::zapisz_dzien_json(o, DANE / "20261120.json");
    wira::test::zapisz_7z(DANE / "20261120.json", sha, DANE / "20261120.7z.tmp", 1);
    fs::rename(DANE / "20261120.7z.tmp", DANE / "20261120.7z");
  });
}

// A small day whose JSON opens with a run of 600 MB of blanks; as .json and .7z.
void dzien_z_odstepami() {
  wygeneruj(DANE / "20261121.7z", [] {
    wira::test::OpisDniaTestowego o;
    o.data = "20261121";
    wira::test::zapisz_dzien_json(o, DANE / "maly.json");
    std::ifstream we(DANE / "maly.json", std::ios::binary);
    std::stringstream tresc;
    tresc << we.rdbuf();
    const std::string reszta = tresc.str().substr(1);  // after its "{"
    wira::test::zapisz_z_odstepami(DANE / "20261121.json", "{", ODSTEPY, reszta);
    wira::test::zapisz_7z_z_odstepami(DANE / "20261121.7z.tmp", "20261121.json", "{", ODSTEPY, reszta);
    fs::rename(DANE / "20261121.7z.tmp", DANE / "20261121.7z");
  });
}

void bomba() {
  wygeneruj(DANE / "20261122.7z", [] {
    wira::test::zapisz_7z_z_odstepami(DANE / "20261122.7z.tmp", "20261122.json", "{", ODSTEPY_BOMBY, "}");
    fs::rename(DANE / "20261122.7z.tmp", DANE / "20261122.7z");
  });
}

void zmierz(benchmark::State& state, const char* nazwa, bool ma_sie_udac) {
  for (auto _ : state) {
    const fs::path katalog = DANE / "dni";
    fs::remove_all(katalog);
    const Wynik w = w_procesie([&] {
      const auto dzien = importuj(ZlecenieImportu{DANE / nazwa, nazwa, {}, 0, 100}, katalog, nullptr);
      if (!dzien) throw std::runtime_error(dzien.blad());
    });
    if (w.udany != ma_sie_udac) state.SkipWithError(ma_sie_udac ? "import failed" : "import was not refused");
    state.SetIterationTime(w.sekundy);
    state.counters["szczyt_MB"] = w.szczyt_mb;
    std::uint64_t indeks = 0;
    std::error_code ec;
    for (const auto& p : fs::directory_iterator(katalog, ec)) indeks += fs::file_size(p.path(), ec);
    state.counters["indeks_MB"] = static_cast<double>(indeks) / 1e6;
    state.counters["plik_MB"] = static_cast<double>(fs::file_size(DANE / nazwa)) / 1e6;
  }
}

void BM_ImportPelnegoDnia_7z(benchmark::State& state) {
  pelny_dzien();
  zmierz(state, "20261120.7z", true);
}
void BM_ImportPelnegoDnia_Json(benchmark::State& state) {
  pelny_dzien();
  zmierz(state, "20261120.json", true);
}
void BM_Import600MBOdstepow_7z(benchmark::State& state) {
  dzien_z_odstepami();
  zmierz(state, "20261121.7z", true);
}
void BM_Import600MBOdstepow_Json(benchmark::State& state) {
  dzien_z_odstepami();
  zmierz(state, "20261121.json", true);
}
void BM_Bomba4GBOdstepow_7z(benchmark::State& state) {
  bomba();
  zmierz(state, "20261122.7z", false);
}
BENCHMARK(BM_ImportPelnegoDnia_7z)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ImportPelnegoDnia_Json)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Import600MBOdstepow_7z)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Import600MBOdstepow_Json)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Bomba4GBOdstepow_7z)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
