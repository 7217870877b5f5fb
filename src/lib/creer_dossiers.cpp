/*
 * Creates a path one component at a time, calling mkdir first and looking at what stands there
 * only when it fails, so a folder made meanwhile by another process is accepted.
 */
#include "lib/creer_dossiers.hpp"

#include "lib/erreur_systeme.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace vestrio {

Resultat<void> creer_dossiers(const std::filesystem::path& dossier) {
  std::filesystem::path chemin;
  for (const auto& partie : dossier) {
    chemin /= partie;
    if (partie.empty() || partie == chemin.root_path() || partie == "." || partie == "..") continue;
    if (::mkdir(chemin.c_str(), 0777) == 0) continue;
    // Saved because stat may overwrite errno.
    const int numero = errno;
    struct stat etat {};
    if (numero == EEXIST && ::stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode)) continue;
    return Resultat<void>::echec(texte_erreur_systeme(numero));
  }
  return Resultat<void>::ok();
}

}  // namespace vestrio
