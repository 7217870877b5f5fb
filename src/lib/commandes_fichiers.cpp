#include "lib/commandes_fichiers.hpp"

#include "lib/base64.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/erreur_systeme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

namespace vestrio {
namespace {

constexpr const char* CHEMIN_REFUSE = "Chemin non autorisé.";
constexpr const char* FICHIER_TROP_LOURD = "Fichier trop lourd (15 Mo maximum).";

// Closes a file descriptor when it goes out of scope.
struct Descripteur {
  int fd = -1;
  explicit Descripteur(int valeur) : fd(valeur) {}
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur() {
    if (fd >= 0) ::close(fd);
  }
};

std::string nom_temporaire() {
  static constexpr char HEX[] = "0123456789abcdef";
  std::random_device aleatoire;
  std::string nom = ".vestrio-";
  for (int i = 0; i < 16; ++i) nom += HEX[aleatoire() & 15];
  return nom + ".tmp";
}

bool tout_ecrire(int fd, const Octets& octets) {
  std::size_t ecrit = 0;
  while (ecrit < octets.size()) {
    const auto n = ::write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    ecrit += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> remplacer_fichier(const std::filesystem::path& chemin, const Octets& octets) {
  std::error_code ignore;
  // A link is followed: its target is what gets replaced.
  const auto cible = std::filesystem::weakly_canonical(std::filesystem::absolute(chemin, ignore), ignore);
  const auto& destination = cible.empty() ? chemin : cible;
  const auto dossier = destination.parent_path();

  std::filesystem::path temporaire;
  int fd = -1;
  for (int essai = 0; essai < 8 && fd < 0; ++essai) {
    temporaire = dossier / nom_temporaire();
    fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return texte_erreur_systeme(errno);
  Descripteur fichier(fd);

  int erreur = 0;
  struct stat ancien {};
  if (::stat(destination.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode)) {
    ::fchmod(fd, ancien.st_mode & 07777);
  }
  if (!tout_ecrire(fd, octets) || ::fsync(fd) != 0) erreur = errno;
  if (erreur == 0 && ::rename(temporaire.c_str(), destination.c_str()) != 0) erreur = errno;
  if (erreur != 0) {
    ::unlink(temporaire.c_str());
    return texte_erreur_systeme(erreur);
  }
  return std::nullopt;
}

ReponseCommande ecrire_fichier(const std::string& chemin, const std::string& base64) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec(CHEMIN_REFUSE);
  Octets octets;
  if (auto erreur = decoder_base64(base64, octets)) return ReponseCommande::echec(*erreur);
  if (auto erreur = remplacer_fichier(chemin, octets)) return ReponseCommande::echec(*erreur);
  return ReponseCommande::succes();
}

ReponseCommande lire_fichier(const std::string& chemin) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec(CHEMIN_REFUSE);
  Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fichier.fd < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  struct stat etat {};
  std::size_t taille_annoncee = 0;
  if (::fstat(fichier.fd, &etat) == 0 && S_ISREG(etat.st_mode)) {
    if (static_cast<std::uintmax_t>(etat.st_size) > TAILLE_MAXIMALE_LECTURE) {
      return ReponseCommande::echec(FICHIER_TROP_LOURD);
    }
    taille_annoncee = static_cast<std::size_t>(etat.st_size);
  }
  // Never more than one byte past the limit is read: a file that grew meanwhile is still refused.
  std::string contenu;
  contenu.resize(taille_annoncee + 1);
  std::size_t lu = 0;
  while (true) {
    if (lu == contenu.size()) {
      if (contenu.size() > TAILLE_MAXIMALE_LECTURE) break;
      contenu.resize(std::min(contenu.size() * 2, TAILLE_MAXIMALE_LECTURE + 1));
    }
    const auto n = ::read(fichier.fd, contenu.data() + lu, contenu.size() - lu);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
    if (n == 0) break;
    lu += static_cast<std::size_t>(n);
  }
  if (lu > TAILLE_MAXIMALE_LECTURE) return ReponseCommande::echec(FICHIER_TROP_LOURD);
  contenu.resize(lu);
  return ReponseCommande::succes(encoder_base64(contenu));
}

}  // namespace vestrio
