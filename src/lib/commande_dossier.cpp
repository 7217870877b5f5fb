/*
 * Turns an optional brand name into a folder path, creates that folder with its parents and
 * answers the path as text. The name is checked before it is joined to the path, so a refused
 * brand creates nothing on disk.
 */
#include "lib/commande_dossier.hpp"

#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"

namespace vestrio {

Resultat<std::filesystem::path> dossier_marque(std::string_view marque) {
  using R = Resultat<std::filesystem::path>;
  // The explicit length 4 keeps the NUL in the set of refused characters. Refusing the full stop
  // also rules out `..`.
  if (marque.empty() || marque.find_first_of(std::string_view("\\/.\0", 4)) != std::string_view::npos) {
    return R::echec("Marque invalide");
  }
  return R::ok(dossier_propre() / "marques" / std::string(marque));
}

ReponseCommande dossier(const std::optional<std::string>& marque) {
  std::filesystem::path cible = dossier_propre();
  if (marque) {
    auto trouve = dossier_marque(*marque);
    if (!trouve) return ReponseCommande::echec(trouve.erreur);
    cible = *trouve;
  }
  if (auto creation = creer_dossiers(cible); !creation) return ReponseCommande::echec(creation.erreur);
  return ReponseCommande::ok(chemin_texte(cible));
}

}  // namespace vestrio
