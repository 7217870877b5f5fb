/*
 * Works out the user's folders from environment variables and user-dirs.dirs, falling back step by
 * step when a source gives nothing usable. The profile helps to find the configuration folder,
 * which holds user-dirs.dirs, which in turn may name the documents folder that contains the own
 * folder. Results are not cached, so a change in the environment or in that file shows at the next
 * call.
 */
#include "lib/dossiers.hpp"

#include "lib/utf8.hpp"

#include <cstdlib>
#include <fstream>

namespace vestrio {
namespace {

std::optional<std::filesystem::path> variable_chemin(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (valeur == nullptr || *valeur == '\0' || !est_utf8_valide(valeur)) return std::nullopt;
  return std::filesystem::path(valeur);
}

std::optional<std::filesystem::path> dossier_configuration_utilisateur() {
  // A relative XDG_CONFIG_HOME is passed over in favour of the profile's .config.
  if (auto configuration = variable_chemin("XDG_CONFIG_HOME"); configuration && configuration->is_absolute()) {
    return configuration;
  }
  if (auto profil = dossier_profil()) return *profil / ".config";
  return std::nullopt;
}

// Reads XDG_DOCUMENTS_DIR="…" from user-dirs.dirs: either "$HOME/…" or an absolute path.
std::optional<std::filesystem::path> documents_declares(const std::filesystem::path& profil) {
  const auto configuration = dossier_configuration_utilisateur();
  if (!configuration) return std::nullopt;
  std::ifstream fichier(*configuration / "user-dirs.dirs");
  std::string ligne;
  const std::string cle = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(fichier, ligne)) {
    // The size test keeps the key's own quote from also serving as the closing one. With a
    // 19-character key and a 30-character line, the value is the 10 characters between the quotes.
    if (ligne.rfind(cle, 0) != 0 || ligne.size() < cle.size() + 1 || ligne.back() != '"') continue;
    std::string valeur = ligne.substr(cle.size(), ligne.size() - cle.size() - 1);
    // The slash is dropped along with `$HOME`, because joining a path that starts with a slash
    // would replace the profile instead of extending it.
    if (valeur.rfind("$HOME/", 0) == 0) return profil / valeur.substr(6);
    if (valeur == "$HOME") return profil;
    if (!valeur.empty() && valeur.front() == '/') return std::filesystem::path(valeur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> dossier_profil() {
  auto profil = variable_chemin("HOME");
  if (!profil || !profil->is_absolute()) return std::nullopt;
  return profil;
}

std::optional<std::filesystem::path> dossier_documents() {
  const auto profil = dossier_profil();
  if (!profil) return std::nullopt;
  auto documents = documents_declares(*profil).value_or(*profil / "Documents");
  // The declared path comes from a file whose bytes were not checked yet. A refusal here makes
  // `dossier_propre` fall back on the profile.
  if (!est_utf8_valide(documents.native())) return std::nullopt;
  return documents;
}

std::filesystem::path dossier_propre() {
  if (auto documents = dossier_documents()) return *documents / "Brenmoor";
  if (auto profil = dossier_profil()) return *profil / "Brenmoor";
  return "Brenmoor";
}

std::optional<std::filesystem::path> dossier_donnees_application() {
  auto configuration = dossier_configuration_utilisateur();
  if (!configuration) return std::nullopt;
  return *configuration / "fr.brenmoor.app";
}

std::string chemin_texte(const std::filesystem::path& chemin) { return utf8_avec_remplacement(chemin.native()); }

}  // namespace vestrio
