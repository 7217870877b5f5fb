/*
 * Scans the device folder for a render node by name; a missing or unreadable folder ends the loop
 * and counts as none.
 */
#include "shell/rendu_materiel.hpp"

#include <string>
#include <system_error>

namespace vestrio {

bool a_un_rendu_materiel(const std::filesystem::path& dossier_dri) {
  std::error_code erreur;
  for (std::filesystem::directory_iterator it(dossier_dri, erreur), fin; !erreur && it != fin; it.increment(erreur)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace vestrio
