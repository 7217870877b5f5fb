/*
 * Gathers the constant settings into one Configuration: literals for identity and window, macros
 * that the build must define for the updater, and the policy, path patterns and command list taken
 * from the tables that enforce them, so no value is written twice.
 */
#include "appconfig/configuration.hpp"

#include "appconfig/fichiers_embarques.hpp"

#ifndef VESTRIO_ADRESSE_SERVICE
#error "VESTRIO_ADRESSE_SERVICE is set by the build"
#endif
#ifndef VESTRIO_CLE_MISE_A_JOUR
#error "VESTRIO_CLE_MISE_A_JOUR is set by the build"
#endif
#ifndef VESTRIO_AC_MISE_A_JOUR
#error "VESTRIO_AC_MISE_A_JOUR is set by the build"
#endif

namespace vestrio {

Configuration construire_configuration() {
  Configuration configuration;
  configuration.identite = {"Vestrio", "0.31.0", "fr.brenmoor.app", "brenmoor"};
  // The label is the same text that permissions.cpp stores as the window of each allowed command;
  // change both together.
  configuration.fenetres.push_back(ReglagesFenetre{
      .label = "main",
      .page = "index.html",
      .titre = "Vestrio",
      .largeur = 1320,
      .hauteur = 860,
      .largeur_min = 1040,
      .hauteur_min = 680,
      .fond = {8, 9, 11, 255},
      .taille_max = std::nullopt,
      .centree = false,
      .depot_fichiers = true,
      .zoom_clavier = false,
  });
  configuration.securite.politique_contenu = std::string(politique_contenu_interface());
  const auto motifs = chemins_autorises();
  configuration.securite.portee_fichiers.assign(motifs.begin(), motifs.end());
  configuration.mise_a_jour = {
      .endpoints = {std::string(VESTRIO_ADRESSE_SERVICE) + "/storage/v1/object/public/mises-a-jour/latest.json"},
      .pubkey = VESTRIO_CLE_MISE_A_JOUR,
      .install_mode = "passive",
      .fichier_ac = VESTRIO_AC_MISE_A_JOUR,
  };
  // A view of the static table, so copying the Configuration stays cheap and the span stays valid.
  configuration.commandes_autorisees = commandes_autorisees();
  return configuration;
}

}  // namespace vestrio
