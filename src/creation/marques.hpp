#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vestrio {

// The brand's skills folder: its brand folder joined with `.claude/skills`, or "Marque invalide".
Resultat<std::filesystem::path> dossier_skills(std::string_view marque);

// Copies a folder into another, recursively, never replacing anything that exists; links count as
// files. The failure is the system's text of the first error.
Resultat<void> copier_dossier(const std::filesystem::path& source, const std::filesystem::path& destination);

// Puts back into the brands folder whatever of the resources' `marques` is missing there.
Resultat<void> copier_marques_ressources(const std::filesystem::path& ressources);

// The record file `marque.json` as the program writes it: six lines, no final line break.
std::string texte_marque(std::string_view id, std::string_view nom, std::string_view description);

// Commands `preparer_marque` and `marques`.
ReponseCommande preparer_marque(const std::string& marque, const std::string& nom, const std::string& description);
ReponseCommande marques();

}  // namespace vestrio
