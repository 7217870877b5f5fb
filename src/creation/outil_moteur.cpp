/*
 * Builds the commands that children are started from and finds the programs to run. Both jobs rest
 * on the search path of chemin_enrichi: commande_outil gives it to the child as PATH and
 * trouver_executable walks it, so a tool found here is also within the child's reach. a_retirer
 * decides which inherited variables are dropped, for the list of names and for the child's
 * environment alike.
 */
#include "creation/outil_moteur.hpp"

#include "creation/processus.hpp"
#include "lib/dossiers.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace vestrio {
namespace {

namespace fs = std::filesystem;

// The prefixes end where they are written: CLAUDE_CODE_X is dropped, but CLAUDE_CODE without the
// last underscore is kept.
bool a_retirer(std::string_view nom) {
  constexpr std::array<std::string_view, 4> kNomsExacts = {"CLAUDECODE", "CLAUDE_PID", "CLAUDE_EFFORT",
                                                           "ANTHROPIC_BASE_URL"};
  return std::find(kNomsExacts.begin(), kNomsExacts.end(), nom) != kNomsExacts.end() ||
         nom.starts_with("CLAUDE_CODE_") || nom.starts_with("CLAUDE_AGENT_SDK");
}

fs::path bin_du_profil() {
  const auto profil = dossier_profil();
  return (profil ? *profil : fs::path()) / ".local" / "bin";
}

// Folders usually carry the execute bit too, hence the test for a regular file. With an error code
// given, a missing path answers false instead of throwing.
bool executable(const fs::path& chemin) {
  std::error_code erreur;
  return fs::is_regular_file(chemin, erreur) && ::access(chemin.c_str(), X_OK) == 0;
}

}  // namespace

void CommandeEnfant::definir(const std::string& nom, const std::string& valeur) {
  for (auto& [cle, ancienne] : environnement) {
    if (cle == nom) {
      ancienne = valeur;
      return;
    }
  }
  environnement.emplace_back(nom, valeur);
}

std::string chemin_enrichi() {
  std::string chemin = bin_du_profil().string();
  if (const char* path = std::getenv("PATH")) chemin += ":" + std::string(path);
  return chemin;
}

std::vector<std::string> variables_a_retirer() {
  std::vector<std::string> noms;
  for (char** entree = environ; entree && *entree; ++entree) {
    const std::string_view texte(*entree);
    const std::string_view nom = texte.substr(0, texte.find('='));
    if (a_retirer(nom)) noms.emplace_back(nom);
  }
  return noms;
}

CommandeEnfant commande_outil(const fs::path& programme) {
  CommandeEnfant commande;
  commande.programme = programme;
  for (char** entree = environ; entree && *entree; ++entree) {
    const std::string_view texte(*entree);
    const auto egal = texte.find('=');
    if (egal == std::string_view::npos) continue;
    const std::string nom(texte.substr(0, egal));
    // PATH is skipped here because it is added once after the loop; otherwise the child would
    // receive two.
    if (a_retirer(nom) || nom == "PATH") continue;
    commande.environnement.emplace_back(nom, std::string(texte.substr(egal + 1)));
  }
  commande.environnement.emplace_back("PATH", chemin_enrichi());
  return commande;
}

std::optional<fs::path> trouver_executable(const std::string& nom) {
  const std::string chemin = chemin_enrichi();
  std::size_t debut = 0;
  while (debut <= chemin.size()) {
    // With no colon left, find gives npos and min brings it back to the size. For "/a:/b" fin is
    // 2, then 5, and debut becomes 6, which ends the loop.
    const auto fin = std::min(chemin.find(':', debut), chemin.size());
    const std::string dossier = chemin.substr(debut, fin - debut);
    debut = fin + 1;
    // An empty entry would mean the current folder: never looked in.
    if (dossier.empty()) continue;
    const fs::path candidat = fs::path(dossier) / nom;
    if (executable(candidat)) return candidat;
  }
  return std::nullopt;
}

std::optional<fs::path> trouver_claude() {
  const fs::path du_profil = bin_du_profil() / "claude";
  std::error_code erreur;
  // The link itself is looked at, not its target, so even a dangling link counts as present.
  if (fs::exists(fs::symlink_status(du_profil, erreur))) return du_profil;
  return trouver_executable("claude");
}

std::optional<fs::path> trouver_python() {
  for (const char* nom : {"python3", "python"}) {
    const auto trouve = trouver_executable(nom);
    if (!trouve) continue;
    auto commande = commande_outil(*trouve);
    commande.arguments = {"--version"};
    const auto execution = executer_enfant(commande);
    // A file that does not start, or ends with another code, is passed over for the next name.
    if (execution && execution->code == 0) return trouve;
  }
  return std::nullopt;
}

}  // namespace vestrio
