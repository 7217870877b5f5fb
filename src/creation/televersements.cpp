/*
 * Puts files into the `uploads` folder of a brand, in two ways. One copies files given by path and
 * keeps what is already there by numbering a name in use; the other writes received bytes under a
 * filtered name and replaces a file of that name. Both resolve the brand's folder and create
 * `uploads` before writing, and answer with the resulting path or paths.
 */
#include "creation/televersements.hpp"

#include "lib/chemins_accordes.hpp"
#include "lib/commande_dossier.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <set>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

bool caractere_garde(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// symlink_status does not follow links, so a link whose target is gone still counts as a name in
// use.
bool pris(const fs::path& chemin, const std::set<fs::path>& choisis) {
  std::error_code erreur;
  return choisis.contains(chemin) || fs::exists(fs::symlink_status(chemin, erreur));
}

// Numbering starts at 2, the plain name being the first: `a.png`, then `2-a.png`, then `3-a.png`.
fs::path cible_libre(const fs::path& uploads, const std::string& souhaite, const std::set<fs::path>& choisis) {
  fs::path cible = uploads / souhaite;
  for (unsigned compteur = 2; pris(cible, choisis); ++compteur) {
    cible = uploads / (std::to_string(compteur) + "-" + souhaite);
  }
  return cible;
}

}  // namespace

// Works byte by byte, so each byte of an accented letter is dropped: `été 1.png` becomes `t1.png`.
// Slashes go too, which keeps the result a single path component.
std::string nom_upload_nettoye(std::string_view nom) {
  std::string garde;
  for (char c : nom) {
    if (caractere_garde(c)) garde.push_back(c);
  }
  return garde;
}

ReponseCommande ajouter_images(const std::string& marque, const std::vector<std::string>& chemins) {
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  // The whole list is checked before the first copy, so one refused path means that nothing is
  // copied.
  for (const auto& chemin : chemins) {
    if (!chemin_accepte(chemin)) return ReponseCommande::echec("Chemin non autorisé.");
  }
  const fs::path uploads = *dossier / "uploads";
  if (auto creation = creer_dossiers(uploads); !creation) return ReponseCommande::echec(creation.erreur);
  Json copies = Json::array();
  std::set<fs::path> choisis;
  for (const auto& chemin : chemins) {
    const fs::path nom = fs::path(chemin).filename();
    // A path that ends with a slash has an empty file name.
    if (nom.empty() || nom == "." || nom == "..") return ReponseCommande::echec("fichier");
    const fs::path cible = cible_libre(uploads, utf8_avec_remplacement(nom.string()), choisis);
    std::error_code erreur;
    // With no option set, copy_file fails on an existing target, so a file that appears after the
    // name was chosen is not overwritten.
    fs::copy_file(chemin, cible, fs::copy_options::none, erreur);
    if (erreur) return ReponseCommande::echec(texte_erreur_systeme(erreur));
    choisis.insert(cible);
    copies.push_back(chemin_texte(cible));
  }
  return ReponseCommande::ok(std::move(copies));
}

ReponseCommande ecrire_upload(const Octets& octets, const std::string& marque, const std::string& nom) {
  const std::string nettoye = nom_upload_nettoye(nom);
  // Tested after cleaning, because cleaning can bring a dot to the front: `é.png` becomes `.png`
  // and is refused, as are `.` and `..`.
  if (nettoye.empty() || nettoye.front() == '.') return ReponseCommande::echec("Nom de fichier invalide");
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  const fs::path uploads = *dossier / "uploads";
  if (auto creation = creer_dossiers(uploads); !creation) return ReponseCommande::echec(creation.erreur);
  const fs::path cible = uploads / nettoye;
  const std::string_view contenu(reinterpret_cast<const char*>(octets.data()), octets.size());
  if (auto ecrit = ecrire_atomiquement(cible, contenu, 0644); !ecrit) return ReponseCommande::echec(ecrit.erreur);
  return ReponseCommande::ok(chemin_texte(cible));
}

}  // namespace vestrio
