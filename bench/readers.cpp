// Readers benchmark: decode, detect and read a generated CSV table and a generated
// Elixir-0 file of 100,000 transfers each. Extra modes for bench/readers_vs_python.py:
//   bench_readers --plik FILE [N]   times N full reads of FILE, prints the best and median:
//                                   records streamed (as Python's csv.reader yields rows) and,
//                                   for comparison, records kept in a list
//   bench_readers --pamiec FILE     reads FILE once into a kept list of records, prints the
//                                   peak resident memory (Linux)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "readers/czytaj.h"
#include "support/odczyt.h"

namespace {

using namespace wira::readers;

constexpr int WIERSZY = 100000;

const char* const NAZWY[] = {"Żółta Łąka Sp. z o.o.", "P.H.U. Modre Wrzosy", "ABC Spółka Akcyjna",
                             "\"Piekarnia \"\"Pod Lipą\"\"; s.c.\"", "Zakład Usług Leśnych Jan Kowalski"};

// The same table bench/readers_vs_python.py writes.
std::string generuj_csv(int wierszy) {
  std::string t = "Nazwa;Konto;Kwota;Tytuł;NIP\r\n";
  char bufor[256];
  for (int i = 0; i < wierszy; ++i) {
    std::snprintf(bufor, sizeof bufor,
                  "%s;PL 38 1010 1010 %04d %04d 3456 7890;%d,%02d;Faktura FV %d/2026;525-%03d-11-21\r\n",
                  NAZWY[i % 5], i % 10000, (i * 7) % 10000, i % 100000, i % 100, i, i % 1000);
    t += bufor;
  }
  return t;
}

// Elixir-0 orders as an ERP writes them: Windows-1250, CR LF.
std::string generuj_elixir(int wierszy) {
  std::string t;
  char bufor[512];
  for (int i = 0; i < wierszy; ++i) {
    std::snprintf(bufor, sizeof bufor,
                  "110,20261220,%d,10101010,0,\"74000000000000000000000001\",\"381010101000%014d\","
                  "\"NASZA FIRMA SP. Z O.O.|UL. D\xA3UGA 1|00-001 WARSZAWA\","
                  "\"\xAF\xD3\xA3TA \xA3\xA5KA SP. Z O.O.|UL. KR\xD3TKA %d|00-950 WARSZAWA\",0,10101010,"
                  "\"FAKTURA FV %d/2026\",\"\",\"\",\"51\"\r\n",
                  i * 37 + 1, i, i % 200, i);
    t += bufor;
  }
  return t;
}

// Decode, detect and read, as the run does; a generated or given file must read.
void czytaj_plik(std::string_view bajty, const NaPrzelew& na_przelew) {
  if (!wira::readers::czytaj(bajty, na_przelew)) std::abort();
}

// The records streamed; the size and last byte of every field are looked at, so
// nothing can be optimised away.
std::size_t czytaj_strumieniem(std::string_view bajty, std::size_t& suma) {
  std::size_t rekordy = 0;
  czytaj_plik(bajty, [&](const PrzelewWidok& p) {
    ++rekordy;
    suma += static_cast<std::size_t>(p.lp) + p.nazwa.size() + p.nrb.size() + p.kwota.size() + p.nip.size();
    for (std::string_view pole : {p.nazwa, p.nrb, p.kwota, p.nip})
      if (!pole.empty()) suma += static_cast<unsigned char>(pole.back());
  });
  return rekordy;
}

// The same records kept in a list, as Python's readers keep them.
std::size_t czytaj(std::string_view bajty) {
  std::vector<wira::test::PrzelewZPliku> lista;
  czytaj_plik(bajty, [&](const PrzelewWidok& p) { lista.push_back(wira::test::na_wlasnosc(p)); });
  return lista.size();
}

void BM_Csv100k(benchmark::State& stan) {
  const std::string bajty = generuj_csv(WIERSZY);
  for (auto _ : stan) benchmark::DoNotOptimize(czytaj(bajty));
  stan.SetBytesProcessed(stan.iterations() * static_cast<int64_t>(bajty.size()));
  stan.SetItemsProcessed(stan.iterations() * WIERSZY);
}
BENCHMARK(BM_Csv100k)->Unit(benchmark::kMillisecond);

void BM_Csv100kStrumien(benchmark::State& stan) {
  const std::string bajty = generuj_csv(WIERSZY);
  std::size_t suma = 0;
  for (auto _ : stan) benchmark::DoNotOptimize(czytaj_strumieniem(bajty, suma));
  stan.SetBytesProcessed(stan.iterations() * static_cast<int64_t>(bajty.size()));
  stan.SetItemsProcessed(stan.iterations() * WIERSZY);
}
BENCHMARK(BM_Csv100kStrumien)->Unit(benchmark::kMillisecond);

void BM_Elixir100k(benchmark::State& stan) {
  const std::string bajty = generuj_elixir(WIERSZY);
  for (auto _ : stan) benchmark::DoNotOptimize(czytaj(bajty));
  stan.SetBytesProcessed(stan.iterations() * static_cast<int64_t>(bajty.size()));
  stan.SetItemsProcessed(stan.iterations() * WIERSZY);
}
BENCHMARK(BM_Elixir100k)->Unit(benchmark::kMillisecond);

void BM_Elixir100kStrumien(benchmark::State& stan) {
  const std::string bajty = generuj_elixir(WIERSZY);
  std::size_t suma = 0;
  for (auto _ : stan) benchmark::DoNotOptimize(czytaj_strumieniem(bajty, suma));
  stan.SetBytesProcessed(stan.iterations() * static_cast<int64_t>(bajty.size()));
  stan.SetItemsProcessed(stan.iterations() * WIERSZY);
}
BENCHMARK(BM_Elixir100kStrumien)->Unit(benchmark::kMillisecond);

// The file mapped read-only: its bytes come from the page cache as Python's reads do,
// without a fresh copy; unmapped when done.
class Zmapowany {
 public:
  explicit Zmapowany(const char* sciezka) {
    const int fd = open(sciezka, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    rozmiar_ = static_cast<std::size_t>(st.st_size);
    if (rozmiar_ > 0) {
      dane_ = mmap(nullptr, rozmiar_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (dane_ == MAP_FAILED) std::abort();
    }
    close(fd);
  }
  ~Zmapowany() {
    if (rozmiar_ > 0) munmap(dane_, rozmiar_);
  }
  Zmapowany(const Zmapowany&) = delete;
  Zmapowany& operator=(const Zmapowany&) = delete;
  std::string_view bajty() const { return {static_cast<const char*>(dane_), rozmiar_}; }

 private:
  void* dane_ = nullptr;
  std::size_t rozmiar_ = 0;
};

// The whole file in one read into a string of its size.
std::string wczytaj(const char* sciezka) {
  std::ifstream plik(sciezka, std::ios::binary | std::ios::ate);
  std::string zawartosc(static_cast<std::size_t>(plik.tellg()), '\0');
  plik.seekg(0);
  plik.read(zawartosc.data(), static_cast<std::streamsize>(zawartosc.size()));
  return zawartosc;
}

// VmHWM and VmRSS of /proc/self/status in kB. getrusage's ru_maxrss would carry the
// parent's peak across exec, so it is not used.
long status_kb(const char* pole) {
  std::ifstream status("/proc/self/status");
  std::string linia;
  while (std::getline(status, linia))
    if (linia.rfind(pole, 0) == 0) return std::atol(linia.c_str() + std::strlen(pole));
  return -1;
}

// Minor page faults of the process so far: first touches of fresh memory, which cost
// more than the reading itself on some machines.
long bledy_stron() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt;
}

double sekundy_od(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int mierz_czas(const char* sciezka, int powtorzen) {
  std::vector<double> czasy, czasy_listy;
  std::size_t rekordy = 0, suma = 0;
  long bledy = 0, bledy_listy = 0;
  for (int i = 0; i < powtorzen; ++i) {
    long przed = bledy_stron();
    auto start = std::chrono::steady_clock::now();
    {
      const Zmapowany plik(sciezka);  // opening and reading the file counts, as it does for Python
      rekordy = czytaj_strumieniem(plik.bajty(), suma);
    }
    czasy.push_back(sekundy_od(start));
    bledy += bledy_stron() - przed;
    przed = bledy_stron();
    start = std::chrono::steady_clock::now();
    czytaj(wczytaj(sciezka));
    czasy_listy.push_back(sekundy_od(start));
    bledy_listy += bledy_stron() - przed;
  }
  std::sort(czasy.begin(), czasy.end());
  std::sort(czasy_listy.begin(), czasy_listy.end());
  std::printf(
      "{\"rekordy\": %zu, \"najlepszy_s\": %.6f, \"mediana_s\": %.6f, \"lista_najlepszy_s\": %.6f, "
      "\"lista_mediana_s\": %.6f, \"bledy_stron\": %ld, \"lista_bledy_stron\": %ld, \"suma\": %zu}\n",
      rekordy, czasy.front(), czasy[czasy.size() / 2], czasy_listy.front(),
      czasy_listy[czasy_listy.size() / 2], bledy / powtorzen, bledy_listy / powtorzen, suma);
  return 0;
}

int mierz_pamiec(const char* sciezka) {
  const long przed = status_kb("VmRSS:");
  std::string bajty = wczytaj(sciezka);
  const std::size_t rozmiar = bajty.size();
  const std::size_t rekordy = czytaj(bajty);
  std::printf("{\"rekordy\": %zu, \"bajty\": %zu, \"szczyt_kb\": %ld, \"przed_kb\": %ld}\n", rekordy, rozmiar,
              status_kb("VmHWM:"), przed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--plik") == 0)
    return mierz_czas(argv[2], argc >= 4 ? std::atoi(argv[3]) : 10);
  if (argc >= 3 && std::strcmp(argv[1], "--pamiec") == 0) return mierz_pamiec(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
