/*
 * Trims Unicode white space from both ends of a UTF-8 text. The text is validated first, because
 * the helpers that step over and decode sequences check nothing themselves; then one scan moves
 * forward from the start and another backward from the end.
 */
#include "lib/blancs.hpp"

#include "lib/utf8.hpp"

namespace vestrio {
namespace {

// Length of the UTF-8 sequence that a leading byte opens (the text is known to be valid).
std::size_t longueur_depuis_premier(unsigned char premier) {
  if (premier < 0x80) return 1;
  if (premier < 0xE0) return 2;
  if (premier < 0xF0) return 3;
  return 4;
}

// Joins the payload bits of one whole sequence: E2 80 89 gives 0x2000 + 0 + 0x09 = U+2009, a
// blank.
char32_t decoder(std::string_view sequence) {
  const auto octet = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 1:
      return octet(0);
    case 2:
      return (octet(0) & 0x1F) << 6 | (octet(1) & 0x3F);
    case 3:
      return (octet(0) & 0x0F) << 12 | (octet(1) & 0x3F) << 6 | (octet(2) & 0x3F);
    default:
      return (octet(0) & 0x07) << 18 | (octet(1) & 0x3F) << 12 | (octet(2) & 0x3F) << 6 | (octet(3) & 0x3F);
  }
}

// Start of the sequence that ends just before `fin`.
std::size_t debut_precedent(std::string_view texte, std::size_t fin) {
  // Needs `fin` above zero. Continuation bytes have the form 10xxxxxx, so the loop steps back over
  // them to the leading byte.
  std::size_t debut = fin - 1;
  while (debut > 0 && (static_cast<unsigned char>(texte[debut]) & 0xC0) == 0x80) --debut;
  return debut;
}

}  // namespace

bool est_blanc(char32_t point) {
  return (point >= 0x09 && point <= 0x0D) || point == 0x20 || point == 0x85 || point == 0xA0 || point == 0x1680 ||
         (point >= 0x2000 && point <= 0x200A) || point == 0x2028 || point == 0x2029 || point == 0x202F ||
         point == 0x205F || point == 0x3000;
}

std::string rogner_blancs(std::string_view texte) {
  // Invalid UTF-8 comes back unchanged, not even its ASCII spaces trimmed.
  if (!est_utf8_valide(texte)) return std::string(texte);
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t longueur = longueur_depuis_premier(static_cast<unsigned char>(texte[debut]));
    if (!est_blanc(decoder(texte.substr(debut, longueur)))) break;
    debut += longueur;
  }
  std::size_t fin = texte.size();
  // In a text made only of blanks, `debut` has already reached the end, so this loop does not run
  // and the result is empty.
  while (fin > debut) {
    const std::size_t precedent = debut_precedent(texte, fin);
    if (!est_blanc(decoder(texte.substr(precedent, fin - precedent)))) break;
    fin = precedent;
  }
  return std::string(texte.substr(debut, fin - debut));
}

}  // namespace vestrio
