// Lenient base64 decoding: the rules of binascii's non-strict mode.
#include "shell/base64.h"

#include <array>

namespace wira::shell {
namespace {

// Decodes base64 in one pass, using a table built at compile time that maps each byte to its 6-bit
// value or to a marker. Whole groups of four take a fast path; anything else goes character by
// character through a small state machine that carries the unused bits in `reszta`. Both paths
// write into one buffer, cut to its real length at the end.
constexpr unsigned char POZA_ALFABETEM = 0xff;

constexpr std::array<unsigned char, 256> tablica_wartosci() {
  std::array<unsigned char, 256> t{};
  for (auto& v : t) v = POZA_ALFABETEM;
  constexpr std::string_view ALFABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < ALFABET.size(); ++i)
    t[static_cast<unsigned char>(ALFABET[i])] = static_cast<unsigned char>(i);
  return t;
}

constexpr std::array<unsigned char, 256> WARTOSCI = tablica_wartosci();

}  // namespace

std::optional<std::string> z_base64(std::string_view tekst) {
  for (unsigned char c : tekst) {
    if (c >= 0x80) return std::nullopt;
  }
  // Upper bound: four characters give at most three bytes and a partial group at most two. Seven
  // characters reserve 7/4*3+3 = 6 bytes and fill at most 5.
  std::string bajty(tekst.size() / 4 * 3 + 3, '\0');
  std::size_t zapisane = 0;
  int pozycja = 0;  // data characters in the current group, 0–3
  int wypelnienie = 0;
  unsigned int reszta = 0;
  bool domknieta = false;  // a completed pad ended the data
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    // Four alphabet characters at the start of a group, as nearly all are: three bytes at once.
    if (pozycja == 0 && i + 4 <= tekst.size()) {
      const unsigned int w0 = WARTOSCI[static_cast<unsigned char>(tekst[i])];
      const unsigned int w1 = WARTOSCI[static_cast<unsigned char>(tekst[i + 1])];
      const unsigned int w2 = WARTOSCI[static_cast<unsigned char>(tekst[i + 2])];
      const unsigned int w3 = WARTOSCI[static_cast<unsigned char>(tekst[i + 3])];
      // Alphabet values stop at 63, so only the marker 0xff can set either of the two top bits.
      if (((w0 | w1 | w2 | w3) & 0xC0) == 0) {  // none is POZA_ALFABETEM
        const unsigned int grupa = (w0 << 18) | (w1 << 12) | (w2 << 6) | w3;
        bajty[zapisane++] = static_cast<char>(grupa >> 16);
        bajty[zapisane++] = static_cast<char>((grupa >> 8) & 0xff);
        bajty[zapisane++] = static_cast<char>(grupa & 0xff);
        wypelnienie = 0;
        i += 3;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(tekst[i]);
    if (c == '=') {
      // The position plus the pads must reach four: "QQ==" stops at position 2 and needs both
      // pads, "QUI=" stops at 3 and needs one. Below position 2 the pad is not even counted.
      if (pozycja >= 2 && pozycja + ++wypelnienie >= 4) {
        domknieta = true;
        break;
      }
      continue;
    }
    const unsigned char v = WARTOSCI[c];
    if (v == POZA_ALFABETEM) continue;
    // Data after an unfinished pad continues the group, and the pads seen so far no longer count.
    wypelnienie = 0;
    switch (pozycja) {
      case 0:
        reszta = v;
        break;
      case 1:
        bajty[zapisane++] = static_cast<char>((reszta << 2) | (v >> 4));
        reszta = v & 0x0f;
        break;
      case 2:
        bajty[zapisane++] = static_cast<char>((reszta << 4) | (v >> 2));
        reszta = v & 0x03;
        break;
      case 3:
        bajty[zapisane++] = static_cast<char>((reszta << 6) | v);
        break;
    }
    pozycja = (pozycja + 1) % 4;
  }
  if (pozycja != 0 && !domknieta) return std::nullopt;
  bajty.resize(zapisane);
  return bajty;
}

}  // namespace wira::shell
