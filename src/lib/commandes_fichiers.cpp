/*
 * Serves file reads and writes as commands: the path must first pass `chemin_accepte`, then the
 * system calls run, and a failure is answered with a text. Writing replaces the file through
 * `ecrire_atomiquement`, while both readers hold a descriptor that closes itself on every return.
 * The whole-file reader refuses a file above its limit; the piece reader instead cuts the request
 * down to its own limit, so a caller has to advance by the number of bytes received.
 */
#include "lib/commandes_fichiers.hpp"

#include "lib/base64.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/descripteur.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "lib/erreur_systeme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vestrio {
namespace {

constexpr const char* kCheminRefuse = "Chemin non autorisé.";
constexpr const char* kFichierTropLourd = "Fichier trop lourd (15 Mo maximum).";

}  // namespace

ReponseCommande ecrire_fichier(const std::string& chemin, const std::string& base64) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec(kCheminRefuse);
  // Decoding comes before the write, so bad base64 leaves an existing file untouched.
  const auto octets = decoder_base64(base64);
  if (!octets) return ReponseCommande::echec(octets.erreur);
  // A new file gets 0666 less the umask; missing folders are not created.
  const std::string_view contenu(reinterpret_cast<const char*>(octets->data()), octets->size());
  if (auto ecriture = ecrire_atomiquement(chemin, contenu, 0666); !ecriture) {
    return ReponseCommande::echec(ecriture.erreur);
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande lire_fichier(const std::string& chemin) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec(kCheminRefuse);
  // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO.
  Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fichier.fd() < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  struct stat etat {};
  std::size_t taille_annoncee = 0;
  // The size is used for regular files only; anything else starts at 0 and the read loop finds the
  // length or the error (a directory fails there with EISDIR).
  if (::fstat(fichier.fd(), &etat) == 0 && S_ISREG(etat.st_mode)) {
    if (static_cast<std::uintmax_t>(etat.st_size) > kTailleMaximaleLecture) {
      return ReponseCommande::echec(kFichierTropLourd);
    }
    taille_annoncee = static_cast<std::size_t>(etat.st_size);
  }
  // Never more than one byte past the limit is read: a file that grew meanwhile is still refused.
  std::string contenu;
  // The extra byte lets the loop meet the end of the file without growing the buffer: a 10-byte
  // file gets 11 bytes, one read returns 10 and the next returns 0.
  contenu.resize(taille_annoncee + 1);
  std::size_t lu = 0;
  while (true) {
    // A full buffer doubles, but stops at the limit plus one byte. When even that size is full,
    // the file is too large and the loop ends.
    if (lu == contenu.size()) {
      if (contenu.size() > kTailleMaximaleLecture) break;
      contenu.resize(std::min(contenu.size() * 2, kTailleMaximaleLecture + 1));
    }
    const auto n = ::read(fichier.fd(), contenu.data() + lu, contenu.size() - lu);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
    if (n == 0) break;
    lu += static_cast<std::size_t>(n);
  }
  if (lu > kTailleMaximaleLecture) return ReponseCommande::echec(kFichierTropLourd);
  contenu.resize(lu);
  return ReponseCommande::ok(encoder_base64(contenu));
}

ReponseCommande lire_morceau(const std::string& chemin, std::uint64_t debut, std::uint64_t taille) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec(kCheminRefuse);
  Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fichier.fd() < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  struct stat etat {};
  if (::fstat(fichier.fd(), &etat) != 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  if (S_ISDIR(etat.st_mode)) return ReponseCommande::echec(texte_erreur_systeme(EISDIR));
  if (!S_ISREG(etat.st_mode)) return ReponseCommande::echec(texte_erreur_systeme(ESPIPE));
  // A start that off_t cannot hold lies past the end of the file, so it gets the same empty answer
  // as one just past the end.
  if (debut > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return ReponseCommande::ok(std::string());
  std::string contenu(static_cast<std::size_t>(std::min(taille, kTailleMaximaleMorceau)), '\0');
  std::size_t lu = 0;
  // pread may return less than asked, so the loop goes on until the piece is full or the file
  // ends: from byte 10, after 4 bytes read, the next call starts at 14.
  while (lu < contenu.size()) {
    const auto n = ::pread(fichier.fd(), contenu.data() + lu, contenu.size() - lu, static_cast<off_t>(debut + lu));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
    if (n == 0) break;
    lu += static_cast<std::size_t>(n);
  }
  contenu.resize(lu);
  return ReponseCommande::ok(encoder_base64(contenu));
}

}  // namespace vestrio
