// The day file's streamed reader on its own: runs of blanks anywhere (read as
// if absent, digested as given, positions in errors still those of the file),
// and the limits that keep its memory flat: bytes read, hashes, long values,
// nesting.
#include "plik_plaski/czytnik_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

const std::string H1 = std::string(127, '1') + "a", H2 = std::string(127, '2') + "b";
const std::string NAGLOWEK =
    R"({"naglowek":{"dataGenerowaniaDanych":"20261221","liczbaTransformacji":"5000"},)";
const std::string LISTY = R"("skrotyPodatnikowCzynnych":[")" + H1 + R"(",")" + H2 +
                          R"("],"skrotyPodatnikowZwolnionych":[],"maski":["XX10100055YYYXXXXXXXXXXXXX"]})";

// A piece of the file: text, or that many blanks (never held in memory).
struct Czesc {
  std::string tekst;
  std::uint64_t odstepy = 0;
};

class Zrodlo {
 public:
  inline static const std::string WZOR = [] {
    std::string w;
    while (w.size() < 4096) w += " \t\r\n";
    return w;
  }();

  explicit Zrodlo(std::vector<Czesc> czesci) : czesci_(std::move(czesci)) {}

  std::size_t czytaj(char* bufor, std::size_t n) {
    std::size_t dano = 0;
    while (dano < n && i_ < czesci_.size()) {
      const Czesc& c = czesci_[i_];
      const std::uint64_t dlugosc = c.odstepy ? c.odstepy : c.tekst.size();
      // Blanks come from a pattern of all four kinds, the text from the piece.
      const std::string& wzor = c.odstepy ? WZOR : c.tekst;
      const std::size_t od = static_cast<std::size_t>(c.odstepy ? w_czesci_ % WZOR.size() : w_czesci_);
      const std::size_t ile = static_cast<std::size_t>(
          std::min<std::uint64_t>({n - dano, dlugosc - w_czesci_, wzor.size() - od}));
      std::memcpy(bufor + dano, wzor.data() + od, ile);
      dano += ile;
      w_czesci_ += ile;
      if (w_czesci_ == dlugosc) ++i_, w_czesci_ = 0;
    }
    przeczytane_ += dano;
    return dano;
  }
  std::uint64_t przeczytane() const { return przeczytane_; }

 private:
  std::vector<Czesc> czesci_;
  std::size_t i_ = 0;
  std::uint64_t w_czesci_ = 0, przeczytane_ = 0;
};

// The digest of the pieces, computed over the same bytes as the reader sees them.
Skrot skrot_czesci(const std::vector<Czesc>& czesci) {
  Zrodlo z(czesci);
  Sha512Strumien s;
  std::vector<char> b(1 << 16);
  for (std::size_t n; (n = z.czytaj(b.data(), b.size())) > 0;) s.dodaj(b.data(), n);
  return s.koniec();
}

class CzytnikJson : public ::testing::Test {
 protected:
  // Reads the pieces; the error's text, or empty when the file was read.
  std::string blad(const std::vector<Czesc>& czesci, const GraniceDnia& granice = {}) {
    try {
      czytaj(czesci, granice);
      return "";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }

  OpisDnia czytaj(const std::vector<Czesc>& czesci, const GraniceDnia& granice = {}) {
    zrodlo_ = std::make_unique<Zrodlo>(czesci);
    pisarz_ = std::make_unique<PisarzIndeksu>(katalog_.sciezka() / ("indeks" + std::to_string(++ktory_)));
    const ZrodloBajtow z = [this](char* b, std::size_t n) { return zrodlo_->czytaj(b, n); };
    return czytaj_plik_dnia(z, *pisarz_, nullptr, granice);
  }

  test::KatalogTymczasowy katalog_;
  std::unique_ptr<Zrodlo> zrodlo_;
  std::unique_ptr<PisarzIndeksu> pisarz_;
  int ktory_ = 0;
};

TEST_F(CzytnikJson, BlanksAnywhereAreReadAsIfAbsentAndDigestedAsGiven) {
  const std::string lista_czynnych = R"("skrotyPodatnikowCzynnych":[")" + H1 + "\",";
  const std::string reszta = "\"" + H2 + R"("],"skrotyPodatnikowZwolnionych":[],"maski":[]})";
  for (const std::uint64_t n : {std::uint64_t{1}, std::uint64_t{4096}, std::uint64_t{4097},
                                std::uint64_t{3} << 20, std::uint64_t{40} << 20}) {
    SCOPED_TRACE(n);
    const std::vector<Czesc> czesci = {
        {"{", 0},    {"", n}, {NAGLOWEK.substr(1), 0}, {"", n}, {lista_czynnych, 0}, {"", n},
        {reszta, 0}, {"", n}};
    const OpisDnia o = czytaj(czesci);
    EXPECT_EQ(o.data, "20261221");
    EXPECT_EQ(o.rundy, 5000);
    EXPECT_EQ(pisarz_->liczba(CZYNNI), 2u);
    EXPECT_EQ(o.sha512, skrot_czesci(czesci));
    EXPECT_EQ(zrodlo_->przeczytane(), 4 * n + NAGLOWEK.size() + lista_czynnych.size() + reszta.size());
  }
}

TEST_F(CzytnikJson, ErrorPositionsAreThoseOfTheFileWhateverBlanksWereLeftOut) {
  // A string with an escaped quote and a long run of spaces in it: those spaces
  // are the string's, never left out.
  const std::string tekst = R"({"opis":"\")" + std::string(5000, ' ') + R"(",)";
  struct Przypadek {
    const char* opis;
    std::vector<Czesc> krotki, dlugi;  // the same error after 10 blanks, and after 10 + 3 MB
    std::uint64_t roznica;
  } przypadki[] = {
      {"a stray letter",
       {{"{", 0}, {"", 10}, {"x}", 0}},
       {{"{", 0}, {"", 10 + (3 << 20)}, {"x}", 0}},
       3 << 20},
      {"after a string with spaces",
       {{tekst, 0}, {"", 10}, {"x}", 0}},
       {{tekst, 0}, {"", 10 + (3 << 20)}, {"x}", 0}},
       3 << 20},
      {"cut off", {{NAGLOWEK, 0}, {"", 10}}, {{NAGLOWEK, 0}, {"", 10 + (3 << 20)}}, 3 << 20},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const std::string krotki = blad(p.krotki), dlugi = blad(p.dlugi);
    const std::size_t k = krotki.find_last_of(' ', krotki.find_last_of("0123456789"));
    ASSERT_NE(k, std::string::npos) << krotki;
    const std::uint64_t pozycja = std::stoull(krotki.substr(k + 1));
    std::string oczekiwany = krotki;
    oczekiwany.replace(k + 1, std::to_string(pozycja).size(), std::to_string(pozycja + p.roznica));
    EXPECT_EQ(dlugi, oczekiwany);
  }
}

TEST_F(CzytnikJson, LongValuesAndDeepNestingAreRefused) {
  std::string nulle = "[null";
  while (nulle.size() < (2u << 20)) nulle += ",null";
  struct Przypadek {
    const char* opis;
    std::string wartosc;  // of an unknown member, which the reader otherwise passes over
    const char* blad;
  } przypadki[] = {
      {"a long string", "\"" + std::string(2 << 20, 'a') + "\"", "tekst dłuższy niż 1 MB"},
      {"a long number", std::string(2 << 20, '7'), "liczba dłuższa niż 1 MB"},
      {"a long list of nulls", nulle + "]", "ponad 1 MB bez tekstu ani liczby"},
      {"deep nesting", std::string(100, '[') + std::string(100, ']'), "zagnieżdżony głębiej niż 64 poziomy"},
  };
  for (const auto& p : przypadki) {
    const std::string b = blad({{NAGLOWEK + R"("inne":)" + p.wartosc + "," + LISTY, 0}});
    EXPECT_NE(b.find(p.blad), std::string::npos) << p.opis << ": " << b;
    EXPECT_TRUE(b.starts_with("Nieprawidłowy plik płaski: ")) << p.opis << ": " << b;
  }
  // Many short values make a long list, as the real lists are.
  std::string dlugie = "[\"" + std::string(100, 'a') + "\"";
  while (dlugie.size() < (3u << 20)) dlugie += ",\"" + std::string(100, 'a') + "\"";
  EXPECT_EQ(blad({{NAGLOWEK + R"("inne":)" + dlugie + "]," + LISTY, 0}}), "");
}

TEST_F(CzytnikJson, StopsReadingOnceTheJsonPassesItsLimit) {
  GraniceDnia g;
  g.bajty = std::uint64_t{8} << 20;
  // Blanks for ever after the header, as an archive whose size says nothing.
  EXPECT_EQ(blad({{NAGLOWEK, 0}, {"", std::uint64_t{1} << 40}}, g),
            "Plik płaski jest za duży: JSON ma ponad 8 MB");
  EXPECT_LE(zrodlo_->przeczytane(), g.bajty + (1u << 20));
  EXPECT_EQ(blad({{NAGLOWEK, 0}, {"", g.bajty - NAGLOWEK.size() - LISTY.size()}, {LISTY, 0}}, g), "");
}

TEST_F(CzytnikJson, HashesBeyondTheLimitAreRefusedBeforeTheyAreWritten) {
  std::string czynni, zwolnieni;
  for (int i = 0; i < 6; ++i) czynni += (i ? ",\"" : "\"") + std::string(127, '1') + char('a' + i) + "\"";
  for (int i = 0; i < 5; ++i) zwolnieni += (i ? ",\"" : "\"") + std::string(127, '2') + char('a' + i) + "\"";
  const std::string plik = NAGLOWEK + R"("skrotyPodatnikowCzynnych":[)" + czynni +
                           R"(],"skrotyPodatnikowZwolnionych":[)" + zwolnieni + "]}";
  GraniceDnia g;
  g.skroty = 10;
  EXPECT_EQ(blad({{plik, 0}}, g), "Plik płaski jest za duży: ponad 10 skrótów podatników");
  EXPECT_EQ(pisarz_->liczba(CZYNNI) + pisarz_->liczba(ZWOLNIENI), 10u);
  g.skroty = 11;
  EXPECT_EQ(blad({{plik, 0}}, g), "");
}

}  // namespace
}  // namespace wira::plik_plaski
