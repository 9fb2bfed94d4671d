// History benchmark: a job of 100,000 transfers (its record text, which the
// history adds nothing to, and the save that runs after the job has finished),
// listing 1,000 saved runs as the list route writes them, and the disk taken by
// 1,000 runs of 100 transfers (counter `bajty_na_dysku`).
// The history lives in a temporary directory on the same file system as /tmp,
// or under WIRA_BENCH_DIR when that is set.
#include "historia/historia.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "json_tekst.h"
#include "shell/dokument.h"

namespace {

using namespace wira;

const char* const NAZWY[] = {"Żółta Łąka Sp. z o.o.", "P.H.U. Modre Wrzosy", "ABC Spółka Akcyjna",
                             "Piekarnia \"Pod Lipą\" s.c.", "Zakład Usług Leśnych Jan Kowalski"};

WynikWeryfikacji wynik(int liczba) {
  WynikWeryfikacji w;
  for (int i = 0; i < liczba; ++i) {
    Przelew p;
    p.lp = i + 1;
    p.nazwa = NAZWY[i % 5];
    char nrb[32];
    std::snprintf(nrb, sizeof nrb, "%02d1010100000%014d", 10 + i % 89, i);
    p.nrb = nrb;
    p.kwota = std::to_string(100 + i % 90000) + ",00";
    p.nip = i % 3 ? "5250001121" : "";
    p.wykaz_nazwa = "ŻÓŁTA ŁĄKA SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ";
    p.wykaz_nip = "5250001121";
    p.status_vat = "Czynny";
    p.wynik = 87;
    p.request_id = "Xq7m1-8ak2" + std::to_string(i / 30);
    p.status = "ZGODNY";
    w.przelewy.push_back(std::move(p));
  }
  w.podsumowanie = {{"ZGODNY", liczba}};
  w.meta.plik = "przelewy.csv";
  w.meta.format = "csv";
  w.meta.kodowanie = "utf-8-sig";
  w.meta.data = "2026-12-20";
  w.meta.liczba = liczba;
  w.meta.unikalne_konta = liczba;
  w.meta.czas = "2026-12-20T10:00:00";
  return w;
}

std::filesystem::path katalog_tymczasowy() {
  const char* baza = std::getenv("WIRA_BENCH_DIR");
  std::string wzor = (std::filesystem::path(baza ? baza : "/tmp") / "wira-bench-XXXXXX").string();
  if (!mkdtemp(wzor.data())) std::abort();
  return wzor;
}

std::string id(int i) {
  char bufor[16];
  std::snprintf(bufor, sizeof bufor, "%012x", i);
  return bufor;
}

// The finished record as every job writes it, with or without the history:
// the save reads its document from this very text, after the job is finished.
void BM_Rekord(benchmark::State& state) {
  const WynikWeryfikacji w = wynik(100000);
  for (auto _ : state) benchmark::DoNotOptimize(shell::rekord_gotowe(w));
  state.counters["bajty_dokumentu"] = static_cast<double>(shell::tekst_wyniku(w).size());
}
BENCHMARK(BM_Rekord)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save itself, flushed to disk, which the page waits for after the result.
void BM_TylkoZapis(benchmark::State& state) {
  const std::string rekord = shell::rekord_gotowe(wynik(100000));
  const std::string_view dokument = shell::dokument_rekordu(rekord);
  const auto katalog = katalog_tymczasowy();
  historia::Historia h(katalog / "historia");
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(h.zapisz(id(++n), dokument));
  std::filesystem::remove_all(katalog);
}
BENCHMARK(BM_TylkoZapis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// 1,000 runs of 100 transfers: the list reply's text, and the disk they take (allocated blocks).
void BM_Lista1000(benchmark::State& state) {
  const auto katalog = katalog_tymczasowy();
  historia::Historia h(katalog / "historia");
  WynikWeryfikacji w = wynik(100);
  for (int i = 0; i < 1000; ++i) {
    w.meta.czas = "2026-12-" + std::to_string(10 + i / 100) + "T10:00:" + std::to_string(10 + i % 50);
    if (h.zapisz(id(i), shell::tekst_wyniku(w))) state.SkipWithError("save failed");
  }
  for (auto _ : state) {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const auto& p : h.lista()) lista.push_back(historia::do_json(p));
    benchmark::DoNotOptimize(json_tekst(nlohmann::ordered_json{{"przebiegi", lista}}));
  }
  double bajty = 0;
  for (const auto& e : std::filesystem::directory_iterator(katalog / "historia")) {
    struct stat st {};
    if (stat(e.path().c_str(), &st) == 0) bajty += static_cast<double>(st.st_blocks) * 512;
  }
  state.counters["bajty_na_dysku"] = bajty;
  std::filesystem::remove_all(katalog);
}
BENCHMARK(BM_Lista1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
