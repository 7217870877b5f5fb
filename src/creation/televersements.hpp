#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"

#include <string>
#include <vector>

namespace vestrio {

// Commands `ajouter_images` (copies picked files into the brand's uploads, numbering a taken name)
// and `ecrire_upload` (writes received bytes there under a cleaned name, replacing a file).
ReponseCommande ajouter_images(const std::string& marque, const std::vector<std::string>& chemins);
ReponseCommande ecrire_upload(const Octets& octets, const std::string& marque, const std::string& nom);

// The name an upload is written under: ASCII letters, digits, `-`, `.` and `_` kept, in order.
std::string nom_upload_nettoye(std::string_view nom);

}  // namespace vestrio
