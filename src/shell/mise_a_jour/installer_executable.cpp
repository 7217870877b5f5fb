#include "shell/mise_a_jour/installer_executable.hpp"

#include "lib/erreur_systeme.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrio {
namespace {

std::string echec(const std::string& action) {
  return "L'installation de la mise à jour a échoué (" + action + ") : " + texte_erreur_systeme(errno);
}

bool tout_ecrire(int descripteur, const Octets& contenu) {
  std::size_t ecrit = 0;
  while (ecrit < contenu.size()) {
    const auto n = ::write(descripteur, contenu.data() + ecrit, contenu.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    ecrit += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path executable_courant() {
  std::error_code erreur;
  auto chemin = std::filesystem::read_symlink("/proc/self/exe", erreur).string();
  // Once replaced, the running file reads as "<path> (deleted)"; the path is still the one to replace.
  constexpr std::string_view supprime = " (deleted)";
  if (chemin.ends_with(supprime)) chemin.resize(chemin.size() - supprime.size());
  return chemin;
}

std::optional<std::string> remplacer_executable(const Octets& contenu, const std::filesystem::path& cible) {
  if (contenu.empty()) return "Le paquet de mise à jour est vide.";
  if (cible.empty() || !cible.has_parent_path()) return "L'emplacement du programme est introuvable.";
  struct stat ancien {};
  const mode_t mode = ::stat(cible.c_str(), &ancien) == 0 ? (ancien.st_mode & 07777) : 0755;

  std::string modele = (cible.parent_path() / ("." + cible.filename().string() + ".mise-a-jour-XXXXXX")).string();
  const int descripteur = ::mkostemp(modele.data(), O_CLOEXEC);
  if (descripteur < 0) return echec("fichier temporaire");
  const auto abandonner = [&](const std::string& action) {
    auto texte = echec(action);
    ::close(descripteur);
    ::unlink(modele.c_str());
    return texte;
  };
  if (!tout_ecrire(descripteur, contenu)) return abandonner("écriture");
  if (::fchmod(descripteur, mode) != 0) return abandonner("droits");
  if (::fsync(descripteur) != 0) return abandonner("synchronisation");
  if (::close(descripteur) != 0) {
    auto texte = echec("fermeture");
    ::unlink(modele.c_str());
    return texte;
  }
  if (::rename(modele.c_str(), cible.c_str()) != 0) {
    auto texte = echec("remplacement");
    ::unlink(modele.c_str());
    return texte;
  }
  if (const int dossier = ::open(cible.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dossier >= 0) {
    ::fsync(dossier);
    ::close(dossier);
  }
  return std::nullopt;
}

}  // namespace vestrio
