/*
 * Builds the error answer a module gives for an unknown command.
 */
#include "shell/module_shell.hpp"

namespace vestrio {

ReponseCommande commande_inconnue(const AppelModule& appel) {
  return ReponseCommande::echec("Command plugin:" + appel.module + "|" + appel.commande + " not found");
}

}  // namespace vestrio
