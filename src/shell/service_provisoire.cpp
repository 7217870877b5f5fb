/*
 * Supplies an "updater" module that answers each call at once with a failure, ignoring the
 * command, its arguments and the configuration.
 */
#include "shell/service_provisoire.hpp"

namespace vestrio {

ModuleShell module_updater_provisoire(std::shared_ptr<Configuration>) {
  return ModuleShell{"updater",
                     [](AppelModule appel, GtkWindow*) {
                       appel.repondeur.repondre(ReponseCommande::echec("La mise à jour n'est pas disponible."));
                     },
                     {}};
}

}  // namespace vestrio
