/*
 * Finds, lists and thins out the zip archives kept in one folder per firm. dossier_sauvegardes
 * turns the slug into a path, lister_sauvegardes reads that folder newest first, and the commands
 * build on these two. sauvegarde_ranger depends on that order to decide which archives are old.
 */
#include "sauvegarde/sauvegardes_locales.hpp"

#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"

#include <sys/stat.h>

#include <algorithm>

namespace vestrio {
namespace {

// Keeps an empty or very short prefix from matching nearly every archive in a command that
// deletes.
constexpr std::size_t kPrefixeMinimal = 4;

bool lettre_ou_chiffre_ascii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool finit_par_zip(std::string_view nom) {
  if (nom.size() < 4) return false;
  const std::string_view fin = nom.substr(nom.size() - 4);
  // Setting bit 0x20 turns an ASCII capital into its small letter: 'Z' is 0x5A and becomes 0x7A.
  // The dot is compared as it is.
  return fin[0] == '.' && (fin[1] | 0x20) == 'z' && (fin[2] | 0x20) == 'i' && (fin[3] | 0x20) == 'p';
}

Resultat<std::filesystem::path> dossier_sauvegardes(std::string_view slug) {
  std::string reduit;
  for (const char c : slug) {
    // Dots and slashes are dropped, so the slug stays a single folder name: "../acme" gives
    // "acme".
    if (lettre_ou_chiffre_ascii(c) || c == '-' || c == '_') reduit += c;
  }
  if (reduit.empty()) return Resultat<std::filesystem::path>::echec("Entreprise invalide");
  return Resultat<std::filesystem::path>::ok(dossier_propre() / "Sauvegardes" / reduit);
}

Resultat<std::vector<SauvegardeLocale>> lister_sauvegardes(std::string_view slug) {
  auto dossier = dossier_sauvegardes(slug);
  if (!dossier) return Resultat<std::vector<SauvegardeLocale>>::echec(dossier.erreur);
  std::vector<SauvegardeLocale> liste;
  std::error_code erreur;
  std::filesystem::directory_iterator entrees(*dossier, erreur);
  // A firm that has no folder yet gets an empty list and not an error.
  if (erreur) return Resultat<std::vector<SauvegardeLocale>>::ok(std::move(liste));
  for (; entrees != std::filesystem::directory_iterator(); entrees.increment(erreur)) {
    if (erreur) break;
    const auto& chemin = entrees->path();
    const std::string nom = chemin_texte(chemin.filename());
    if (!finit_par_zip(nom)) continue;
    struct stat etat {};
    // A file that vanished since the folder was read is skipped. So is one dated before 1970,
    // whose negative time would become a huge unsigned date and sort as the newest.
    if (::stat(chemin.c_str(), &etat) != 0 || etat.st_mtim.tv_sec < 0) continue;
    liste.push_back({nom, chemin_texte(chemin), static_cast<std::uint64_t>(etat.st_size),
                     static_cast<std::uint64_t>(etat.st_mtim.tv_sec)});
  }
  std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
  return Resultat<std::vector<SauvegardeLocale>>::ok(std::move(liste));
}

ReponseCommande sauvegarde_dossier(const std::string& slug) {
  auto dossier = dossier_sauvegardes(slug);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  // Unlike the listing, this command creates the folder, so the path it returns can be used at
  // once.
  if (auto creation = creer_dossiers(*dossier); !creation) return ReponseCommande::echec(creation.erreur);
  return ReponseCommande::ok(chemin_texte(*dossier));
}

ReponseCommande sauvegardes_locales(const std::string& slug) {
  auto liste = lister_sauvegardes(slug);
  if (!liste) return ReponseCommande::echec(liste.erreur);
  Json reponse = Json::array();
  for (const auto& s : *liste) {
    reponse.push_back(Json{{"nom", s.nom}, {"chemin", s.chemin}, {"taille", s.taille}, {"date", s.date}});
  }
  return ReponseCommande::ok(std::move(reponse));
}

ReponseCommande sauvegarde_ranger(const std::string& slug, const std::string& prefixe, std::uint64_t garder) {
  if (prefixe.size() < kPrefixeMinimal) return ReponseCommande::echec("Préfixe trop court");
  auto liste = lister_sauvegardes(slug);
  if (!liste) return ReponseCommande::echec(liste.erreur);
  // A request to keep 0 still keeps 1, so the newest matching archive is never deleted.
  const std::uint64_t a_garder = std::max<std::uint64_t>(garder, 1);
  std::uint64_t vus = 0;
  std::uint64_t effaces = 0;
  for (const auto& s : *liste) {
    if (!s.nom.starts_with(prefixe)) continue;
    // The list runs newest first and only matching names are counted. With 2 to keep and five
    // matches, the first two stay and the other three are removed.
    if (++vus <= a_garder) continue;
    std::error_code erreur;
    // A file that cannot be removed, or is already gone, is not counted and does not stop the
    // others from being removed.
    if (std::filesystem::remove(s.chemin, erreur) && !erreur) ++effaces;
  }
  return ReponseCommande::ok(effaces);
}

}  // namespace vestrio
