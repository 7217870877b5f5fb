/*
 * Checks, repairs and cuts UTF-8 text, one sequence at a time. Validation, replacement and
 * counting by characters all advance by the length longueur_sequence returns, and treat 0 as one
 * bad byte. Cutting by bytes only looks for a character boundary and relies on the text being
 * valid.
 */
#include "lib/utf8.hpp"

namespace vestrio {
namespace {

// Length of the valid UTF-8 sequence starting at `debut`, or 0 when it is not valid.
std::size_t longueur_sequence(std::string_view texte, std::size_t debut) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char premier = octet(debut);
  if (premier < 0x80) return 1;
  std::size_t longueur;
  // The range of the second byte narrows for some first bytes: it rules out overlong forms (E0,
  // F0), surrogates (ED) and values above U+10FFFF (F4).
  unsigned char min_second = 0x80, max_second = 0xBF;
  if (premier >= 0xC2 && premier <= 0xDF) {
    longueur = 2;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    longueur = 3;
    if (premier == 0xE0) min_second = 0xA0;
    if (premier == 0xED) max_second = 0x9F;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    longueur = 4;
    if (premier == 0xF0) min_second = 0x90;
    if (premier == 0xF4) max_second = 0x8F;
  } else {
    return 0;
  }
  if (debut + longueur > texte.size()) return 0;
  if (octet(debut + 1) < min_second || octet(debut + 1) > max_second) return 0;
  for (std::size_t i = 2; i < longueur; ++i) {
    if ((octet(debut + i) & 0xC0) != 0x80) return 0;
  }
  return longueur;
}

}  // namespace

bool est_utf8_valide(std::string_view texte) {
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t longueur = longueur_sequence(texte, i);
    if (longueur == 0) return false;
    i += longueur;
  }
  return true;
}

std::string utf8_avec_remplacement(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t longueur = longueur_sequence(texte, i);
    if (longueur == 0) {
      resultat += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a sequence cut short after E2 82 gives two replacement
      // characters.
      ++i;
    } else {
      resultat.append(texte.substr(i, longueur));
      i += longueur;
    }
  }
  return resultat;
}

std::string_view premiers_caracteres(std::string_view texte, std::size_t nombre) {
  std::size_t i = 0;
  for (std::size_t compte = 0; compte < nombre && i < texte.size(); ++compte) {
    const std::size_t longueur = longueur_sequence(texte, i);
    i += longueur == 0 ? 1 : longueur;
  }
  return texte.substr(0, i);
}

std::string_view debut_utf8(std::string_view texte, std::size_t octets) {
  if (texte.size() <= octets) return texte;
  // texte[coupe] is the first byte left out. If it is a continuation byte, the cut falls inside a
  // character and moves back: "é" limited to 1 byte gives an empty text.
  std::size_t coupe = octets;
  while (coupe > 0 && (static_cast<unsigned char>(texte[coupe]) & 0xC0) == 0x80) --coupe;
  return texte.substr(0, coupe);
}

}  // namespace vestrio
