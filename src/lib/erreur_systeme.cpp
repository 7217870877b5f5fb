#include "lib/erreur_systeme.hpp"

#include <cstring>

namespace vestrio {

std::string texte_erreur_systeme(int numero) {
  char tampon[256];
  // GNU strerror_r returns the message, which may or may not live in the buffer.
  const char* message = strerror_r(numero, tampon, sizeof tampon);
  return std::string(message) + " (os error " + std::to_string(numero) + ")";
}

std::string texte_erreur_systeme(const std::error_code& erreur) {
  if (erreur.category() == std::system_category() || erreur.category() == std::generic_category()) {
    return texte_erreur_systeme(erreur.value());
  }
  return erreur.message();
}

}  // namespace vestrio
