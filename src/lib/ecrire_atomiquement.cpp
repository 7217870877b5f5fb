/*
 * Replaces a file by filling a temporary one beside it and renaming that over the destination, so
 * a reader opening the name finds either the old content or the new. The order matters:
 * permissions, bytes, sync and close come before the rename, and a failure in one of them prevents
 * it.
 */
#include "lib/ecrire_atomiquement.hpp"

#include "lib/descripteur.hpp"
#include "lib/erreur_systeme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace vestrio {
namespace {

// Twelve random hex digits make a clash between two writers unlikely; a.txt becomes something like
// .a.txt.0123456789ab.tmp.
std::string nom_temporaire(const std::filesystem::path& destination) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device aleatoire;
  std::string nom = "." + destination.filename().string() + ".";
  for (int i = 0; i < 12; ++i) nom += kHex[aleatoire() & 15];
  return nom + ".tmp";
}

// write may take only part of the bytes, so each round resumes after those already written.
bool tout_ecrire(int fd, std::string_view octets) {
  std::size_t ecrit = 0;
  while (ecrit < octets.size()) {
    const auto n = ::write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    ecrit += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Resultat<void> ecrire_atomiquement(const std::filesystem::path& chemin, std::string_view octets, mode_t mode) {
  std::error_code ignore;
  // Links are resolved first because rename would replace the link itself, not its target.
  const auto cible = std::filesystem::weakly_canonical(std::filesystem::absolute(chemin, ignore), ignore);
  const auto& destination = cible.empty() ? chemin : cible;

  std::filesystem::path temporaire;
  Descripteur fichier;
  // O_EXCL refuses a name that exists. Only that clash is worth another random name, at most 8
  // times; a different error ends the loop.
  for (int essai = 0; essai < 8 && !fichier; ++essai) {
    temporaire = destination.parent_path() / nom_temporaire(destination);
    fichier = Descripteur(::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fichier && errno != EEXIST) break;
  }
  if (!fichier) return Resultat<void>::echec(texte_erreur_systeme(errno));

  int erreur = 0;
  struct stat ancien {};
  // fchmod applies the old file's bits exactly, whereas the mode given to open is reduced by the
  // umask.
  if (::stat(destination.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode) &&
      ::fchmod(fichier.fd(), ancien.st_mode & 07777) != 0) {
    erreur = errno;
  }
  if (erreur == 0 && (!tout_ecrire(fichier.fd(), octets) || ::fsync(fichier.fd()) != 0)) erreur = errno ? errno : EIO;
  // Closed before the rename because close can still report a write error, which must keep the old
  // file in place.
  auto ferme = fichier.fermer();
  if (erreur == 0 && ferme && ::rename(temporaire.c_str(), destination.c_str()) != 0) erreur = errno;
  if (erreur != 0 || !ferme) {
    ::unlink(temporaire.c_str());
    return Resultat<void>::echec(erreur != 0 ? texte_erreur_systeme(erreur) : std::move(ferme.erreur));
  }
  // The rename itself is made durable with its folder.
  if (const Descripteur dossier(::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      dossier) {
    ::fsync(dossier.fd());
  }
  return Resultat<void>::ok();
}

}  // namespace vestrio
