// Demo mode on both executables: the examples and 200 generated files give the
// Windows executable under Wine the same result documents as the Linux one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "shell/tabela_zadan.h"
#include "support/program.h"
#include "windows/program_windows.h"
#include "windows/wspolne.h"

namespace wira::test {
namespace {

// Both programs are started once and shared by all tests of the suite, which is why they and their
// ports are static.
class WindowsDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    linux_ = new Program();
    linux_->uruchom();
    port_linux_ = linux_->czekaj_na_start();
    windows_ = new ProgramWindows();
    port_windows_ = windows_->uruchom();
  }
  static void TearDownTestSuite() {
    delete linux_;
    delete windows_;
  }
  // A port of 0 means that a program did not come up. Checking it here ends the test before its
  // body sends anything.
  void SetUp() override {
    ASSERT_NE(port_linux_, 0);
    ASSERT_NE(port_windows_, 0);
  }
  // Both programs run the files in groups at once (each job sleeps in the demo register), then the
  // results are compared. A group is no larger than the number of finished jobs whose records a
  // program keeps, so none is dropped before it is read.
  static void porownaj(const std::vector<std::pair<std::string, std::string>>& pliki, bool nip_co_drugi) {
    for (std::size_t od = 0; od < pliki.size(); od += shell::ZACHOWANE_WYNIKI)
      porownaj_grupe(pliki, od, std::min(pliki.size(), od + shell::ZACHOWANE_WYNIKI), nip_co_drugi);
  }
  static void porownaj_grupe(const std::vector<std::pair<std::string, std::string>>& pliki, std::size_t od,
                             std::size_t do_, bool nip_co_drugi) {
    std::vector<std::string> id_l, id_w;
    for (std::size_t i = od; i < do_; ++i) {
      // Goes by the index in the whole list, so the alternation does not depend on where a group
      // begins. Both programs get the same flag for the same file.
      const bool nip = nip_co_drugi && i % 2 == 0;
      id_l.push_back(rozpocznij(port_linux_, pliki[i].first, pliki[i].second, nip));
      id_w.push_back(rozpocznij(port_windows_, pliki[i].first, pliki[i].second, nip));
    }
    // The ids are stored per group and the files in one list, hence the offset i - od.
    for (std::size_t i = od; i < do_; ++i) {
      const auto& [nazwa, bajty] = pliki[i];
      const std::string l = wynik_zadania(port_linux_, id_l[i - od]),
                        w = wynik_zadania(port_windows_, id_w[i - od]);
      // Only the Linux record is checked for success; a Windows job that failed would differ from
      // it and be reported below. The assertion leaves this function only, so the caller still
      // goes on to the next group.
      ASSERT_NE(l.find(R"("stan": "gotowe")"), std::string::npos) << nazwa << ": " << l;
      if (w == l) continue;
      // Finds the first differing byte. If one text is the beginning of the other, k stops at the
      // shorter length.
      std::size_t k = 0;
      while (k < w.size() && k < l.size() && w[k] == l[k]) ++k;
      // Starts the excerpt up to 200 bytes before the difference: k = 1000 prints bytes 800 to
      // 1199, and k = 50 prints from 0. This od hides the parameter of the same name.
      const std::size_t od = k < 200 ? 0 : k - 200;
      ADD_FAILURE() << nazwa << " differs at byte " << k << "\nWindows: " << w.substr(od, 400)
                    << "\nLinux:   " << l.substr(od, 400) << "\nfile:\n"
                    << bajty;
    }
  }

  static inline Program* linux_ = nullptr;
  static inline ProgramWindows* windows_ = nullptr;
  static inline unsigned short port_linux_ = 0, port_windows_ = 0;
};

TEST_F(WindowsDemo, ExamplesGiveTheSameResultDocuments) {
  std::vector<std::pair<std::string, std::string>> pliki;
  for (const char* nazwa : {"przelewy-z-naglowkiem.csv", "przelewy-elixir-cp1250.txt"}) {
    const std::string bajty = przeczytaj(std::filesystem::path(WIRA_SOURCE_DIR) / "examples" / nazwa);
    // The two copies take neighbouring indexes, so porownaj asks for NIP checks on the even one
    // and not on the odd one.
    pliki.insert(pliki.end(), 2, {nazwa, bajty});  // with and without NIP checks
  }
  porownaj(pliki, true);
}

// A generated transfer file: CSV or Elixir-0, with names near and far from the
// demo register's owners, accounts on and off its list, valid and broken ones.
class Generator {
 public:
  // Every choice draws from this one engine, so adding or removing a draw changes all the files
  // that follow.
  explicit Generator(unsigned ziarno) : los_(ziarno) {}

  std::string plik(bool elixir) {
    std::string t = elixir ? "" : "Odbiorca;Rachunek;Kwota;Tytul;NIP\n";
    // Between 1 and 12 transfers, so a file is never empty.
    const int ile = 1 + static_cast<int>(los_() % 12);
    for (int i = 0; i < ile; ++i) {
      const std::string nazwa = wybierz(NAZWY), konto = wybierz_konto(), nip = wybierz(NIPY);
      // The part after the comma lies between 10 and 99, so it always has two digits and needs no
      // padding: amounts run from "0,10" to "99999,99".
      const std::string kwota = std::to_string(los_() % 100000) + "," + std::to_string(10 + los_() % 90);
      // Elixir lines carry the amount as a bare whole number, separate the parts of a name and
      // address with "|", and end in CR LF. The CSV lines below end in LF alone.
      if (elixir)
        t += "110,20261220," + std::to_string(los_() % 10000000) +
             ",10101010,0,\"74000000000000000000000001\",\"" + konto + "\",\"NASZA FIRMA|UL. DLUGA 1\",\"" +
             nazwa + "|UL. KROTKA 2|00-950 WARSZAWA\",0,10101010,\"FV " + std::to_string(i) +
             "\",\"\",\"\",\"51\"\r\n";
      else
        t += nazwa + ";" + konto + ";" + kwota + ";FV " + std::to_string(i) + ";" + nip + "\n";
    }
    return t;
  }

 private:
  static inline const std::vector<std::string> NAZWY = {"ABC Sp. z o.o.",
                                                        "ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",
                                                        "Wrzosy Modre",
                                                        "P.H.U. Modre Wrzosy",
                                                        "Przedsiębiorstwo Handlowo-Usługowe Modre Wrzosy",
                                                        "Zupełnie Inna Firma Budowlana",
                                                        "Piekarnia Pod Lipą",
                                                        "Zakład Ślusarski Żółw",
                                                        "  Firma   z odstępami ",
                                                        "GROßE STRAßE GmbH",
                                                        "Łąka Sp.j.",
                                                        "Kowalski Jan"};
  static inline const std::vector<std::string> NIPY = {"",           "525-000-11-21", "7777777777",
                                                       "9999999999", "1234563218",    "PL5250001121"};
  // The last two repeat the first two accounts in other spellings, with spaces and with a PL
  // prefix, so both programs must normalise them alike.
  static inline const std::vector<std::string> KONTA = {
      "38101010100000001234567890", "05102030400000009876543210",       "74105014451000009011223344",
      "74116022020000000155667788", "38 1010 1010 0000 0012 3456 7890", "PL05 1020 3040 0000 0098 7654 3210"};

  // The list must not be empty, since its size is the divisor.
  const std::string& wybierz(const std::vector<std::string>& z) { return z[los_() % z.size()]; }
  std::string wybierz_konto() {
    // Three draws in four take a listed account; the rest build 26 random digits.
    if (los_() % 4 != 0) return wybierz(KONTA);
    std::string k;  // most random accounts fail the checksum; that is part of the mix
    for (int i = 0; i < 26; ++i) k += static_cast<char>('0' + los_() % 10);
    return k;
  }

  std::mt19937 los_;
};

TEST_F(WindowsDemo, TwoHundredGeneratedFilesGiveTheSameResultDocuments) {
  Generator g(20261220);
  // Eight batches of 25 make the 200 files. The loop stops after the first batch with a failure,
  // which keeps the output short.
  for (int partia = 0; partia < 8 && !HasFailure(); ++partia) {
    std::vector<std::pair<std::string, std::string>> pliki;
    for (int i = 0; i < 25; ++i) {
      // Every third file is Elixir, 8 of the 25 in a batch. In batch 3, i = 2 gives "gen-77.txt",
      // so a reported name leads back to its batch and position.
      const bool elixir = i % 3 == 2;
      pliki.emplace_back("gen-" + std::to_string(partia * 25 + i) + (elixir ? ".txt" : ".csv"),
                         g.plik(elixir));
    }
    porownaj(pliki, true);
  }
}

}  // namespace
}  // namespace wira::test
