// Import of a full-size flat-file day (3.7 million hashes, 1,500 masks) from
// the JSON and from the 7z archive: wall time, peak resident memory of the
// import alone (run in a child process) and the index's size on disk. The
// generated files are kept in build-bench/plik_plaski/ for later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plik_plaski/import.h"
#include "support/plik_plaski_generator.h"

namespace {

namespace fs = std::filesystem;
using namespace wira::plik_plaski;

const fs::path DANE = fs::path(WIRA_BENCH_DIR) / "plik_plaski";

// The day file of 20.11.2026's size: 3,341,992 active and 348,169 exempt hashes.
void przygotuj() {
  fs::create_directories(DANE);
  if (fs::exists(DANE / "20261120.7z")) return;
  wira::test::OpisDniaTestowego o;
  o.data = "20261120";
  o.losowe_czynni = 3341992;
  o.losowe_zwolnieni = 348169;
  o.maski = wira::test::losowe_maski(1508, 944, 5);
  std::fprintf(stderr, "generating a full-size day in %s (once)\n", DANE.c_str());
  const std::string sha = wira::test::zapisz_dzien_json(o, DANE / "20261120.json");
  wira::test::zapisz_7z(DANE / "20261120.json", sha, DANE / "20261120.7z.tmp", 1);
  fs::rename(DANE / "20261120.7z.tmp", DANE / "20261120.7z");
}

// Imports in a child process; the parent reads the child's peak memory.
void zmierz(benchmark::State& state, const char* nazwa) {
  przygotuj();
  for (auto _ : state) {
    const fs::path katalog = DANE / "dni";
    fs::remove_all(katalog);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        importuj(ZlecenieImportu{DANE / nazwa, nazwa, {}, 0, 100}, katalog, nullptr);
        _exit(0);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        _exit(1);
      }
    }
    int status = 0;
    rusage zuzycie{};
    wait4(pid, &status, 0, &zuzycie);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("import failed");
    state.SetIterationTime(s);
    state.counters["szczyt_MB"] = static_cast<double>(zuzycie.ru_maxrss) / 1024.0;
    state.counters["indeks_MB"] = static_cast<double>(fs::file_size(sciezka_dnia(katalog, "20261120"))) / 1e6;
    state.counters["plik_MB"] = static_cast<double>(fs::file_size(DANE / nazwa)) / 1e6;
  }
}

void BM_ImportPelnegoDnia_7z(benchmark::State& state) { zmierz(state, "20261120.7z"); }
void BM_ImportPelnegoDnia_Json(benchmark::State& state) { zmierz(state, "20261120.json"); }
BENCHMARK(BM_ImportPelnegoDnia_7z)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ImportPelnegoDnia_Json)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
