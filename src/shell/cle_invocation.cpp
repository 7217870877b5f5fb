/*
 * Draws the launch's key as hex text and checks the keys presented against it.
 */
#include "shell/cle_invocation.hpp"

#include "lib/aleatoire.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vestrio {

std::string nouvelle_cle_invocation() {
  std::array<std::uint8_t, 16> octets{};
  if (!octets_aleatoires(octets)) {
    // Without randomness the bridge cannot be protected: better not to start at all.
    std::fputs("le générateur aléatoire du système ne répond pas\n", stderr);
    std::abort();
  }
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string texte;
  for (std::uint8_t octet : octets) {
    // High half first, so the byte 0x3a becomes "3a".
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 0x0f];
  }
  return texte;
}

bool cle_valide(std::string_view presentee, std::string_view attendue) {
  // Two empty strings would otherwise compare equal, so an unset key matches nothing.
  if (presentee.size() != attendue.size() || attendue.empty()) return false;
  // Gathers every differing bit without leaving the loop early; it stays 0 only if all characters
  // match.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < attendue.size(); ++i)
    difference |= static_cast<unsigned char>(presentee[i] ^ attendue[i]);
  return difference == 0;
}

}  // namespace vestrio
