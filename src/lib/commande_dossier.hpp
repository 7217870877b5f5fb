#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vestrio {

// A brand's folder: the own folder, then `marques`, then the name. A name that is empty or holds
// a backslash, a slash, a full stop or a NUL is refused with "Marque invalide". Creates nothing.
Resultat<std::filesystem::path> dossier_marque(std::string_view marque);

// Command `dossier`: creates the own folder (no brand, or null) or the brand's folder with every
// missing parent and answers its path; "Marque invalide", or the system error text when the
// folder cannot be made.
ReponseCommande dossier(const std::optional<std::string>& marque);

}  // namespace vestrio
