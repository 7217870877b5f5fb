/*
 * Prepares and lists brands, each a folder with its `marque.json` and its skills. Both commands
 * first copy the brands found in the resources into the program's own folder; that copy leaves
 * existing files alone, so changes made there survive each call. `preparer_marque` relies on this
 * order: files brought by the copy are in place before the template skill and the default
 * `marque.json` are considered, and these two are added only where nothing stands yet.
 */
#include "creation/marques.hpp"

#include "creation/ressources.hpp"
#include "lib/commande_dossier.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModele = "post-reseaux";

std::optional<std::string> lire_texte_utf8(const fs::path& chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) return std::nullopt;
  std::string texte((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  if (fichier.bad() || !est_utf8_valide(texte)) return std::nullopt;
  return texte;
}

// The search resumes after the inserted value, so a value that contains the pattern is not
// expanded again and cannot make the loop endless.
void remplacer_tout(std::string& texte, std::string_view motif, std::string_view valeur) {
  for (auto position = texte.find(motif); position != std::string::npos;
       position = texte.find(motif, position + valeur.size())) {
    texte.replace(position, motif.size(), valeur);
  }
}

bool dossier_vide_ou_illisible(const fs::path& dossier) {
  std::error_code erreur;
  fs::directory_iterator entrees(dossier, erreur);
  return erreur || entrees == fs::directory_iterator();
}

Resultat<void> poser_modele(const fs::path& skills, const std::string& nom, const std::string& description) {
  auto ressources = dossier_ressources();
  if (!ressources) return Resultat<void>::echec(ressources.erreur);
  const fs::path modele = *ressources / "modele" / kModele;
  std::error_code erreur;
  // A missing template is no error: the brand then starts without a skill.
  if (!fs::exists(fs::symlink_status(modele, erreur))) return Resultat<void>::ok();
  const fs::path copie = skills / kModele;
  if (auto copiee = copier_dossier(modele, copie); !copiee) return copiee;
  // The marks are filled in the copy, never in the resources. A copy that cannot be read or
  // rewritten keeps its marks, and the brand is prepared all the same.
  if (auto texte = lire_texte_utf8(copie / "SKILL.md")) {
    remplacer_tout(*texte, "{{NOM}}", nom);
    remplacer_tout(*texte, "{{DESCRIPTION}}", description);
    static_cast<void>(ecrire_atomiquement(copie / "SKILL.md", *texte, 0644));
  }
  return Resultat<void>::ok();
}

std::optional<Json> lire_marque(const fs::path& fichier) {
  const auto texte = lire_texte_utf8(fichier);
  if (!texte) return std::nullopt;
  const Json valeur = Json::parse(*texte, nullptr, false);
  if (!valeur.is_object()) return std::nullopt;
  Json marque = Json::object();
  // All four must be present as strings, which lets `marques` sort by `nom` without checking;
  // other keys in the file are dropped.
  for (const char* cle : {"id", "nom", "description", "couleur"}) {
    const auto trouve = valeur.find(cle);
    if (trouve == valeur.end() || !trouve->is_string()) return std::nullopt;
    marque[cle] = *trouve;
  }
  return marque;
}

}  // namespace

Resultat<fs::path> dossier_skills(std::string_view marque) {
  auto dossier = dossier_marque(marque);
  if (!dossier) return dossier;
  return Resultat<fs::path>::ok(*dossier / ".claude" / "skills");
}

// Merges rather than replaces: files already present are kept and sub-folders are gone through one
// by one. An error stops it where it stands, with what was copied left in place, so a new call can
// fill in the rest.
Resultat<void> copier_dossier(const fs::path& source, const fs::path& destination) {
  using R = Resultat<void>;
  if (auto creation = creer_dossiers(destination); !creation) return creation;
  std::error_code erreur;
  fs::directory_iterator entrees(source, erreur);
  if (erreur) return R::echec(texte_erreur_systeme(erreur));
  for (; entrees != fs::directory_iterator(); entrees.increment(erreur)) {
    if (erreur) return R::echec(texte_erreur_systeme(erreur));
    const fs::path cible = destination / entrees->path().filename();
    // A link to a folder must not be entered: it is copied below as a link.
    if (entrees->is_directory(erreur) && !entrees->is_symlink(erreur)) {
      if (auto copie = copier_dossier(entrees->path(), cible); !copie) return copie;
      continue;
    }
    if (fs::exists(fs::symlink_status(cible, erreur))) continue;
    fs::copy(entrees->path(), cible, fs::copy_options::copy_symlinks, erreur);
    if (erreur) return R::echec(texte_erreur_systeme(erreur));
  }
  // A failed `increment` turns the iterator into the end one, so its error is seen only after the
  // loop.
  if (erreur) return R::echec(texte_erreur_systeme(erreur));
  return R::ok();
}

Resultat<void> copier_marques_ressources(const fs::path& ressources) {
  std::error_code erreur;
  const fs::path source = ressources / "marques";
  if (!fs::exists(fs::symlink_status(source, erreur))) return Resultat<void>::ok();
  return copier_dossier(source, dossier_propre() / "marques");
}

// Built by hand to fix the key order and the two-space indent; `json_compact` turns each value
// into JSON, quotes and escapes included.
std::string texte_marque(std::string_view id, std::string_view nom, std::string_view description) {
  const auto ligne = [](const char* cle, std::string_view valeur) {
    return std::string("  \"") + cle + "\": " + json_compact(Json(std::string(valeur)));
  };
  return "{\n" + ligne("id", id) + ",\n" + ligne("nom", nom) + ",\n" + ligne("description", description) + ",\n" +
         ligne("couleur", "") + "\n}";
}

ReponseCommande preparer_marque(const std::string& marque, const std::string& nom, const std::string& description) {
  auto ressources = dossier_ressources();
  if (!ressources) return ReponseCommande::echec(ressources.erreur);
  if (auto copie = copier_marques_ressources(*ressources); !copie) return ReponseCommande::echec(copie.erreur);
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  const fs::path skills = *dossier / ".claude" / "skills";
  for (const fs::path& sous_dossier : {*dossier / "posts", *dossier / "uploads", *dossier / "sorties", skills}) {
    if (auto creation = creer_dossiers(sous_dossier); !creation) return ReponseCommande::echec(creation.erreur);
  }
  // Only a skills folder with nothing in it receives the template, so a deleted template does not
  // return while another skill remains.
  if (dossier_vide_ou_illisible(skills)) {
    if (auto modele = poser_modele(skills, nom, description); !modele) return ReponseCommande::echec(modele.erreur);
  }
  std::error_code erreur;
  // Written once: a later call with another name or description leaves the file as it is. A failed
  // write does not fail the command.
  if (!fs::exists(fs::symlink_status(*dossier / "marque.json", erreur))) {
    static_cast<void>(ecrire_atomiquement(*dossier / "marque.json", texte_marque(marque, nom, description), 0644));
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande marques() {
  auto ressources = dossier_ressources();
  if (!ressources) return ReponseCommande::echec(ressources.erreur);
  if (auto copie = copier_marques_ressources(*ressources); !copie) return ReponseCommande::echec(copie.erreur);
  std::vector<Json> trouvees;
  std::error_code erreur;
  for (fs::directory_iterator entrees(dossier_propre() / "marques", erreur);
       !erreur && entrees != fs::directory_iterator(); entrees.increment(erreur)) {
    if (auto marque = lire_marque(entrees->path() / "marque.json")) trouvees.push_back(std::move(*marque));
  }
  // Names compare byte by byte, so capitals come before small letters and accented ones after z;
  // equal names keep the order in which the folders were read.
  std::stable_sort(trouvees.begin(), trouvees.end(), [](const Json& a, const Json& b) {
    return a["nom"].get_ref<const std::string&>() < b["nom"].get_ref<const std::string&>();
  });
  return ReponseCommande::ok(Json(trouvees));
}

}  // namespace vestrio
