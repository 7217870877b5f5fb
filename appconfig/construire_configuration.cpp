#include "appconfig/configuration.hpp"

#ifndef VESTRIO_ADRESSE_SERVICE
#error "VESTRIO_ADRESSE_SERVICE is set by the build"
#endif
#ifndef VESTRIO_CLE_MISE_A_JOUR
#error "VESTRIO_CLE_MISE_A_JOUR is set by the build"
#endif

namespace vestrio {

Configuration construire_configuration() {
  Configuration configuration;
  configuration.identite = {"Vestrio", "0.31.0", "fr.brenmoor.app"};
  configuration.fenetres.push_back(ReglagesFenetre{
      .label = "main",
      .page = "index.html",
      .titre = "Vestrio",
      .largeur = 1320,
      .hauteur = 860,
      .largeur_min = 1040,
      .hauteur_min = 680,
      .fond = {8, 9, 11, 255},
  });
  configuration.securite.portee_fichiers = {"$DOCUMENT/Brenmoor/**", "$HOME/Documents/Brenmoor/**"};
  configuration.mise_a_jour = {
      .endpoints = {std::string(VESTRIO_ADRESSE_SERVICE) + "/storage/v1/object/public/mises-a-jour/latest.json"},
      .pubkey = VESTRIO_CLE_MISE_A_JOUR,
      .install_mode = "passive",
  };
  return configuration;
}

}  // namespace vestrio
