#include "shell/cle_invocation.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vestrio {

std::string nouvelle_cle_invocation() {
  std::array<std::uint8_t, 16> octets{};
  std::size_t lus = 0;
  while (lus < octets.size()) {
    ssize_t n = getrandom(octets.data() + lus, octets.size() - lus, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Without randomness the bridge cannot be protected: better not to start at all.
      std::fputs("le générateur aléatoire du système ne répond pas\n", stderr);
      std::abort();
    }
    lus += static_cast<std::size_t>(n);
  }
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string texte;
  for (std::uint8_t octet : octets) {
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 0x0f];
  }
  return texte;
}

bool cle_valide(std::string_view presentee, std::string_view attendue) {
  if (presentee.size() != attendue.size() || attendue.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < attendue.size(); ++i)
    difference |= static_cast<unsigned char>(presentee[i] ^ attendue[i]);
  return difference == 0;
}

}  // namespace vestrio
