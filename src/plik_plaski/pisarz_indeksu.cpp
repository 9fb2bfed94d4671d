// The index writer: hashes appended as they come, everything else at the end,
// the header last of all at the start of the file.
#include "plik_plaski/pisarz_indeksu.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "plik_plaski/mapowanie.h"
#include "plik_plaski/maski.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace wira::plik_plaski {
namespace {

constexpr std::size_t BUFOR_ZAPISU = std::size_t{1} << 20;

[[noreturn]] void blad_zapisu() {
  throw std::runtime_error("Nie udało się zapisać indeksu pliku płaskiego (brak miejsca na dysku?)");
}

}  // namespace

PisarzIndeksu::PisarzIndeksu(std::filesystem::path tymczasowy) : sciezka_(std::move(tymczasowy)) {
  plik_ = otworz_plik(sciezka_, "wb");
  if (!plik_) blad_zapisu();
  bufor_.resize(BUFOR_ZAPISU);
  std::setvbuf(plik_, bufor_.data(), _IOFBF, bufor_.size());
  NaglowekIndeksu pusty{};
  zapisz(&pusty, sizeof pusty);  // the real one comes last
}

PisarzIndeksu::~PisarzIndeksu() {
  if (plik_) std::fclose(plik_);
  if (!przekazany_) {
    std::error_code ec;
    std::filesystem::remove(sciezka_, ec);
  }
}

void PisarzIndeksu::zapisz(const void* dane, std::size_t n) {
  if (std::fwrite(dane, 1, n, plik_) != n) blad_zapisu();
  pozycja_ += n;
}

void PisarzIndeksu::zacznij(Lista l) {
  if (zaczeta_[l]) throw std::runtime_error("Nieprawidłowy plik płaski: lista skrótów występuje dwa razy");
  zaczeta_[l] = true;
  biezaca_ = l;
  poczatek_[l] = pozycja_;
  kubelki_[l].assign(LICZBA_PREFIKSOW + 1, 0);
  poprzedni_.fill(0);
}

void PisarzIndeksu::dodaj(const Skrot& s) {
  const int l = biezaca_;
  if (liczba_[l] > 0 && !(poprzedni_ < s))
    throw std::runtime_error("Nieprawidłowy plik płaski: skróty nie są posortowane rosnąco bez powtórzeń");
  poprzedni_ = s;
  zapisz(s.data(), s.size());
  ++kubelki_[l][(std::uint32_t{s[0]} << 8) | s[1]];
  ++liczba_[l];
}

void PisarzIndeksu::dodaj_maske(std::string maska) { maski_.push_back(std::move(maska)); }

void PisarzIndeksu::zakoncz(const std::string& data, int rundy, const Skrot* sha512) {
  NaglowekIndeksu n{};
  std::memcpy(n.magia, MAGIA_INDEKSU, sizeof n.magia);
  std::memcpy(n.data, data.data(), std::min(data.size(), sizeof n.data));
  n.rundy = static_cast<std::uint32_t>(rundy);
  for (int l = 0; l < LICZBA_LIST; ++l) {
    std::vector<std::uint32_t>& k = kubelki_[l];
    if (k.empty()) {
      k.assign(LICZBA_PREFIKSOW + 1, 0);
      poczatek_[l] = pozycja_;
    }
    // Counts to starting positions: entry p is where prefix p begins.
    std::uint32_t suma = 0;
    for (std::uint32_t& x : k) {
      const std::uint32_t ile = x;
      x = suma;
      suma += ile;
    }
    n.liczba[l] = liczba_[l];
    n.poczatek[l] = poczatek_[l];
  }
  for (int l = 0; l < LICZBA_LIST; ++l) {
    n.prefiksy[l] = pozycja_;
    zapisz(kubelki_[l].data(), kubelki_[l].size() * sizeof(std::uint32_t));
  }
  std::sort(maski_.begin(), maski_.end(), [](const std::string& a, const std::string& b) {
    return std::pair(numer_banku(a), std::string_view(a)) < std::pair(numer_banku(b), std::string_view(b));
  });
  maski_.erase(std::unique(maski_.begin(), maski_.end()), maski_.end());
  n.liczba_masek = maski_.size();
  n.poczatek_masek = pozycja_;
  for (const std::string& m : maski_) zapisz(m.data(), DLUGOSC_MASKI);
  n.rozmiar_pliku = pozycja_;
  if (sha512) {
    n.ma_sha512 = 1;
    std::memcpy(n.sha512, sha512->data(), sizeof n.sha512);
  }
  if (std::fseek(plik_, 0, SEEK_SET) != 0 || std::fwrite(&n, 1, sizeof n, plik_) != sizeof n ||
      std::fflush(plik_) != 0)
    blad_zapisu();
#ifndef _WIN32
  if (::fsync(fileno(plik_)) != 0) blad_zapisu();
#endif
  const int wynik = std::fclose(plik_);
  plik_ = nullptr;
  if (wynik != 0) blad_zapisu();
}

}  // namespace wira::plik_plaski
