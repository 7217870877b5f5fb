#include "shell/mise_a_jour/installer_executable.hpp"

#include "lib/ecrire_atomiquement.hpp"

namespace vestrio {

std::filesystem::path executable_courant() {
  std::error_code erreur;
  auto chemin = std::filesystem::read_symlink("/proc/self/exe", erreur).string();
  // Once replaced, the running file reads as "<path> (deleted)"; the path is still the one to replace.
  constexpr std::string_view kSupprime = " (deleted)";
  if (chemin.ends_with(kSupprime)) chemin.resize(chemin.size() - kSupprime.size());
  return chemin;
}

Resultat<void> remplacer_executable(const Octets& contenu, const std::filesystem::path& cible) {
  using R = Resultat<void>;
  if (contenu.empty()) return R::echec("Le paquet de mise à jour est vide.");
  if (cible.empty() || !cible.has_parent_path()) return R::echec("L'emplacement du programme est introuvable.");
  // The running program keeps its own permission bits; a missing one gets 0755 less the umask.
  const std::string_view octets(reinterpret_cast<const char*>(contenu.data()), contenu.size());
  if (auto ecriture = ecrire_atomiquement(cible, octets, 0755); !ecriture) {
    return R::echec("L'installation de la mise à jour a échoué : " + ecriture.erreur);
  }
  return R::ok();
}

}  // namespace vestrio
