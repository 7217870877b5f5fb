/*
 * Tells whether a file falls under one of the configured folder patterns. Each pattern is turned
 * into a canonical folder on every call, then compared with the canonical file path component by
 * component, and the first match wins.
 */
#include "shell/portee_fichiers.hpp"

#include "lib/dossiers.hpp"

#include <optional>
#include <string_view>
#include <system_error>

namespace vestrio {
namespace {

std::optional<std::filesystem::path> dossier_du_motif(std::string_view motif) {
  constexpr std::string_view profondeur = "/**";
  if (!motif.ends_with(profondeur)) return std::nullopt;
  motif.remove_suffix(profondeur.size());
  std::optional<std::filesystem::path> base;
  std::string_view reste;
  for (auto [variable, dossier] : {std::pair{std::string_view("$DOCUMENT"), dossier_documents()},
                                   std::pair{std::string_view("$HOME"), dossier_profil()}}) {
    if (motif.starts_with(variable) && (motif.size() == variable.size() || motif[variable.size()] == '/')) {
      base = dossier;
      reste = motif.substr(variable.size());
      break;
    }
  }
  if (!base) return std::nullopt;
  std::filesystem::path dossier = *base;
  // The leading slash is dropped because appending an absolute path would replace the base folder.
  if (!reste.empty()) dossier /= std::filesystem::path(std::string(reste.substr(1)));
  std::error_code code;
  auto canonique = std::filesystem::canonical(dossier, code);
  if (code || !canonique.is_absolute()) return std::nullopt;
  return canonique;
}

// Comparing components keeps "/a/Documents2/x" out of "/a/Documents". The folder itself does not
// count as being under it.
bool sous(const std::filesystem::path& chemin, const std::filesystem::path& dossier) {
  auto [fin_dossier, fin_chemin] = std::mismatch(dossier.begin(), dossier.end(), chemin.begin(), chemin.end());
  return fin_dossier == dossier.end() && fin_chemin != chemin.end();
}

}  // namespace

bool dans_portee_fichiers(const std::filesystem::path& fichier, const std::vector<std::string>& motifs) {
  if (!fichier.is_absolute()) return false;
  std::error_code code;
  auto canonique = std::filesystem::canonical(fichier, code);
  if (code) return false;
  for (const auto& motif : motifs) {
    auto dossier = dossier_du_motif(motif);
    if (dossier && sous(canonique, *dossier)) return true;
  }
  return false;
}

}  // namespace vestrio
