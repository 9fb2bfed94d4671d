// Importing flat-file days (JSON and 7z) into the index, lookups of pairs,
// masks and NIP-only entries, and the files an import must refuse whole.
#include "plik_plaski/import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "limity.h"
#include "plik_plaski/dni.h"
#include "plik_plaski/indeks.h"
#include "plik_plaski/sprawdzanie.h"
#include "support/plik_plaski_generator.h"
#include "support/proces.h"
#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

// Writes day files as JSON or 7z into one temporary directory, imports them into a second one, and
// then questions the stored index through lookups, the list of days and a count of files.
// dzien_testowy() is the full day with pairs and masks, and plik_dnia() builds a minimal one for
// trying header values and masks. The fixture's importuj_plik() is where the importer is called;
// the helpers around it turn its result into an entry or an error text. A refused import must also
// add no file to the data directory, so the order of imports within a test matters.
const std::string NIP_A = "5250001121", KONTO_A = "38101010100000001234567890";
const std::string NIP_Z = "1234563218", KONTO_Z = "74116022020000000155667788";
const std::string NIP_BEZ_KONTA = "7740001454";
const std::string NIP_WIRTUALNY = "9542751368";
// The Y positions are the digits that count and the X positions are blanked out. KONTO_WIRTUALNE
// has 123 under the three Ys, so its candidate is XX10100055123XXXXXXXXXXXXX.
const std::string MASKA = "XX10100055YYYXXXXXXXXXXXXX";
// An account of the mask's bank whose candidate is on the list.
const std::string KONTO_WIRTUALNE = "27101000551234567890123456";

// Gives each way of being listed one entry: active, exempt (the true flag), a NIP without an
// account, and a NIP with a filled-in mask. Three go to the active list and one to the exempt
// list. Two masks share bank 10100055 but keep different digits, so a lookup there has more than
// one candidate.
test::OpisDniaTestowego dzien_testowy(const std::string& data = "20261221") {
  test::OpisDniaTestowego o;
  o.data = data;
  o.pary = {{NIP_A, KONTO_A, false},
            {NIP_Z, KONTO_Z, true},
            {NIP_BEZ_KONTA, "", false},
            {NIP_WIRTUALNY, "XX10100055123XXXXXXXXXXXXX", false}};  // MASKA over KONTO_WIRTUALNE
  o.maski = {MASKA, "XX10100055YYYYYYXXXXXXXXXX", "XX10203000YYYYXXXXXXXXXXXX"};
  return o;
}

// The error code makes a directory that does not exist count as 0 files, which is one state a
// refused import may leave. Temporary files count too, so leftovers show.
std::size_t liczba_plikow(const std::filesystem::path& katalog) {
  std::error_code ec;
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& w : std::filesystem::directory_iterator(katalog, ec)) ++n;
  return n;
}

void zapisz(const std::filesystem::path& p, const std::string& tresc) {
  std::ofstream(p, std::ios::binary) << tresc;
}

// A small day file with these header values (`rundy` as JSON: "\"5000\"" or 5000) and masks.
std::string plik_dnia(const std::string& data, const std::string& rundy,
                      const std::vector<std::string>& maski = {}) {
  std::string m;
  // The comma goes in front of the second and later masks: two give "A","B", and none leaves the
  // JSON list empty.
  for (const std::string& maska : maski) m += (m.empty() ? "\"" : ",\"") + maska + "\"";
  // The lists hold one active hash, 128 times the digit 1, and no exempt one. rundy goes in as it
  // is, so the caller decides between a JSON string and a JSON number.
  return R"({"naglowek":{"dataGenerowaniaDanych":")" + data + R"(","liczbaTransformacji":)" + rundy +
         R"(},"skrotyPodatnikowCzynnych":[")" + std::string(128, '1') +
         R"("],"skrotyPodatnikowZwolnionych":[],"maski":[)" + m + "]}";
}

// `ile` distinct masks of bank `bank`.
std::vector<std::string> maski_banku(const std::string& bank, std::size_t ile) {
  std::vector<std::string> m;
  for (std::size_t i = 0; i < ile; ++i) {
    char nr[8];
    // Four digits keep the mask at 26 characters (2 + 8 + 4 + 3 + 9) and make it distinct: number
    // 7 of bank 10100055 is XX101000550007YYYXXXXXXXXX. With ile above 10000 the masks would grow
    // longer.
    std::snprintf(nr, sizeof nr, "%04zu", i);
    m.push_back("XX" + bank + nr + "YYYXXXXXXXXX");
  }
  return m;
}

// Keeps source files and imported data in separate temporary directories, so a count of files in
// katalog() sees only what importing wrote there. The fixture itself does not create that
// subdirectory.
class ImportPlikuPlaskiego : public ::testing::Test {
 protected:
  std::filesystem::path plik(const std::string& nazwa) const { return pliki_.sciezka() / nazwa; }
  std::filesystem::path katalog() const { return dane_.sciezka() / "plik_plaski"; }

  // oczekiwana is the day asked for, as RRRRMMDD; left empty, no particular day is demanded.
  Wynik<DzienPliku> importuj_plik(const std::filesystem::path& p, const std::string& oczekiwana = {}) {
    ZlecenieImportu z;
    z.plik = p;
    z.nazwa = p.filename().string();
    z.oczekiwana_data = oczekiwana;
    return importuj(z, katalog(), nullptr);
  }

  // The entry of `p` imported; a failed import fails the test.
  DzienPliku zaimportuj(const std::filesystem::path& p) {
    Wynik<DzienPliku> w = importuj_plik(p);
    if (w) return std::move(*w);
    // Reported without stopping the test, so the caller goes on with a default entry and its own
    // checks may fail as well.
    ADD_FAILURE() << p.filename() << ": " << w.blad();
    return {};
  }

  // The error of importing `p`, or empty when it was imported.
  std::string blad(const std::filesystem::path& p) {
    const Wynik<DzienPliku> w = importuj_plik(p);
    // An import that succeeds gives an empty text, so comparing with an expected message also
    // fails when a bad file was accepted.
    return w ? "" : w.blad();
  }

  // The error of importing `tresc`, which must leave nothing behind.
  std::string blad_importu(const std::string& tresc) {
    // The name holds no date, so it cannot contradict the header. The count below needs an empty
    // data directory: call this before a successful import in the same test, or the day stored
    // then is counted.
    zapisz(plik("dzien.json"), tresc);
    const std::string b = blad(plik("dzien.json"));
    EXPECT_EQ(liczba_plikow(katalog()), 0u) << b;
    return b;
  }

  test::KatalogTymczasowy pliki_, dane_;
};

TEST_F(ImportPlikuPlaskiego, JsonDayAnswersItsPairs) {
  const std::string sha = test::zapisz_dzien_json(dzien_testowy(), plik("20261221.json"));
  const DzienPliku d = zaimportuj(plik("20261221.json"));
  EXPECT_EQ(d.data, "2026-12-21");
  EXPECT_EQ(d.czynni, 200u + 3u);
  EXPECT_EQ(d.zwolnieni, 50u + 1u);
  EXPECT_EQ(d.maski, 3u);
  EXPECT_EQ(d.sha512, sha);
  EXPECT_EQ(d.rozmiar, std::filesystem::file_size(sciezka_dnia(katalog(), "20261221")));
  // 254 is the 203 active plus 51 exempt hashes, at 64 bytes for 128 hex digits, and the last term
  // is three masks of 26 characters. The whole bound comes to 540886 bytes.
  EXPECT_LE(d.rozmiar, 256u + 254u * 64u + 2u * 65537u * 4u + 3u * 26u);

  const IndeksDnia indeks(sciezka_dnia(katalog(), "20261221"));
  struct Przypadek {
    std::string nip, konto;
    bool jest;
    const char* opis;
  } przypadki[] = {
      {NIP_A, KONTO_A, true, "active taxpayer's pair"},
      {NIP_Z, KONTO_Z, true, "exempt taxpayer's pair"},
      {NIP_A, KONTO_Z, false, "an account of another taxpayer"},
      {NIP_BEZ_KONTA, "", true, "NIP-only entry"},
      {NIP_BEZ_KONTA, KONTO_A, false, "NIP-only entry does not confirm an account"},
      {NIP_WIRTUALNY, KONTO_WIRTUALNE, true, "virtual account through its bank's mask"},
      {NIP_WIRTUALNY, "27101000551234567890999999", true, "digits under X do not matter"},
      {NIP_WIRTUALNY, "27101000551244567890123456", false, "near miss: another digit under Y"},
      {NIP_WIRTUALNY, "27101000561234567890123456", false, "another bank: its masks do not apply"},
      {NIP_A, "27101000551234567890123456", false, "mask candidate of another NIP"},
  };
  std::vector<Para> pary;
  for (const auto& p : przypadki) {
    // For KONTO_WIRTUALNE the mask keeps 123, giving the candidate listed for this NIP. The near
    // miss has 124 and so a candidate that is not listed, and bank 10100056 has no masks to try.
    EXPECT_EQ(sprawdz_pare(indeks, {p.nip, p.konto}), p.jest) << p.opis;
    pary.push_back({p.nip, p.konto});
  }
  // The batch call has to give the same verdicts as the single lookups, each at the position of
  // its pair.
  const std::vector<Werdykt> rownolegle = sprawdz_pary(indeks, pary, 4).wartosc();
  for (std::size_t i = 0; i < pary.size(); ++i)
    EXPECT_EQ(rownolegle[i], przypadki[i].jest ? JEST : BRAK) << przypadki[i].opis;
}

TEST_F(ImportPlikuPlaskiego, ArchiveWithItsChecksum) {
  const std::string sha = test::zapisz_dzien_json(dzien_testowy(), plik("20261221.json"));
  // The checksum is that of the JSON, not of the archive, and the imported entry has to carry the
  // same value.
  test::zapisz_7z(plik("20261221.json"), sha, plik("20261221.7z"));
  const DzienPliku d = zaimportuj(plik("20261221.7z"));
  EXPECT_EQ(d.sha512, sha);
  EXPECT_TRUE(sprawdz_pare(IndeksDnia(sciezka_dnia(katalog(), "20261221")), {NIP_A, KONTO_A}));
}

TEST_F(ImportPlikuPlaskiego, WrongChecksumLeavesNothing) {
  test::zapisz_dzien_json(dzien_testowy(), plik("20261221.json"));
  // Has the length and digits of a real SHA-512, so only comparing it with the data can expose it.
  test::zapisz_7z(plik("20261221.json"), std::string(128, 'a'), plik("20261221.7z"));
  EXPECT_FALSE(importuj_plik(plik("20261221.7z")).ok());
  // Counting files also catches a partial index under another name, which the list of days might
  // not show.
  EXPECT_EQ(liczba_plikow(katalog()), 0u);
  EXPECT_TRUE(lista_dni(katalog()).empty());
}

TEST_F(ImportPlikuPlaskiego, FileOfAnotherDayIsRefused) {
  test::zapisz_dzien_json(dzien_testowy("20261221"), plik("20261222.json"));
  const std::string tekst = blad(plik("20261222.json"));
  // The text must name the day found in the header, written with dashes. Had the file been
  // accepted, blad() would return an empty text and the search would fail too.
  EXPECT_NE(tekst.find("2026-12-21"), std::string::npos) << "imported a file of another day: " << tekst;
  // The day asked for (a download) decides too, whatever the name.
  test::zapisz_dzien_json(dzien_testowy("20261221"), plik("dzien.json"));
  // The name gives no day here, so the refusal rests on 20261220 being asked for while the header
  // says 20261221.
  EXPECT_FALSE(importuj_plik(plik("dzien.json"), "20261220").ok());
  EXPECT_EQ(liczba_plikow(katalog()), 0u);
}

TEST_F(ImportPlikuPlaskiego, DamagedJsonLeavesNothing) {
  // h sorts before h2, so a case can break the order by putting h2 first. Both have the full 128
  // digits, and substr() shortens them where a case needs it.
  const std::string h = std::string(128, '1'), h2 = std::string(128, '2');
  const std::string naglowek =
      R"({"naglowek":{"dataGenerowaniaDanych":"20261221","liczbaTransformacji":"5000"},)";
  struct Przypadek {
    const char* opis;
    std::string tresc;
  } przypadki[] = {
      {"cut off in a list", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h + R"(",")" + h2.substr(0, 50)},
      {"cut off after a list", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h + "\"]"},
      {"not JSON", "PK\x03\x04 not a json file"},
      {"short hash", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h.substr(1) +
                         R"("],"skrotyPodatnikowZwolnionych":[]})"},
      {"upper-case hash", naglowek + R"("skrotyPodatnikowCzynnych":[")" + std::string(128, 'A') +
                              R"("],"skrotyPodatnikowZwolnionych":[]})"},
      {"unsorted list", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h2 + R"(",")" + h +
                            R"("],"skrotyPodatnikowZwolnionych":[]})"},
      {"duplicate hash", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h + R"(",")" + h +
                             R"("],"skrotyPodatnikowZwolnionych":[]})"},
      {"number in a list", naglowek + R"("skrotyPodatnikowCzynnych":[5],"skrotyPodatnikowZwolnionych":[]})"},
      {"no header", R"({"skrotyPodatnikowCzynnych":[],"skrotyPodatnikowZwolnionych":[]})"},
      {"rounds not a number",
       R"({"naglowek":{"dataGenerowaniaDanych":"20261221","liczbaTransformacji":"abc"},"skrotyPodatnikowCzynnych":[],"skrotyPodatnikowZwolnionych":[]})"},
      {"bad mask",
       naglowek + R"("skrotyPodatnikowCzynnych":[],"skrotyPodatnikowZwolnionych":[],"maski":["XX1010"]})"},
      {"no exempt list", naglowek + R"("skrotyPodatnikowCzynnych":[")" + h + R"("]})"},
      {"an array, not an object", "[]"},
  };
  for (const auto& p : przypadki) {
    // The name agrees with the day in the good header, so the content is what gets refused. A file
    // cut off within a list has sound hashes before the cut, hence the count of files after each
    // case.
    zapisz(plik("20261221.json"), p.tresc);
    EXPECT_FALSE(importuj_plik(plik("20261221.json")).ok()) << p.opis;
    EXPECT_EQ(liczba_plikow(katalog()), 0u) << p.opis;
  }
}

TEST_F(ImportPlikuPlaskiego, DayAlreadyImportedIsNotReadAgain) {
  test::zapisz_dzien_json(dzien_testowy(), plik("20261221.json"));
  const DzienPliku pierwszy = zaimportuj(plik("20261221.json"));
  zapisz(plik("20261221.json"), "{ damaged");  // would fail if it were read
  // The content no longer parses, so the day can only come from the name; the checksum of the
  // first import shows that the stored entry was returned.
  EXPECT_EQ(zaimportuj(plik("20261221.json")).sha512, pierwszy.sha512);
}

TEST_F(ImportPlikuPlaskiego, KeepsTheNewestTwoDaysNewestFirst) {
  // The newest day comes second, so the expected order is not the order of importing. With the
  // 19th and 21st stored, the 20th pushes out the 19th.
  for (const char* d : {"20261219", "20261221", "20261220"}) {
    auto o = dzien_testowy(d);
    o.losowe_czynni = 5;
    test::zapisz_dzien_json(o, plik(std::string(d) + ".json"));
    zaimportuj(plik(std::string(d) + ".json"));
  }
  const auto dni = lista_dni(katalog());
  ASSERT_EQ(dni.size(), 2u);
  EXPECT_EQ(dni[0].data, "2026-12-21");
  EXPECT_EQ(dni[1].data, "2026-12-20");
  EXPECT_EQ(liczba_plikow(katalog()), 2u);
}

TEST_F(ImportPlikuPlaskiego, CutOffIndexIsNoDay) {
  test::zapisz_dzien_json(dzien_testowy(), plik("20261221.json"));
  zaimportuj(plik("20261221.json"));
  const auto idx = sciezka_dnia(katalog(), "20261221");
  // The start of the file stays as it was, so the loss has to be noticed on opening. The list
  // skips the file, the constructor throws, and otworz_indeks() returns an error with the file
  // name.
  std::filesystem::resize_file(idx, std::filesystem::file_size(idx) - 10);
  EXPECT_TRUE(lista_dni(katalog()).empty());
  EXPECT_THROW(IndeksDnia{idx}, std::runtime_error);
  const auto otwarty = otworz_indeks(idx);
  ASSERT_FALSE(otwarty.ok());
  EXPECT_EQ(otwarty.blad(), "uszkodzony indeks pliku plaskiego: 20261221.idx");
}

TEST_F(ImportPlikuPlaskiego, HeaderValuesOutsideTheirBoundsAreRefused) {
  struct Przypadek {
    // blad is the text after the common prefix. The rounds are tried right outside both ends (999
    // and 50001) and with twenty nines, which exceed a 64-bit integer but still have to appear in
    // the message as written.
    std::string data, rundy, blad;
  } przypadki[] = {
      {"20261399", "\"5000\"", "dataGenerowaniaDanych \"20261399\" nie jest datą RRRRMMDD"},
      {"20260231", "\"5000\"", "dataGenerowaniaDanych \"20260231\" nie jest datą RRRRMMDD"},
      {"20261200", "5000", "dataGenerowaniaDanych \"20261200\" nie jest datą RRRRMMDD"},
      {"2026-12-21", "5000", "dataGenerowaniaDanych \"2026-12-21\" nie jest datą RRRRMMDD"},
      {"20261221", "\"1000000\"", "liczbaTransformacji 1000000 poza zakresem 1000–50000"},
      {"20261221", "50001", "liczbaTransformacji 50001 poza zakresem 1000–50000"},
      {"20261221", "\"999\"", "liczbaTransformacji 999 poza zakresem 1000–50000"},
      {"20261221", "0", "liczbaTransformacji 0 poza zakresem 1000–50000"},
      {"20261221", "\"99999999999999999999\"",
       "liczbaTransformacji 99999999999999999999 poza zakresem 1000–50000"},
      {"20261221", "99999999999999999999",
       "liczbaTransformacji 99999999999999999999 poza zakresem 1000–50000"},
      {"20261221", "5000.5", "liczbaTransformacji 5000.5 nie jest liczbą całkowitą"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(blad_importu(plik_dnia(p.data, p.rundy)), "Nieprawidłowy plik płaski: " + p.blad) << p.data;

  // From an archive too, whose member the name cannot date either.
  zapisz(plik("20261399.json"), plik_dnia("20261399", "5000"));
  // No checksum goes in, so a mismatch cannot be the cause of the refusal.
  test::zapisz_7z(plik("20261399.json"), std::nullopt, plik("20261399.7z"));
  EXPECT_FALSE(importuj_plik(plik("20261399.7z")).ok());
  EXPECT_EQ(liczba_plikow(katalog()), 0u);

  // Both ends of the range belong to it, tried once as a string and once as a number.
  for (const char* rundy : {"\"1000\"", "50000"}) {
    zapisz(plik("20261221.json"), plik_dnia("20261221", rundy));
    EXPECT_EQ(zaimportuj(plik("20261221.json")).data, "2026-12-21") << rundy;
    // Without this the second round would find the day already stored and return it without
    // reading the new file, so 50000 would go untested.
    std::filesystem::remove(sciezka_dnia(katalog(), "20261221"));
  }
}

TEST_F(ImportPlikuPlaskiego, MasksAreCappedPerBankAndPerDay) {
  // One mask over the limit of a bank; the import of exactly 1000 below shows the limit itself is
  // allowed.
  EXPECT_EQ(blad_importu(plik_dnia("20261221", "5000", maski_banku("10100055", 1001))),
            "Nieprawidłowy plik płaski: ponad 1000 masek banku 10100055");
  std::vector<std::string> wiele;
  // 101 banks with 991 masks each make 100091, over the limit for a day, while each bank stays
  // under its own 1000. A hundred banks would give only 99100.
  for (int b = 0; b < 101; ++b)
    for (std::string& m : maski_banku(std::to_string(10100000 + b), 991)) wiele.push_back(std::move(m));
  EXPECT_EQ(blad_importu(plik_dnia("20261221", "5000", wiele)),
            "Nieprawidłowy plik płaski: ponad 100000 masek");

  // Comes last because blad_importu() expects an empty data directory.
  zapisz(plik("20261221.json"), plik_dnia("20261221", "5000", maski_banku("10100055", 1000)));
  const DzienPliku d = zaimportuj(plik("20261221.json"));
  EXPECT_EQ(d.maski, 1000u);
  EXPECT_EQ(IndeksDnia(sciezka_dnia(katalog(), "20261221")).maski_banku("10100055").size(), 1000u);
}

TEST_F(ImportPlikuPlaskiego, ArchiveOfBlanksIsReadThroughAndOneBeyondTheLimitRefusedAtOnce) {
  // A day whose JSON starts with 50 MB of blanks reads as the day.
  test::zapisz_dzien_json(dzien_testowy(), plik("dzien.json"));
  // Drops the opening brace, which goes back in front of the blanks, so the member is still one
  // JSON object. 50u << 20 is 52428800 bytes.
  const std::string reszta = test::przeczytaj(plik("dzien.json")).substr(1);
  test::zapisz_7z_z_odstepami(plik("20261221.7z"), "20261221.json", "{", 50u << 20, reszta);
  const DzienPliku d = zaimportuj(plik("20261221.7z"));
  EXPECT_EQ(d.czynni, 203u);
  EXPECT_TRUE(sprawdz_pare(IndeksDnia(sciezka_dnia(katalog(), "20261221")), {NIP_A, KONTO_A}));

  // One byte more than MAX_JSON_PLIKU_PLASKIEGO, as the archive declares it: nothing is unpacked.
  // (The same archive declaring less is read: its zero bytes are no JSON.)
  test::zapisz_7z_zapowiadajace(plik("20261220.7z"), "20261220.json", 1000);
  // The control case: with a small declared size the import gets as far as the content, so the
  // next refusal comes from the declaration.
  EXPECT_EQ(blad(plik("20261220.7z")),
            "Nieprawidłowy plik płaski: plik jest ucięty (koniec danych po 1 bajtach)");
  test::zapisz_7z_zapowiadajace(plik("20261220.7z"), "20261220.json", MAX_JSON_PLIKU_PLASKIEGO + 1);
  EXPECT_EQ(blad(plik("20261220.7z")), "Plik płaski jest za duży: archiwum rozpakowuje się do ponad 2048 MB");
  // The one file is the index of 20261221 from the first part; neither refusal added to it.
  EXPECT_EQ(liczba_plikow(katalog()), 1u);
}

}  // namespace
}  // namespace wira::plik_plaski
