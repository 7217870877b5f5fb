/*
 * Draws bytes from the kernel with getrandom and formats sixteen of them as a version 4 UUID.
 */
#include "lib/aleatoire.hpp"

#include "lib/erreur_systeme.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace vestrio {

Resultat<void> octets_aleatoires(std::span<std::uint8_t> octets) {
  std::size_t lus = 0;
  // getrandom may give fewer bytes than asked, so each turn continues after the `lus` bytes
  // already filled; an interrupted call is simply repeated.
  while (lus < octets.size()) {
    const auto n = ::getrandom(octets.data() + lus, octets.size() - lus, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Resultat<void>::echec(texte_erreur_systeme(errno));
    lus += static_cast<std::size_t>(n);
  }
  return Resultat<void>::ok();
}

Resultat<std::string> identifiant_v4() {
  std::array<std::uint8_t, 16> octets{};
  if (auto lus = octets_aleatoires(octets); !lus) return Resultat<std::string>::echec(std::move(lus.erreur));
  // The high four bits become the version, 4: 0xAB turns into 0x4B. Below, the top two bits become
  // the variant, 10: 0xFF turns into 0xBF.
  octets[6] = static_cast<std::uint8_t>((octets[6] & 0x0F) | 0x40);
  octets[8] = static_cast<std::uint8_t>((octets[8] & 0x3F) | 0x80);
  std::string texte;
  char chiffres[3];
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) texte += '-';
    std::snprintf(chiffres, sizeof chiffres, "%02x", octets[i]);
    texte += chiffres;
  }
  return Resultat<std::string>::ok(std::move(texte));
}

}  // namespace vestrio
