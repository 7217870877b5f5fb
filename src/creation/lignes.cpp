/*
 * Cuts a descriptor's byte stream into lines through one buffer, `ligne`, which carries an
 * unfinished line from one read to the next: reads of "ab\ncd" and "e\r\n" deliver "ab" and "cde".
 * A read error other than EINTR counts as the end.
 */
#include "creation/lignes.hpp"

#include "lib/utf8.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vestrio {
namespace {

constexpr std::size_t kTailleTampon = 8192;

}  // namespace

void lire_lignes(int fd, const std::function<void(std::string_view)>& livrer) {
  std::string ligne;
  bool livre = true;
  const auto terminer = [&](std::string_view texte) {
    if (!livre) return;
    if (!est_utf8_valide(texte)) {
      livre = false;
      return;
    }
    livrer(texte);
  };
  char tampon[kTailleTampon];
  for (;;) {
    const ssize_t lu = ::read(fd, tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    if (lu <= 0) break;
    if (!livre) continue;
    std::string_view morceau(tampon, static_cast<std::size_t>(lu));
    for (auto fin = morceau.find('\n'); livre && fin != std::string_view::npos; fin = morceau.find('\n')) {
      ligne.append(morceau.substr(0, fin));
      morceau.remove_prefix(fin + 1);
      if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
      terminer(ligne);
      ligne.clear();
    }
    if (!livre) continue;
    ligne.append(morceau);
    // Measured on the unfinished rest after each read, which bounds what `ligne` can hold.
    if (ligne.size() > kLongueurLigneMaximale) livre = false;
  }
  if (!ligne.empty()) terminer(ligne);
}

}  // namespace vestrio
