#include "lib/commande_dossier.hpp"

#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"

namespace vestrio {

std::variant<std::filesystem::path, std::string> dossier_marque(std::string_view marque) {
  if (marque.empty() || marque.find_first_of(std::string_view("\\/.\0", 4)) != std::string_view::npos) {
    return std::string("Marque invalide");
  }
  return dossier_propre() / "marques" / std::string(marque);
}

ReponseCommande dossier(const std::optional<std::string>& marque) {
  std::filesystem::path cible = dossier_propre();
  if (marque) {
    auto trouve = dossier_marque(*marque);
    if (auto* refus = std::get_if<std::string>(&trouve)) return ReponseCommande::echec(*refus);
    cible = std::get<std::filesystem::path>(trouve);
  }
  if (auto creation = creer_dossiers(cible); !creation) return ReponseCommande::echec(creation.erreur);
  return ReponseCommande::succes(chemin_texte(cible));
}

}  // namespace vestrio
