/*
 * Gives the installer settings from macros fixed when the program is compiled.
 */
#include "creation/statut_moteur.hpp"

namespace vestrio {

ReglagesInstallateur reglages_installateur() {
  return {VESTRIO_ADRESSE_INSTALLATEUR_MOTEUR, VESTRIO_EMPREINTE_INSTALLATEUR_MOTEUR, ""};
}

}  // namespace vestrio
