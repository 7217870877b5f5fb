#include "shell/service_provisoire.hpp"

namespace vestrio {

GestionnaireCommandes commandes_provisoires() {
  return [](RequeteCommande, Etat&) { return false; };
}

ServicesShell services_provisoires() {
  ServicesShell services;
  // No built-in call is allowed until the permission sets are in place.
  services.refus_appel = [](const std::string& nom, const Json&, const std::string&, bool) {
    return std::optional<std::string>("Command " + nom + " not allowed by ACL");
  };
  services.servir = [](const std::string&) {
    return FichierServi{"<!doctype html><html lang=\"fr\"><head><meta charset=\"UTF-8\"><title>Vestrio</title></head>"
                        "<body><div id=\"root\"></div></body></html>",
                        "text/html", {}};
  };
  return services;
}

ModuleShell module_updater_provisoire(std::shared_ptr<Configuration>) {
  return ModuleShell{"updater",
                     [](AppelModule appel, GtkWindow*) {
                       appel.repondeur.repondre(ReponseCommande::echec("La mise à jour n'est pas disponible."));
                     },
                     {}};
}

}  // namespace vestrio
