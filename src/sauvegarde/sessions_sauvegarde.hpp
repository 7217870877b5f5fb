#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"

#include <optional>
#include <string>

namespace vestrio {

// The backup sessions: one zip archive each, written to "<final>.partiel" and renamed to its final
// name only once complete. Sessions live in one process-wide map behind one lock.
ReponseCommande sauvegarde_ouvrir(const std::string& slug, const std::string& nom,
                                  const std::optional<std::string>& chemin);
ReponseCommande sauvegarde_texte(const std::string& id, const std::string& nom, const std::string& contenu);
ReponseCommande sauvegarde_ajouter(const Octets& corps, const std::string& id, const std::string& nom,
                                   const std::optional<std::string>& compresser);
ReponseCommande sauvegarde_fermer(const std::string& id);
ReponseCommande sauvegarde_annuler(const std::string& id);

}  // namespace vestrio
