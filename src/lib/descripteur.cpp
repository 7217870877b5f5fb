/*
 * Keeps one owner per file descriptor by exchanging the stored number for -1 whenever it is moved,
 * closed or handed over.
 */
#include "lib/descripteur.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "lib/erreur_systeme.hpp"

namespace vestrio {

Descripteur::Descripteur(Descripteur&& autre) noexcept : fd_(std::exchange(autre.fd_, -1)) {}

Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
  if (this != &autre) {
    fermer();
    fd_ = std::exchange(autre.fd_, -1);
  }
  return *this;
}

Descripteur::~Descripteur() { fermer(); }

Resultat<void> Descripteur::fermer() {
  // Emptied before the close, so that the destructor does not close the number again, even after a
  // failure.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) return Resultat<void>::echec(texte_erreur_systeme(errno));
  return Resultat<void>::ok();
}

int Descripteur::ceder() { return std::exchange(fd_, -1); }

}  // namespace vestrio
