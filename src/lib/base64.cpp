/*
 * Converts between bytes and padded base64 text. Both encoders share one template, and the decoder
 * uses a reverse table built from the same alphabet at compile time. Decoding checks the whole
 * text before it produces a byte: symbols first, then length, padding and the unused bits.
 */
#include "lib/base64.hpp"

#include <array>

namespace vestrio {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet; `=` is one of them.
constexpr std::array<int, 256> construire_valeurs() {
  std::array<int, 256> valeurs{};
  for (auto& v : valeurs) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    valeurs[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  return valeurs;
}
constexpr auto kValeurs = construire_valeurs();

template <typename Octet>
std::string encoder(const Octet* octets, std::size_t taille) {
  // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Filling with
  // `=` first means that the padding never has to be written.
  std::string texte((taille + 2) / 3 * 4, '=');
  // Goes through unsigned char so that a negative char is not sign-extended over the neighbouring
  // bits of the block.
  const auto octet = [&](std::size_t j) { return static_cast<unsigned>(static_cast<unsigned char>(octets[j])); };
  std::size_t i = 0, o = 0;
  for (; i + 3 <= taille; i += 3, o += 4) {
    const unsigned bloc = octet(i) << 16 | octet(i + 1) << 8 | octet(i + 2);
    texte[o] = kAlphabet[bloc >> 18 & 63];
    texte[o + 1] = kAlphabet[bloc >> 12 & 63];
    texte[o + 2] = kAlphabet[bloc >> 6 & 63];
    texte[o + 3] = kAlphabet[bloc & 63];
  }
  // One byte left gives two symbols and two bytes give three: the single byte `A` (0x41) becomes
  // `QQ==`.
  if (i < taille) {
    const bool deux = taille - i == 2;
    const unsigned bloc = octet(i) << 16 | (deux ? octet(i + 1) << 8 : 0u);
    texte[o] = kAlphabet[bloc >> 18 & 63];
    texte[o + 1] = kAlphabet[bloc >> 12 & 63];
    if (deux) texte[o + 2] = kAlphabet[bloc >> 6 & 63];
  }
  return texte;
}

std::string symbole_invalide(std::string_view nom, unsigned char octet, std::size_t position) {
  return std::string(nom) + " " + std::to_string(octet) + ", offset " + std::to_string(position) + ".";
}

}  // namespace

std::string encoder_base64(std::string_view octets) { return encoder(octets.data(), octets.size()); }

std::string encoder_base64(const Octets& octets) { return encoder(octets.data(), octets.size()); }

Resultat<Octets> decoder_base64(std::string_view texte) {
  using R = Resultat<Octets>;
  // Only the trailing `=` signs are set apart; one in the middle stays among the data and is
  // refused as an invalid symbol.
  std::size_t donnees = texte.size();
  while (donnees > 0 && texte[donnees - 1] == '=') --donnees;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const auto octet = static_cast<unsigned char>(texte[i]);
    if (i < donnees && kValeurs[octet] < 0) return R::echec(symbole_invalide("Invalid symbol", octet, i));
  }
  const std::size_t reste = donnees % 4;
  // A lone last symbol carries 6 bits, too few for a byte.
  if (reste == 1) return R::echec("Invalid input length: " + std::to_string(texte.size()));
  const std::size_t remplissage_attendu = reste == 0 ? 0 : 4 - reste;
  if (texte.size() - donnees != remplissage_attendu) return R::echec("Invalid padding");
  if (reste != 0) {
    const auto dernier = static_cast<unsigned char>(texte[donnees - 1]);
    // Two symbols hold 12 bits for one byte, leaving 4 unused; three hold 18 for two bytes,
    // leaving 2. `QR==` is refused because R is 17, whose low four bits are not zero.
    const int bits_perdus = reste == 2 ? 0x0F : 0x03;
    if (kValeurs[dernier] & bits_perdus) return R::echec(symbole_invalide("Invalid last symbol", dernier, donnees - 1));
  }
  Octets octets;
  octets.reserve(donnees * 3 / 4);
  unsigned tampon = 0;
  int bits = 0;
  for (std::size_t i = 0; i < donnees; ++i) {
    // Bits already written out may stay above the low `bits` ones; the shift and the 0xFF mask
    // below keep them out of the result.
    tampon = tampon << 6 | static_cast<unsigned>(kValeurs[static_cast<unsigned char>(texte[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets.push_back(static_cast<std::uint8_t>(tampon >> bits & 0xFF));
    }
  }
  return R::ok(std::move(octets));
}

}  // namespace vestrio
