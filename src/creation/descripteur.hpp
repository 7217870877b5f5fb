#pragma once

#include <unistd.h>

#include <utility>

namespace vestrio {

// A file descriptor owned once: closed when its owner goes out of scope.
class Descripteur {
 public:
  Descripteur() = default;
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept : fd_(std::exchange(autre.fd_, -1)) {}
  Descripteur& operator=(Descripteur&& autre) noexcept {
    if (this != &autre) {
      fermer();
      fd_ = std::exchange(autre.fd_, -1);
    }
    return *this;
  }
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur() { fermer(); }

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void fermer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace vestrio
