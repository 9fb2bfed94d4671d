// The SAX handler of the day file and the stream buffer that feeds it.
#include "plik_plaski/czytnik_json.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "plik_plaski/maski.h"

namespace wira::plik_plaski {
namespace {

constexpr std::size_t BUFOR_CZYTANIA = std::size_t{1} << 20;
constexpr long long MAKS_RUND = 1'000'000;

[[noreturn]] void zly_plik(const std::string& powod) {
  throw std::runtime_error("Nieprawidłowy plik płaski: " + powod);
}

// Pulls chunks from the source, hashing each one and reporting progress.
class BuforZrodla : public std::streambuf {
 public:
  BuforZrodla(const ZrodloBajtow& zrodlo, Sha512Strumien& skrot, const PostepCzytania& postep)
      : zrodlo_(zrodlo), skrot_(skrot), postep_(postep), bufor_(BUFOR_CZYTANIA) {}

 protected:
  int_type underflow() override {
    const std::size_t n = zrodlo_(bufor_.data(), bufor_.size());
    if (n == 0) return traits_type::eof();
    skrot_.dodaj(bufor_.data(), n);
    przeczytane_ += n;
    if (postep_) postep_(przeczytane_);
    setg(bufor_.data(), bufor_.data(), bufor_.data() + n);
    return traits_type::to_int_type(bufor_[0]);
  }

 private:
  const ZrodloBajtow& zrodlo_;
  Sha512Strumien& skrot_;
  const PostepCzytania& postep_;
  std::vector<char> bufor_;
  std::uint64_t przeczytane_ = 0;
};

enum class Kontekst { NAGLOWEK, CZYNNI, ZWOLNIENI, MASKI, INNE };

bool osiem_cyfr(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

class CzytnikDnia : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit CzytnikDnia(PisarzIndeksu& pisarz) : pisarz_(pisarz) {}

  bool null() override { return wartosc_inna(); }
  bool boolean(bool) override { return wartosc_inna(); }
  bool number_integer(number_integer_t v) override { return liczba(v); }
  bool number_unsigned(number_unsigned_t v) override { return liczba(static_cast<long long>(v)); }
  bool number_float(number_float_t, const string_t&) override { return wartosc_inna(); }
  bool binary(binary_t&) override { return wartosc_inna(); }

  bool string(string_t& s) override {
    if (glebokosc_ == 2) {
      switch (kontekst_) {
        case Kontekst::CZYNNI:
        case Kontekst::ZWOLNIENI:
          return skrot(s);
        case Kontekst::MASKI:
          if (!poprawna_maska(s))
            zly_plik("maska \"" + s.substr(0, 40) + "\" nie ma 26 znaków z numerem banku");
          pisarz_.dodaj_maske(s);
          return true;
        case Kontekst::NAGLOWEK:
          if (klucz_naglowka_ == "dataGenerowaniaDanych") data_ = s;
          if (klucz_naglowka_ == "liczbaTransformacji") rundy_ = rundy_z_tekstu(s);
          return true;
        case Kontekst::INNE:
          return true;
      }
    }
    return wartosc_inna();
  }

  bool start_object(std::size_t) override {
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
    zly_plik(koniec ? "plik jest ucięty (koniec danych po " + std::to_string(pozycja) + " bajtach)"
                    : "uszkodzony JSON w pobliżu bajtu " + std::to_string(pozycja));
  }

  OpisDnia opis() const {
    if (!naglowek_ || !osiem_cyfr(data_)) zly_plik("brak nagłówka z datą dataGenerowaniaDanych (RRRRMMDD)");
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

  static long long rundy_z_tekstu(const std::string& s) {
    if (s.empty() || s.size() > 7) zly_plik("liczbaTransformacji \"" + s + "\" nie jest liczbą");
    long long n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') zly_plik("liczbaTransformacji \"" + s + "\" nie jest liczbą");
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > MAKS_RUND) zly_plik("liczbaTransformacji poza zakresem");
    return n;
  }

  bool skrot(const std::string& s) {
    Skrot b;
    if (s.size() != 128 || !z_hex(s, b.data()))
      zly_plik("skrót \"" + s.substr(0, 40) + "\" nie ma 128 znaków 0-9a-f");
    pisarz_.dodaj(b);
    return true;
  }

  bool liczba(long long v) {
    if (glebokosc_ == 2 && kontekst_ == Kontekst::NAGLOWEK && klucz_naglowka_ == "liczbaTransformacji") {
      if (v < 1 || v > MAKS_RUND) zly_plik("liczbaTransformacji poza zakresem");
      rundy_ = v;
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
  int glebokosc_ = 0;
  Kontekst kontekst_ = Kontekst::INNE;
  std::string klucz_, klucz_naglowka_;
  std::string data_;
  long long rundy_ = 0;
  bool naglowek_ = false;
  bool lista_[LICZBA_LIST] = {false, false};
};

}  // namespace

OpisDnia czytaj_plik_dnia(const ZrodloBajtow& zrodlo, PisarzIndeksu& pisarz, const PostepCzytania& postep) {
  Sha512Strumien skrot;
  BuforZrodla bufor(zrodlo, skrot, postep);
  std::istream strumien(&bufor);
  CzytnikDnia czytnik(pisarz);
  nlohmann::json::sax_parse(strumien, &czytnik, nlohmann::json::input_format_t::json, /*strict=*/true);
  OpisDnia o = czytnik.opis();
  o.sha512 = skrot.koniec();
  return o;
}

}  // namespace wira::plik_plaski
