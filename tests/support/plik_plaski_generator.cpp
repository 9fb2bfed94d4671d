// The day-file generator: chains through OpenSSL's EVP interface (not the
// program's code), random hashes from a seeded generator, libarchive's 7z writer.
#include "support/plik_plaski_generator.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <stdexcept>

namespace wira::test {
namespace {

using Bajty = std::array<unsigned char, 64>;

// Generates day files for tests, as JSON and as 7z archives. For a day, lista merges random hashes
// with real ones from skrot_hex, and PlikWyjsciowy hashes the JSON while writing it; the digest
// returned can then go to zapisz_7z, which packs the finished file with an optional checksum
// entry. Other functions write long runs of blanks, or an archive that merely announces a large
// file. Random content comes from seeded generators, so equal input gives equal hashes and masks.
std::string hex(const unsigned char* b, std::size_t n) {
  static const char* CYFRY = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    s += CYFRY[b[i] >> 4];
    s += CYFRY[b[i] & 15];
  }
  return s;
}

// Owns the open file and the digest context. The digest covers the content because both get the
// same bytes in pisz. zamknij ends the object's use: it closes the file and finalises the digest,
// so no pisz or second zamknij may follow.
class PlikWyjsciowy {
 public:
  explicit PlikWyjsciowy(const std::filesystem::path& p) : plik_(std::fopen(p.c_str(), "wb")) {
    if (!plik_) throw std::runtime_error("cannot write " + p.string());
    ctx_ = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx_, EVP_sha512(), nullptr);
  }
  ~PlikWyjsciowy() {
    // After zamknij the pointer is null, which prevents a second fclose; it is still set when an
    // exception cut the writing short.
    if (plik_) std::fclose(plik_);
    EVP_MD_CTX_free(ctx_);
  }
  void pisz(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), plik_);
    EVP_DigestUpdate(ctx_, s.data(), s.size());
  }
  std::string zamknij() {
    std::fclose(plik_);
    plik_ = nullptr;
    unsigned char d[64];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, d, &n);
    return hex(d, n);
  }

 private:
  std::FILE* plik_;
  EVP_MD_CTX* ctx_;
};

// Returns the hashes of one kind in ascending order without duplicates. It advances the caller's
// generator, so what a call yields depends on the calls before it.
std::vector<std::string> lista(const OpisDniaTestowego& o, bool zwolnieni, std::mt19937_64& los) {
  std::vector<Bajty> losowe(zwolnieni ? o.losowe_zwolnieni : o.losowe_czynni);
  for (Bajty& b : losowe)
    for (std::size_t i = 0; i < b.size(); i += 8) {
      // Eight draws fill the 64 bytes. Shifting the low byte out first gives the same bytes
      // whatever the machine's byte order.
      const std::uint64_t x = los();
      for (int j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(x >> (8 * j));
    }
  std::sort(losowe.begin(), losowe.end());
  losowe.erase(std::unique(losowe.begin(), losowe.end()), losowe.end());
  std::vector<std::string> prawdziwe;
  for (const ParaDnia& p : o.pary)
    if (p.zwolniony == zwolnieni) prawdziwe.push_back(skrot_hex(o.data, p.nip, p.konto, o.rundy));
  std::sort(prawdziwe.begin(), prawdziwe.end());
  prawdziwe.erase(std::unique(prawdziwe.begin(), prawdziwe.end()), prawdziwe.end());
  // Merge as text; the random ones are already sorted, and hex order is byte order.
  std::vector<std::string> wynik;
  wynik.reserve(losowe.size() + prawdziwe.size());
  std::size_t j = 0;
  for (const Bajty& b : losowe) {
    std::string h = hex(b.data(), b.size());
    while (j < prawdziwe.size() && prawdziwe[j] < h) wynik.push_back(prawdziwe[j++]);
    // A real hash equal to a random one is skipped, so it is written once. Random b, d with real
    // a, b, c gives a, b, c, d.
    if (j < prawdziwe.size() && prawdziwe[j] == h) ++j;
    wynik.push_back(std::move(h));
  }
  while (j < prawdziwe.size()) wynik.push_back(prawdziwe[j++]);
  return wynik;
}

void pisz_liste(PlikWyjsciowy& p, const std::vector<std::string>& l) {
  std::string kawalek;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i > 0) kawalek += ',';
    kawalek += '"';
    kawalek += l[i];
    kawalek += '"';
    // Passing the text on after about a megabyte keeps the joined copy small however long the list
    // is. An empty list writes nothing, which leaves a valid [] in the caller's JSON.
    if (kawalek.size() > (1 << 20)) {
      p.pisz(kawalek);
      kawalek.clear();
    }
  }
  p.pisz(kawalek);
}

// Calls `pisz` with pieces of `odstepy` blanks, a megabyte at a time.
template <typename Pisz>
void odstepy_kawalkami(std::uint64_t odstepy, Pisz pisz) {
  std::string kawalek(std::size_t{1} << 20, ' ');
  // Every 64th character cycles through newline, tab, carriage return and space, so a long run
  // holds all four blanks JSON allows.
  for (std::size_t i = 0; i < kawalek.size(); i += 64) kawalek[i] = "\n\t\r "[(i / 64) % 4];
  while (odstepy > 0) {
    // The minimum is taken in 64 bits before narrowing. A run of 2.5 MiB is delivered as pieces of
    // 1, 1 and 0.5 MiB.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(odstepy, kawalek.size()));
    pisz(kawalek.data(), n);
    odstepy -= n;
  }
}

std::uint32_t crc32(const std::string& s) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char c : s) {
    crc ^= c;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lowest byte first: 0x0102 in two bytes becomes 02 01.
void dopisz_le(std::string& s, std::uint64_t v, int bajty) {
  for (int i = 0; i < bajty; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 7z NUMBER in its longest form: 0xFF and eight bytes.
void dopisz_liczbe(std::string& s, std::uint64_t v) {
  // The form takes nine bytes for any value, so the header's length does not vary with the size
  // announced.
  s += '\xFF';
  dopisz_le(s, v, 8);
}

}  // namespace

// Each round hashes the previous digest as 128 lower-case hex characters, not as its 64 raw bytes.
// With rundy 0 the plain joined text comes back.
std::string skrot_hex(const std::string& data, const std::string& nip, const std::string& konto, int rundy) {
  std::string s = data + nip + konto;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char d[64];
  for (int i = 0; i < rundy; ++i) {
    unsigned int n = 0;
    // Initialising again resets the context, so one allocation serves all rounds.
    EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr);
    EVP_DigestUpdate(ctx, s.data(), s.size());
    EVP_DigestFinal_ex(ctx, d, &n);
    s = hex(d, n);
  }
  EVP_MD_CTX_free(ctx);
  return s;
}

std::string zapisz_dzien_json(const OpisDniaTestowego& o, const std::filesystem::path& plik) {
  std::mt19937_64 los(o.ziarno);
  PlikWyjsciowy p(plik);
  p.pisz(R"({"naglowek":{"dataGenerowaniaDanych":")" + o.data + R"(","liczbaTransformacji":")" +
         std::to_string(o.rundy) +
         R"(","schemat":"RRRRMMDDNNNNNNNNNNBBBBBBBBBBBBBBBBBBBBBBBBBB"},"skrotyPodatnikowCzynnych":[)");
  // Both lists draw from the same generator, so their order is part of the result: swapping the
  // calls would change the hashes a seed gives.
  pisz_liste(p, lista(o, false, los));
  p.pisz(R"(],"skrotyPodatnikowZwolnionych":[)");
  pisz_liste(p, lista(o, true, los));
  p.pisz(R"(],"maski":[)");
  // Masks go in without JSON escaping, so they must hold no quotes or backslashes.
  for (std::size_t i = 0; i < o.maski.size(); ++i) p.pisz((i ? ",\"" : "\"") + o.maski[i] + "\"");
  p.pisz("]}");
  return p.zamknij();
}

// The digest is written as given and not compared with the file, so a test can also pack a wrong
// one. Without a digest the archive holds the JSON alone.
void zapisz_7z(const std::filesystem::path& json, const std::optional<std::string>& sha512,
               const std::filesystem::path& archiwum, int poziom) {
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  archive_write_set_format_7zip(a.get());
  archive_write_set_format_option(a.get(), "7zip", "compression", "lzma2");
  archive_write_set_format_option(a.get(), "7zip", "compression-level", std::to_string(poziom).c_str());
  if (archive_write_open_filename(a.get(), archiwum.c_str()) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(a.get()));
  const auto wpis = [&](const std::string& nazwa, std::int64_t rozmiar) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(e.get(), nazwa.c_str());
    archive_entry_set_size(e.get(), rozmiar);
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    archive_write_header(a.get(), e.get());
  };
  const std::string nazwa = json.filename().string();
  // The entry's size is declared before its data, so the JSON must be completely written by now.
  wpis(nazwa, static_cast<std::int64_t>(std::filesystem::file_size(json)));
  std::ifstream we(json, std::ios::binary);
  std::vector<char> bufor(1 << 20);
  // The last, partly filled block makes read fail, yet gcount still tells how much arrived;
  // without that second test the tail of the file would be lost.
  while (we.read(bufor.data(), bufor.size()) || we.gcount() > 0)
    archive_write_data(a.get(), bufor.data(), static_cast<std::size_t>(we.gcount()));
  if (sha512) {
    // The line format of the sha512sum tool: digest, two spaces, file name.
    const std::string linia = *sha512 + "  " + nazwa + "\n";
    wpis(nazwa + ".sha512sum", static_cast<std::int64_t>(linia.size()));
    archive_write_data(a.get(), linia.data(), linia.size());
  }
  // Closed explicitly because finishing the archive can still fail, and the deleter would drop
  // that result.
  if (archive_write_close(a.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a.get()));
}

void zapisz_z_odstepami(const std::filesystem::path& plik, const std::string& przed, std::uint64_t odstepy,
                        const std::string& po) {
  std::ofstream wy(plik, std::ios::binary);
  wy << przed;
  odstepy_kawalkami(odstepy,
                    [&wy](const char* d, std::size_t n) { wy.write(d, static_cast<std::streamsize>(n)); });
  wy << po;
  // A failed write leaves the stream in an error state, so this one check after flushing covers
  // all the writes above.
  if (!wy.flush()) throw std::runtime_error("cannot write " + plik.string());
}

void zapisz_7z_z_odstepami(const std::filesystem::path& archiwum, const std::string& nazwa,
                           const std::string& przed, std::uint64_t odstepy, const std::string& po) {
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  archive_write_set_format_7zip(a.get());
  archive_write_set_format_option(a.get(), "7zip", "compression", "lzma2");
  archive_write_set_format_option(a.get(), "7zip", "compression-level", "1");
  if (archive_write_open_filename(a.get(), archiwum.c_str()) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(a.get()));
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(e.get(), nazwa.c_str());
  // The declared size must equal the three parts written below, blanks included.
  archive_entry_set_size(e.get(), static_cast<std::int64_t>(przed.size() + odstepy + po.size()));
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  archive_write_header(a.get(), e.get());
  archive_write_data(a.get(), przed.data(), przed.size());
  odstepy_kawalkami(odstepy, [&a](const char* d, std::size_t n) { archive_write_data(a.get(), d, n); });
  archive_write_data(a.get(), po.data(), po.size());
  if (archive_write_close(a.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a.get()));
}

// Writes a valid-looking 7z structure around content that is never written. The file is a 32-byte
// start, a gap of rozmiar bytes that reads as zeros, then the header h. On file systems with
// sparse files the gap takes hardly any disk space.
void zapisz_7z_zapowiadajace(const std::filesystem::path& archiwum, const std::string& nazwa,
                             std::uint64_t rozmiar) {
  // The archive's header (7zFormat.txt): one pack stream, one folder with the
  // Copy coder, one file.
  std::string h;
  const auto bajty = [&h](std::initializer_list<int> b) {
    for (const int x : b) h += static_cast<char>(x);
  };
  bajty({0x01, 0x04, 0x06, 0x00, 0x01, 0x09});  // kHeader, kMainStreamsInfo, kPackInfo at 0, 1 stream, kSize
  // The same number is written again as the unpacked size, since the Copy coder leaves the length
  // unchanged.
  dopisz_liczbe(h, rozmiar);
  bajty({0x00, 0x07, 0x0B, 0x01, 0x00});  // kEnd; kUnPackInfo, kFolder, 1 folder, not external
  bajty({0x01, 0x01, 0x00, 0x0C});        // 1 coder, id of 1 byte, Copy; kCodersUnPackSize
  dopisz_liczbe(h, rozmiar);
  bajty({0x00, 0x08, 0x00, 0x00});  // kEnd; kSubStreamsInfo, kEnd; end of the streams' info
  std::string imie;                 // UTF-16LE, zero-ended
  // Adding a zero byte to each character gives UTF-16LE for ASCII names only.
  for (const char c : nazwa) imie += std::string{c, '\0'};
  imie += std::string(2, '\0');
  // The size counts the name's bytes plus the inline flag: "a.json" gives 14 + 1 = 15. It is
  // written as a one-byte number, which reaches 127, so names may have at most 62 characters.
  bajty({0x05, 0x01, 0x11, static_cast<int>(imie.size() + 1),
         0x00});  // kFilesInfo, 1 file, kName, size, inline
  h += imie;
  bajty({0x00, 0x00});  // kEnd of the files, of the header

  std::string start;
  dopisz_le(start, rozmiar, 8);  // NextHeaderOffset, after the packed data
  dopisz_le(start, h.size(), 8);
  // The checksums nest, which fixes the order: h must be complete before start is built, and start
  // before its own checksum goes into podpis.
  dopisz_le(start, crc32(h), 4);
  // The length is given because the signature contains a zero byte, where a plain string literal
  // would end. With the checksum this makes 12 bytes, and the 20 of start bring it to 32.
  std::string podpis("7z\xBC\xAF\x27\x1C\x00\x04", 8);
  dopisz_le(podpis, crc32(start), 4);

  std::FILE* f = std::fopen(archiwum.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + archiwum.string());
  const bool dobrze = std::fwrite(podpis.data(), 1, podpis.size(), f) == podpis.size() &&
                      std::fwrite(start.data(), 1, start.size(), f) == start.size() &&
                      fseeko(f, static_cast<off_t>(32 + rozmiar), SEEK_SET) == 0 &&
                      std::fwrite(h.data(), 1, h.size(), f) == h.size();
  // fclose comes first in the condition so that the file is closed even after a failed write; its
  // result also reveals buffered data that could not be written.
  if (std::fclose(f) != 0 || !dobrze) throw std::runtime_error("cannot write " + archiwum.string());
}

// The masks are dealt out to the sort codes in turn, so banki must be at least 1 when masks are
// wanted.
std::vector<std::string> losowe_maski(std::size_t liczba, std::size_t banki, std::uint64_t ziarno) {
  std::mt19937_64 los(ziarno);
  std::vector<std::string> numery;
  for (std::size_t b = 0; b < banki; ++b) {
    char n[9];
    // The sum lies between 10000000 and 99999999, so the number has eight digits and fills the
    // buffer exactly with its end mark.
    std::snprintf(n, sizeof n, "%08llu", static_cast<unsigned long long>(10000000 + los() % 90000000));
    numery.emplace_back(n);
  }
  std::vector<std::string> maski;
  for (std::size_t i = 0; i < liczba; ++i) {
    // 2 + 8 + 16 characters make the 26 of an account number.
    std::string m = "XX" + numery[i % banki] + std::string(16, 'X');
    // A run of Y somewhere after the sort code, as virtual-account schemes have.
    const std::size_t od = 10 + los() % 8, ile = 3 + los() % 6;
    for (std::size_t k = od; k < od + ile && k < m.size(); ++k) m[k] = 'Y';
    // From the second round on a digit is set, one place further each round, wrapping after 16.
    // With banki 3, mask 7 gets '7' at index 12.
    if (i >= banki) m[10 + (i / banki) % 16] = static_cast<char>('0' + i % 10);  // distinct masks of a bank
    maski.push_back(std::move(m));
  }
  return maski;
}

}  // namespace wira::test
