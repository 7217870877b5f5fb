#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One archive of a firm's backups folder.
struct SauvegardeLocale {
  std::string nom;
  std::string chemin;
  std::uint64_t taille = 0;
  std::uint64_t date = 0;  // last write, whole seconds since 1970 (UTC)
};

// True for a name ending in ".zip", in any case.
bool finit_par_zip(std::string_view nom);

// The firm's backups folder: the own folder, then `Sauvegardes`, then the slug reduced to its ASCII
// letters, digits, "-" and "_". "Entreprise invalide" when nothing of the slug is left. Creates nothing.
Resultat<std::filesystem::path> dossier_sauvegardes(std::string_view slug);

// The archives (names ending in ".zip", any case) of the folder, newest first; a folder that cannot
// be listed gives an empty list.
Resultat<std::vector<SauvegardeLocale>> lister_sauvegardes(std::string_view slug);

// Commands `sauvegarde_dossier`, `sauvegardes_locales` and `sauvegarde_ranger`.
ReponseCommande sauvegarde_dossier(const std::string& slug);
ReponseCommande sauvegardes_locales(const std::string& slug);
ReponseCommande sauvegarde_ranger(const std::string& slug, const std::string& prefixe, std::uint64_t garder);

}  // namespace vestrio
