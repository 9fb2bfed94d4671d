// History benchmark: a job of 100,000 transfers (its record text, which the
// history adds nothing to, and the save that runs after the job has finished),
// listing 1,000 saved runs as the list route writes them, and the disk taken by
// 1,000 runs of 100 transfers (counter `bajty_na_dysku`); then listing a moved
// history (run files without an index, as after copying the folder) and with
// its index, and a save that arrives while a listing rebuilds the index.
// The history lives in a temporary directory on the same file system as /tmp,
// or under WIRA_BENCH_DIR when that is set.
#include "historia/historia.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "json_tekst.h"
#include "shell/dokument.h"
#include "support/tekst_wyniku.h"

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
  state.counters["bajty_dokumentu"] = static_cast<double>(test::tekst_wyniku(w).size());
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

std::string tekst_listy(historia::Historia& h) {
  nlohmann::ordered_json lista = nlohmann::ordered_json::array();
  for (const auto& p : h.lista()) lista.push_back(historia::przebieg_json(p));
  return json_tekst(nlohmann::ordered_json{{"przebiegi", lista}});
}

// 1,000 runs of 100 transfers: the list reply's text, and the disk they take (allocated blocks).
void BM_Lista1000(benchmark::State& state) {
  const auto katalog = katalog_tymczasowy();
  historia::Historia h(katalog / "historia");
  WynikWeryfikacji w = wynik(100);
  for (int i = 0; i < 1000; ++i) {
    w.meta.czas = "2026-12-" + std::to_string(10 + i / 100) + "T10:00:" + std::to_string(10 + i % 50);
    if (h.zapisz(id(i), test::tekst_wyniku(w))) state.SkipWithError("save failed");
  }
  for (auto _ : state) benchmark::DoNotOptimize(tekst_listy(h));
  double bajty = 0;
  for (const auto& e : std::filesystem::directory_iterator(katalog / "historia")) {
    struct stat st {};
    if (stat(e.path().c_str(), &st) == 0) bajty += static_cast<double>(st.st_blocks) * 512;
  }
  state.counters["bajty_na_dysku"] = bajty;
  std::filesystem::remove_all(katalog);
}
BENCHMARK(BM_Lista1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A history copied from another computer: `runs` run files of `transfers`
// transfers each, written straight to the directory, without an index. The
// document is built once; each run gets its own time of check. With `rzadkie`
// only the first 4 KB and the last 256 KB of each file are written and the
// rest is a hole: the files have their real size and real ends at little cost
// on disk, but the middle is no JSON (so the old full validation of every file
// cannot be measured on them; the full files measure that).
class Przeniesiona {
 public:
  Przeniesiona(int runs, int transfers, bool rzadkie) : katalog_(katalog_tymczasowy()) {
    std::filesystem::create_directory(historia());
    std::string d = test::tekst_wyniku(wynik(transfers));
    const std::size_t czas = d.rfind(R"("czas": ")") + 9;
    rozmiar_ = d.size();
    for (int i = 0; i < runs; ++i) {
      char c[32];
      std::snprintf(c, sizeof c, "2026-12-%02dT%02d:%02d:%02d", 10 + i / 3600 % 20, i / 60 % 60, i % 60,
                    i % 60);
      d.replace(czas, 19, c);
      zapisz(historia() / (id(i) + ".json"), d, rzadkie);
    }
  }
  ~Przeniesiona() { std::filesystem::remove_all(katalog_); }

  std::filesystem::path historia() const { return katalog_ / "historia"; }
  std::size_t rozmiar() const { return rozmiar_; }
  void usun_indeks() const { std::filesystem::remove(historia() / historia::NAZWA_INDEKSU); }
  // Drops the run files' pages from the page cache, so the next reads go to the disk.
  void wyczysc_pamiec_podreczna() const {
    for (const auto& e : std::filesystem::directory_iterator(historia())) {
      const int fd = ::open(e.path().c_str(), O_RDONLY);
      if (fd < 0) continue;
      ::fdatasync(fd);
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      ::close(fd);
    }
  }

 private:
  static void zapisz(const std::filesystem::path& plik, const std::string& d, bool rzadkie) {
    const int fd = ::open(plik.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    constexpr std::size_t GLOWA = 4096, OGON = 256 * 1024;
    bool ok;
    if (rzadkie && d.size() > GLOWA + OGON) {
      ok = ::pwrite(fd, d.data(), GLOWA, 0) == static_cast<ssize_t>(GLOWA) &&
           ::pwrite(fd, d.data() + d.size() - OGON, OGON, static_cast<off_t>(d.size() - OGON)) ==
               static_cast<ssize_t>(OGON);
    } else {
      ok = ::pwrite(fd, d.data(), d.size(), 0) == static_cast<ssize_t>(d.size());
    }
    // On disk before the clock runs: an index's fsync would otherwise write these back too.
    if (!ok || ::fdatasync(fd) != 0 || ::close(fd) != 0) std::abort();
  }

  std::filesystem::path katalog_;
  std::size_t rozmiar_ = 0;
};

// Args: runs, transfers per run, sparse files, the page cache dropped before each listing.
void BM_ListaBezIndeksu(benchmark::State& state) {
  const Przeniesiona p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       state.range(2) != 0);
  historia::Historia h(p.historia());
  std::size_t przebiegi = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.usun_indeks();
    if (state.range(3)) p.wyczysc_pamiec_podreczna();
    state.ResumeTiming();
    przebiegi = h.lista().size();
  }
  if (przebiegi != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("runs missing from the list");
  state.counters["bajty_przebiegu"] = static_cast<double>(p.rozmiar());
}
// 200 runs of 10,000 transfers, full files (563 MB): the moved history of a busy month.
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({200, 10000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// 20 runs of 100,000 transfers, full files (736 MB), in the page cache and read from the disk.
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({20, 100000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({20, 100000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// 1,000 runs of 1,000 transfers, full files (368 MB), from the disk.
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({1000, 1000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// 1,000 runs of 100,000 transfers (36.8 GB as sizes go), sparse files, cached and from the disk.
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({1000, 100000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ListaBezIndeksu)
    ->Args({1000, 100000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The same 1,000 runs of 100,000 transfers once the index is there: the list reply's text.
void BM_ListaZIndeksem(benchmark::State& state) {
  const Przeniesiona p(1000, 100000, /*rzadkie=*/true);
  historia::Historia h(p.historia());
  if (h.lista().size() != 1000) state.SkipWithError("runs missing from the list");
  for (auto _ : state) benchmark::DoNotOptimize(tekst_listy(h));
}
BENCHMARK(BM_ListaZIndeksem)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save (of a 100-transfer run) that arrives while another thread lists 200
// moved runs of 10,000 transfers without an index, read from the disk: how
// long the save takes.
void BM_ZapisPodczasOdbudowy(benchmark::State& state) {
  const Przeniesiona p(200, 10000, /*rzadkie=*/false);
  historia::Historia h(p.historia());
  const std::string maly = test::tekst_wyniku(wynik(100));
  int n = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    p.usun_indeks();
    p.wyczysc_pamiec_podreczna();
    auto lista = std::async(std::launch::async, [&] { return h.lista().size(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the listing is under way
    state.ResumeTiming();
    benchmark::DoNotOptimize(h.zapisz(id(++n), maly));
    state.PauseTiming();
    lista.get();
    std::filesystem::remove(p.historia() / (id(n) + ".json"));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ZapisPodczasOdbudowy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
