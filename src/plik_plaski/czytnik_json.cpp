// The SAX handler of the day file and the stream buffer that feeds it.
#include "plik_plaski/czytnik_json.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "plik_plaski/dni.h"
#include "plik_plaski/maski.h"

namespace wira::plik_plaski {
namespace {

constexpr std::size_t BUFOR_CZYTANIA = std::size_t{1} << 20;
// Blanks of one run handed to the parser; the rest of the run is left out.
constexpr std::uint32_t ZACHOWANE_ODSTEPY = 4096;
// Bytes the parser may get between two strings or numbers, or within one
// (a hash has 130 with its quotes).
constexpr std::uint64_t MAKS_BEZ_WARTOSCI = std::uint64_t{1} << 20;
constexpr int MAKS_GLEBOKOSC = 64;  // the day file nests three deep

[[noreturn]] void zly_plik(const std::string& powod) {
  throw std::runtime_error("Nieprawidłowy plik płaski: " + powod);
}

std::string megabajty(std::uint64_t bajty) { return std::to_string(bajty >> 20) + " MB"; }

bool odstep(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Pulls chunks from the source, hashing each one and reporting progress, and
// gives the parser the bytes without the long runs of blanks between values.
// nlohmann's lexer keeps every byte it reads since the last string or number
// began (for its error messages): a run of blanks, or a long stretch without a
// string, would sit in memory whole. So a run is cut to ZACHOWANE_ODSTEPY
// blanks and a stretch longer than MAKS_BEZ_WARTOSCI refuses the file. Blanks
// are left out only between two get areas, so that the parser's position plus
// the blanks left out so far is its position in the file.
class BuforZrodla : public std::streambuf {
 public:
  BuforZrodla(const ZrodloBajtow& zrodlo, Sha512Strumien& skrot, const PostepCzytania& postep,
              std::uint64_t maks_bajtow)
      : zrodlo_(zrodlo), skrot_(skrot), postep_(postep), maks_bajtow_(maks_bajtow), bufor_(BUFOR_CZYTANIA) {}

  // The position in the file of the parser's position `pozycja`.
  std::uint64_t w_pliku(std::uint64_t pozycja) const { return pozycja + pominiete_; }

 protected:
  int_type underflow() override {
    for (;;) {
      if (poz_ == koniec_ && !wczytaj()) return traits_type::eof();
      if (pomijaj_) {
        const std::size_t od = poz_;
        poz_ = std::find_if_not(bufor_.data() + od, bufor_.data() + koniec_, odstep) - bufor_.data();
        pominiete_ += poz_ - od;
        if (poz_ == koniec_) continue;
        pomijaj_ = false;
      }
      const std::size_t od = poz_;
      poz_ = przejrzyj(od);
      if (poz_ > od) {
        setg(bufor_.data() + od, bufor_.data() + od, bufor_.data() + poz_);
        return traits_type::to_int_type(bufor_[od]);
      }
    }
  }

 private:
  bool wczytaj() {
    const std::size_t n = zrodlo_(bufor_.data(), bufor_.size());
    if (n == 0) return false;
    poczatek_kawalka_ = przeczytane_;
    przeczytane_ += n;
    if (przeczytane_ > maks_bajtow_)
      throw std::runtime_error("Plik płaski jest za duży: JSON ma ponad " + megabajty(maks_bajtow_));
    skrot_.dodaj(bufor_.data(), n);
    if (postep_) postep_(przeczytane_);
    poz_ = 0;
    koniec_ = n;
    return true;
  }

  // What przejrzyj follows from chunk to chunk.
  struct Stan {
    std::uint64_t od_wartosci = 0;  // bytes given since a string or number began
    std::uint32_t seria = 0;        // blanks of the current run given
    bool w_tekscie = false, ucieczka = false;
    bool w_slowie = false;   // within a number, a literal or stray letters
    bool w_liczbie = false;  // within a number
  };

  // Follows strings, numbers and blanks from `i`; returns where the bytes for
  // the parser end: the chunk's end, or a blank past the run's share. Works on
  // a copy of the state: stores to members would be reloaded after every byte read.
  std::size_t przejrzyj(std::size_t i) {
    const char* b = bufor_.data();
    const std::size_t koniec = koniec_;
    Stan s = stan_;
    for (; i < koniec; ++i) {
      if (s.w_tekscie && !s.ucieczka) {
        const std::size_t od = i;  // a string's plain characters, at once
        const void* cudzyslow = std::memchr(b + i, '"', koniec - i);
        const std::size_t do_ = cudzyslow ? static_cast<const char*>(cudzyslow) - b : koniec;
        const void* ukosnik = std::memchr(b + i, '\\', do_ - i);
        i = ukosnik ? static_cast<std::size_t>(static_cast<const char*>(ukosnik) - b) : do_;
        const std::uint64_t przed = s.od_wartosci;
        s.od_wartosci += i - od;
        if (s.od_wartosci > MAKS_BEZ_WARTOSCI)
          za_dlugo(s, poczatek_kawalka_ + od + (MAKS_BEZ_WARTOSCI - przed) + 1);
        if (i == koniec) break;
      }
      const char c = b[i];
      if (s.w_tekscie) {
        if (s.ucieczka)
          s.ucieczka = false;
        else if (c == '\\')
          s.ucieczka = true;
        else
          s.w_tekscie = false;  // the closing quote
      } else if (odstep(c)) {
        if (s.seria == ZACHOWANE_ODSTEPY) {
          pomijaj_ = true;
          break;
        }
        ++s.seria;
        s.w_slowie = s.w_liczbie = false;
      } else {
        s.seria = 0;
        const bool poczatek_liczby = ((c >= '0' && c <= '9') || c == '-') && !s.w_slowie;
        if (c == '"' || poczatek_liczby) s.od_wartosci = 0;  // where the lexer starts afresh
        s.w_tekscie = c == '"';
        s.w_slowie = !s.w_tekscie && c != '{' && c != '}' && c != '[' && c != ']' && c != ',' && c != ':';
        s.w_liczbie = (s.w_liczbie || poczatek_liczby) && s.w_slowie;
      }
      if (++s.od_wartosci > MAKS_BEZ_WARTOSCI) za_dlugo(s, poczatek_kawalka_ + i + 1);
    }
    stan_ = s;
    return i;
  }

  [[noreturn]] static void za_dlugo(const Stan& s, std::uint64_t pozycja) {
    const std::string mb = megabajty(MAKS_BEZ_WARTOSCI);
    zly_plik((s.w_tekscie   ? "tekst dłuższy niż " + mb
              : s.w_liczbie ? "liczba dłuższa niż " + mb
                            : "ponad " + mb + " bez tekstu ani liczby") +
             " w pobliżu bajtu " + std::to_string(pozycja));
  }

  const ZrodloBajtow& zrodlo_;
  Sha512Strumien& skrot_;
  const PostepCzytania& postep_;
  const std::uint64_t maks_bajtow_;
  std::vector<char> bufor_;
  std::size_t poz_ = 0, koniec_ = 0;    // the chunk's bytes not yet given to the parser
  std::uint64_t przeczytane_ = 0;       // from the source
  std::uint64_t poczatek_kawalka_ = 0;  // of the file before this chunk
  std::uint64_t pominiete_ = 0;         // blanks left out before the current get area
  bool pomijaj_ = false;                // at blanks past the run's share
  Stan stan_;
};

enum class Kontekst { NAGLOWEK, CZYNNI, ZWOLNIENI, MASKI, INNE };

class CzytnikDnia : public nlohmann::json_sax<nlohmann::json> {
 public:
  CzytnikDnia(PisarzIndeksu& pisarz, const BuforZrodla& bufor, const GraniceDnia& granice)
      : pisarz_(pisarz), bufor_(bufor), granice_(granice) {}

  bool null() override { return wartosc_inna(); }
  bool boolean(bool) override { return wartosc_inna(); }
  bool number_integer(number_integer_t v) override { return liczba(v); }
  bool number_unsigned(number_unsigned_t v) override {
    return liczba(static_cast<long long>(std::min<number_unsigned_t>(v, LLONG_MAX)));
  }
  bool number_float(number_float_t v, const string_t& tekst) override {
    if (!rundy_naglowka()) return wartosc_inna();
    if (v < MIN_RUND || v > MAX_RUND) poza_zakresem(tekst.substr(0, 20));
    zly_plik("liczbaTransformacji " + tekst.substr(0, 20) + " nie jest liczbą całkowitą");
  }
  bool binary(binary_t&) override { return wartosc_inna(); }

  bool string(string_t& s) override {
    if (glebokosc_ == 2) {
      switch (kontekst_) {
        case Kontekst::CZYNNI:
        case Kontekst::ZWOLNIENI:
          return skrot(s);
        case Kontekst::MASKI:
          return maska(s);
        case Kontekst::NAGLOWEK:
          if (klucz_naglowka_ == "dataGenerowaniaDanych") data_ = data_dnia(s);
          if (klucz_naglowka_ == "liczbaTransformacji") rundy_ = rundy_z_tekstu(s);
          return true;
        case Kontekst::INNE:
          return true;
      }
    }
    return wartosc_inna();
  }

  bool start_object(std::size_t) override {
    if (glebokosc_ == MAKS_GLEBOKOSC) za_gleboko();
    if (glebokosc_ == 0) {
      ++glebokosc_;
      return true;
    }
    if (glebokosc_ == 1) {
      kontekst_ = klucz_ == "naglowek" ? Kontekst::NAGLOWEK : Kontekst::INNE;
      if (kontekst_ == Kontekst::NAGLOWEK) naglowek_ = true;
      if (znana_lista(klucz_)) zly_plik("\"" + klucz_ + "\" nie jest listą");
    } else if (glebokosc_ == 2 && kontekst_ != Kontekst::INNE && kontekst_ != Kontekst::NAGLOWEK) {
      zly_plik("lista \"" + klucz_ + "\" zawiera obiekt");
    }
    ++glebokosc_;
    return true;
  }
  bool end_object() override {
    --glebokosc_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (glebokosc_ == 0) zly_plik("to nie jest obiekt JSON");
    if (glebokosc_ == MAKS_GLEBOKOSC) za_gleboko();
    if (glebokosc_ == 1) {
      kontekst_ = Kontekst::INNE;
      if (klucz_ == "skrotyPodatnikowCzynnych") kontekst_ = Kontekst::CZYNNI;
      if (klucz_ == "skrotyPodatnikowZwolnionych") kontekst_ = Kontekst::ZWOLNIENI;
      if (klucz_ == "maski") kontekst_ = Kontekst::MASKI;
      if (klucz_ == "naglowek") zly_plik("nagłówek nie jest obiektem");
      for (Lista l : {CZYNNI, ZWOLNIENI}) {
        if (kontekst_ != (l == CZYNNI ? Kontekst::CZYNNI : Kontekst::ZWOLNIENI)) continue;
        pisarz_.zacznij(l);
        lista_[l] = true;
      }
    } else if (glebokosc_ == 2 && kontekst_ != Kontekst::INNE && kontekst_ != Kontekst::NAGLOWEK) {
      zly_plik("lista \"" + klucz_ + "\" zawiera listę");
    }
    ++glebokosc_;
    return true;
  }
  bool end_array() override {
    --glebokosc_;
    return true;
  }
  bool key(string_t& k) override {
    if (glebokosc_ == 1) klucz_ = k;
    if (glebokosc_ == 2 && kontekst_ == Kontekst::NAGLOWEK) klucz_naglowka_ = k;
    return true;
  }

  bool parse_error(std::size_t pozycja, const std::string&, const nlohmann::detail::exception& e) override {
    const std::string tekst = e.what();
    const bool koniec = tekst.find("unexpected end of input") != std::string::npos;
    pozycja = static_cast<std::size_t>(bufor_.w_pliku(pozycja));
    zly_plik(koniec ? "plik jest ucięty (koniec danych po " + std::to_string(pozycja) + " bajtach)"
                    : "uszkodzony JSON w pobliżu bajtu " + std::to_string(pozycja));
  }

  OpisDnia opis() const {
    if (!naglowek_ || data_.empty()) zly_plik("brak nagłówka z datą dataGenerowaniaDanych (RRRRMMDD)");
    if (rundy_ <= 0) zly_plik("brak liczby przekształceń liczbaTransformacji");
    if (!lista_[CZYNNI] || !lista_[ZWOLNIENI]) zly_plik("brak list skrótów podatników");
    OpisDnia o;
    o.data = data_;
    o.rundy = static_cast<int>(rundy_);
    return o;
  }

 private:
  static bool znana_lista(const std::string& k) {
    return k == "skrotyPodatnikowCzynnych" || k == "skrotyPodatnikowZwolnionych" || k == "maski";
  }

  [[noreturn]] static void za_gleboko() {
    zly_plik("JSON zagnieżdżony głębiej niż " + std::to_string(MAKS_GLEBOKOSC) + " poziomy");
  }

  // The day as the file names it, refused at once unless it is a calendar date.
  static std::string data_dnia(const std::string& s) {
    if (data_iso(s).empty())
      zly_plik("dataGenerowaniaDanych \"" + s.substr(0, 20) + "\" nie jest datą RRRRMMDD");
    return s;
  }

  static long long rundy_z_tekstu(const std::string& s) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
      zly_plik("liczbaTransformacji \"" + s.substr(0, 20) + "\" nie jest liczbą");
    if (s.size() > 9) poza_zakresem(s.substr(0, 20));
    return rundy_w_zakresie(std::stoll(s));
  }

  // Far from the real 5,000 the file is not the ministry's, and every later check would pay for it.
  static long long rundy_w_zakresie(long long n) {
    if (n < MIN_RUND || n > MAX_RUND) poza_zakresem(std::to_string(n));
    return n;
  }

  [[noreturn]] static void poza_zakresem(const std::string& rundy) {
    zly_plik("liczbaTransformacji " + rundy + " poza zakresem " + std::to_string(MIN_RUND) + "–" +
             std::to_string(MAX_RUND));
  }

  bool skrot(const std::string& s) {
    Skrot b;
    if (s.size() != 128 || !z_hex(s, b.data()))
      zly_plik("skrót \"" + s.substr(0, 40) + "\" nie ma 128 znaków 0-9a-f");
    if (pisarz_.liczba(CZYNNI) + pisarz_.liczba(ZWOLNIENI) >= granice_.skroty)
      throw std::runtime_error("Plik płaski jest za duży: ponad " + std::to_string(granice_.skroty) +
                               " skrótów podatników");
    pisarz_.dodaj(b);
    return true;
  }

  // A check hashes every mask of the account's bank, so their number is bounded.
  bool maska(const std::string& s) {
    if (!poprawna_maska(s)) zly_plik("maska \"" + s.substr(0, 40) + "\" nie ma 26 znaków z numerem banku");
    const std::string bank(numer_banku(s));
    if (++maski_banku_[bank] > MAX_MASEK_BANKU)
      zly_plik("ponad " + std::to_string(MAX_MASEK_BANKU) + " masek banku " + bank);
    if (pisarz_.liczba_masek() >= MAX_MASEK_DNIA)
      zly_plik("ponad " + std::to_string(MAX_MASEK_DNIA) + " masek");
    pisarz_.dodaj_maske(s);
    return true;
  }

  bool rundy_naglowka() const {
    return glebokosc_ == 2 && kontekst_ == Kontekst::NAGLOWEK && klucz_naglowka_ == "liczbaTransformacji";
  }

  bool liczba(long long v) {
    if (rundy_naglowka()) {
      rundy_ = rundy_w_zakresie(v);
      return true;
    }
    return wartosc_inna();
  }

  // A value where a list's entry or a header member should be.
  bool wartosc_inna() {
    if (glebokosc_ == 2 && kontekst_ != Kontekst::INNE && kontekst_ != Kontekst::NAGLOWEK)
      zly_plik("lista \"" + klucz_ + "\" zawiera wpis, który nie jest tekstem");
    if (glebokosc_ == 1 && (znana_lista(klucz_) || klucz_ == "naglowek"))
      zly_plik("\"" + klucz_ + "\" ma nieprawidłowy typ");
    return true;
  }

  PisarzIndeksu& pisarz_;
  const BuforZrodla& bufor_;
  const GraniceDnia& granice_;
  std::map<std::string, std::size_t> maski_banku_;
  int glebokosc_ = 0;
  Kontekst kontekst_ = Kontekst::INNE;
  std::string klucz_, klucz_naglowka_;
  std::string data_;
  long long rundy_ = 0;
  bool naglowek_ = false;
  bool lista_[LICZBA_LIST] = {false, false};
};

}  // namespace

OpisDnia czytaj_plik_dnia(const ZrodloBajtow& zrodlo, PisarzIndeksu& pisarz, const PostepCzytania& postep,
                          const GraniceDnia& granice) {
  Sha512Strumien skrot;
  BuforZrodla bufor(zrodlo, skrot, postep, granice.bajty);
  std::istream strumien(&bufor);
  CzytnikDnia czytnik(pisarz, bufor, granice);
  nlohmann::json::sax_parse(strumien, &czytnik, nlohmann::json::input_format_t::json, /*strict=*/true);
  OpisDnia o = czytnik.opis();
  o.sha512 = skrot.koniec();
  return o;
}

}  // namespace wira::plik_plaski
