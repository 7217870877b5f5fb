/*
 * Converts bytes to base64 text and back. Both directions work on groups of 24 bits: three bytes
 * on one side, four symbols of 6 bits on the other. The encoder pads its last group, and the
 * decoder is strict: it refuses line breaks, spaces and misplaced padding. Empty input gives empty
 * output both ways.
 */
#include "mail/base64.hpp"

namespace vestrio {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valeur(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string encoder_base64(std::string_view octets) {
  std::string sortie;
  sortie.reserve((octets.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around on inputs shorter than two bytes.
  for (; i + 2 < octets.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(octets[i]) << 16) | (static_cast<unsigned char>(octets[i + 1]) << 8) |
                 static_cast<unsigned char>(octets[i + 2]);
    sortie += kAlphabet[(n >> 18) & 63];
    sortie += kAlphabet[(n >> 12) & 63];
    sortie += kAlphabet[(n >> 6) & 63];
    sortie += kAlphabet[n & 63];
  }
  // One or two bytes remain: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < octets.size()) {
    unsigned n = static_cast<unsigned char>(octets[i]) << 16;
    if (i + 1 < octets.size()) n |= static_cast<unsigned char>(octets[i + 1]) << 8;
    sortie += kAlphabet[(n >> 18) & 63];
    sortie += kAlphabet[(n >> 12) & 63];
    sortie += i + 1 < octets.size() ? kAlphabet[(n >> 6) & 63] : '=';
    sortie += '=';
  }
  return sortie;
}

Resultat<std::string> decoder_base64(std::string_view texte) {
  using R = Resultat<std::string>;
  if (texte.size() % 4 != 0) return R::echec("Invalid input length " + std::to_string(texte.size()) + ".");
  std::string sortie;
  sortie.reserve(texte.size() / 4 * 3);
  for (std::size_t i = 0; i < texte.size(); i += 4) {
    int v[4];
    int remplissage = 0;
    for (int j = 0; j < 4; ++j) {
      char c = texte[i + static_cast<std::size_t>(j)];
      bool dernier_bloc = i + 4 == texte.size();
      // Padding is accepted only in the last two places of the last block, and in the third only
      // when the fourth is padding too: "TQ=A" fails on symbol 61 at offset 2.
      if (c == '=' && dernier_bloc && j >= 2 && (j == 3 || texte[i + 3] == '=')) {
        v[j] = 0;
        ++remplissage;
        continue;
      }
      v[j] = valeur(c);
      if (v[j] < 0 || remplissage > 0) {
        return R::echec("Invalid symbol " + std::to_string(static_cast<unsigned char>(c)) + ", offset " +
                        std::to_string(i + static_cast<std::size_t>(j)) + ".");
      }
    }
    unsigned n = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                 (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    // Each padding sign takes away one output byte. The unused low bits are not checked, so "TR=="
    // decodes to "M" just as "TQ==" does.
    sortie += static_cast<char>((n >> 16) & 0xFF);
    if (remplissage < 2) sortie += static_cast<char>((n >> 8) & 0xFF);
    if (remplissage < 1) sortie += static_cast<char>(n & 0xFF);
  }
  return R::ok(std::move(sortie));
}

}  // namespace vestrio
