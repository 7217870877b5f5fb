#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <string>

namespace vestrio {

// `StatutMoteur` read from the tool's `auth status` output (installe is true: the tool was found).
Json statut_depuis_sortie(const std::string& sortie);

// Where the engine's installer comes from, and the SHA-256 it must have (lower-case hex); the
// authorities file is for tests only (empty: the system's store).
struct ReglagesInstallateur {
  std::string adresse;
  std::string empreinte;
  std::string fichier_ac;
};

// The installer's settings this program was built with.
ReglagesInstallateur reglages_installateur();

// Downloads the installer over verified TLS, checks its digest and runs it with bash only on a match.
ReponseCommande installer_moteur(const ReglagesInstallateur& reglages);

// Commands `claude_statut`, `claude_deconnexion` and `claude_installer`.
ReponseCommande claude_statut();
ReponseCommande claude_deconnexion();
ReponseCommande claude_installer();

}  // namespace vestrio
