/*
 * Finds the resource folder through the /proc/self/exe link, so the result follows the program's
 * place and not the current folder.
 */
#include "creation/ressources.hpp"

#include "lib/erreur_systeme.hpp"

namespace vestrio {

Resultat<std::filesystem::path> dossier_ressources() {
  std::error_code erreur;
  const auto programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
  if (erreur) return Resultat<std::filesystem::path>::echec(texte_erreur_systeme(erreur));
  return Resultat<std::filesystem::path>::ok(programme.parent_path() / "ressources");
}

}  // namespace vestrio
