#include "lib/journal_erreur.hpp"

#include "lib/descripteur.hpp"
#include "lib/dossiers.hpp"
#include "lib/maintenant.hpp"
#include "lib/utf8.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vestrio {

ReponseCommande journal_erreur(const std::string& texte) {
  const auto dossier = dossier_propre();
  std::error_code ignore;
  std::filesystem::create_directories(dossier, ignore);
  const Descripteur fichier(::open((dossier / "erreurs.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fichier) return ReponseCommande::ok(nullptr);
  // The text comes from the page as valid UTF-8; anything else is cut as if each stray byte were one character.
  std::string enregistrement = "[" + std::to_string(secondes_unix()) + "] ";
  enregistrement.append(premiers_caracteres(texte, kCaracteresJournal));
  enregistrement += '\n';
  // Appended at the end of the file; an interrupted write is resumed, a failed one is dropped.
  std::size_t ecrit = 0;
  while (ecrit < enregistrement.size()) {
    const auto n = ::write(fichier.fd(), enregistrement.data() + ecrit, enregistrement.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ecrit += static_cast<std::size_t>(n);
  }
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
