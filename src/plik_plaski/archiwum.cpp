// Reading the archive through libarchive (Linux), and the sha512sum line.
#include "plik_plaski/archiwum.h"

#include <memory>
#include <stdexcept>

#include "plik_plaski/zrodlo_w_tle.h"

#ifndef _WIN32
#include <archive.h>
#include <archive_entry.h>
#endif

namespace wira::plik_plaski {
namespace {

constexpr std::size_t MAKS_SHA512SUM = 4096;

bool konczy_sie(const std::string& s, std::string_view koncowka) {
  return s.size() >= koncowka.size() && s.compare(s.size() - koncowka.size(), koncowka.size(), koncowka) == 0;
}

[[noreturn]] void zle_archiwum(const std::string& powod) {
  throw std::runtime_error("Nie udało się rozpakować pliku płaskiego: " + powod);
}

}  // namespace

std::optional<std::string> skrot_z_sha512sum(std::string_view tekst) {
  if (tekst.size() < 128) return std::nullopt;
  std::string wynik(tekst.substr(0, 128));
  for (char& c : wynik) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  if (tekst.size() > 128 && tekst[128] != ' ' && tekst[128] != '\t' && tekst[128] != '\r' &&
      tekst[128] != '\n')
    return std::nullopt;
  return wynik;
}

#ifdef _WIN32

ZawartoscArchiwum czytaj_archiwum(
    const std::filesystem::path&,
    const std::function<void(const ZrodloBajtow&, const std::string&, std::uint64_t)>&) {
  zle_archiwum("w tej wersji programu wczytaj rozpakowany plik .json (archiwum .7z rozpakuje 7-Zip)");
}

#else

namespace {

constexpr std::size_t BLOK_ARCHIWUM = std::size_t{1} << 20;

using Archiwum = std::unique_ptr<archive, decltype(&archive_read_free)>;

std::string opis_bledu(archive* a) {
  const char* tekst = archive_error_string(a);
  return tekst ? tekst : "nieznany błąd archiwum";
}

std::string czytaj_maly(archive* a) {
  std::string tekst;
  char bufor[1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, bufor, sizeof bufor);
    if (n < 0) zle_archiwum(opis_bledu(a));
    if (n == 0) return tekst;
    tekst.append(bufor, static_cast<std::size_t>(n));
    if (tekst.size() > MAKS_SHA512SUM) zle_archiwum("plik .sha512sum jest za duży");
  }
}

}  // namespace

ZawartoscArchiwum czytaj_archiwum(
    const std::filesystem::path& plik,
    const std::function<void(const ZrodloBajtow&, const std::string&, std::uint64_t)>& na_json) {
  Archiwum a(archive_read_new(), archive_read_free);
  if (!a) zle_archiwum("brak pamięci");
  archive_read_support_format_7zip(a.get());
  archive_read_support_filter_all(a.get());
  if (archive_read_open_filename(a.get(), plik.c_str(), BLOK_ARCHIWUM) != ARCHIVE_OK)
    zle_archiwum(opis_bledu(a.get()));
  ZawartoscArchiwum z;
  bool json = false;
  for (;;) {
    archive_entry* wpis = nullptr;
    const int r = archive_read_next_header(a.get(), &wpis);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) zle_archiwum(opis_bledu(a.get()));
    const char* nazwa_c = archive_entry_pathname(wpis);
    const std::string nazwa = nazwa_c ? nazwa_c : "";
    if (!json && konczy_sie(nazwa, ".json")) {
      json = true;
      z.nazwa_json = nazwa;
      // Unpacked on a thread of its own while the JSON is read: the two take about as long.
      ZrodloWTle w_tle([&a](char* bufor, std::size_t n) -> std::size_t {
        const la_ssize_t ile = archive_read_data(a.get(), bufor, n);
        if (ile < 0) zle_archiwum(opis_bledu(a.get()));
        return static_cast<std::size_t>(ile);
      });
      const ZrodloBajtow zrodlo = [&w_tle](char* bufor, std::size_t n) { return w_tle.czytaj(bufor, n); };
      const auto rozmiar = archive_entry_size_is_set(wpis) ? archive_entry_size(wpis) : 0;
      na_json(zrodlo, nazwa, static_cast<std::uint64_t>(rozmiar > 0 ? rozmiar : 0));
    } else if (konczy_sie(nazwa, ".sha512sum")) {
      z.sha512sum = skrot_z_sha512sum(czytaj_maly(a.get()));
      if (!z.sha512sum) zle_archiwum("plik .sha512sum nie zawiera skrótu SHA-512");
    }
  }
  if (!json) zle_archiwum("w archiwum nie ma pliku .json");
  return z;
}

#endif

}  // namespace wira::plik_plaski
