#pragma once

#include "lib/resultat.hpp"

namespace vestrio {

// A file descriptor owned once: closed when its owner goes out of scope.
class Descripteur {
 public:
  Descripteur() = default;
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept;
  Descripteur& operator=(Descripteur&& autre) noexcept;
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur();

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now; the system's text of the error when closing fails.
  Resultat<void> fermer();
  // Hands the descriptor over to a new owner (a library that closes it itself); this one is then empty.
  int ceder();

 private:
  int fd_ = -1;
};

}  // namespace vestrio
