/*
 * Lists, reads and writes a brand's skills, each one a folder holding a SKILL.md under the path
 * given by dossier_skills. Reading and writing check the skill's name before joining it to that
 * path; listing takes the folder names as they stand. Reading and listing need valid UTF-8, while
 * the copy kept before a write works on raw bytes. Failures go back to the caller as text, except
 * in the listing, which leaves out what it cannot read.
 */
#include "creation/skills.hpp"

#include "creation/marques.hpp"
#include "lib/blancs.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/descripteur.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefixeDescription = "description:";

// ASCII only, whatever the locale. With neither dot nor slash allowed, a name stays a single path
// component and cannot be "..".
bool caractere_nom(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The whole file, or the system's text of the failure.
Resultat<std::string> lire_octets(const fs::path& chemin) {
  using R = Resultat<std::string>;
  const Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fichier) return R::echec(texte_erreur_systeme(errno));
  std::string texte;
  char tampon[8192];
  for (;;) {
    const ssize_t lu = ::read(fichier.fd(), tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) return R::echec(texte_erreur_systeme(errno));
    if (lu == 0) break;
    texte.append(tampon, static_cast<std::size_t>(lu));
  }
  return R::ok(std::move(texte));
}

// The whole file as valid UTF-8 text.
Resultat<std::string> lire_utf8(const fs::path& chemin) {
  auto texte = lire_octets(chemin);
  // The check runs only after a successful read, so a system error keeps its own text.
  if (texte && !est_utf8_valide(*texte)) return Resultat<std::string>::echec("stream did not contain valid UTF-8");
  return texte;
}

}  // namespace

Resultat<void> verifier_nom_skill(std::string_view nom) {
  // all_of is true for an empty text, hence the separate test.
  if (nom.empty() || !std::all_of(nom.begin(), nom.end(), caractere_nom)) {
    return Resultat<void>::echec(std::string(kTexteNomSkill));
  }
  return Resultat<void>::ok();
}

// Takes the first line that starts with the prefix in its first column, wherever it stands in the
// text; an indented one does not count. The line `description: "Un "mot" ici"` gives `Un "mot"
// ici`: outer quotes go, inner ones stay.
std::string description_skill(std::string_view texte) {
  while (!texte.empty()) {
    const auto fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    // After a last line without a break the text becomes empty, which ends the loop.
    texte = fin == std::string_view::npos ? std::string_view() : texte.substr(fin + 1);
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    if (!ligne.starts_with(kPrefixeDescription)) continue;
    ligne.remove_prefix(kPrefixeDescription.size());
    const std::string rognee = rogner_blancs(ligne);
    // A view into rognee, which must live until the copy is returned.
    std::string_view valeur = rognee;
    while (!valeur.empty() && valeur.front() == '"') valeur.remove_prefix(1);
    while (!valeur.empty() && valeur.back() == '"') valeur.remove_suffix(1);
    return std::string(valeur);
  }
  return {};
}

ReponseCommande skills(const std::string& marque) {
  auto dossier = dossier_skills(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  std::vector<std::pair<std::string, std::string>> trouves;
  std::error_code erreur;
  // increment with an error code ends the loop on a failure, where ++ would throw. A folder that
  // cannot be opened gives an empty list.
  for (fs::directory_iterator it(*dossier, erreur); !erreur && it != fs::directory_iterator(); it.increment(erreur)) {
    const auto texte = lire_utf8(it->path() / "SKILL.md");
    // Stray files and folders without a readable SKILL.md are skipped this way.
    if (!texte) continue;
    trouves.emplace_back(utf8_avec_remplacement(it->path().filename().native()), description_skill(*texte));
  }
  // The system lists a folder in no fixed order; sorting by name keeps the answer stable.
  std::sort(trouves.begin(), trouves.end());
  Json reponse = Json::array();
  for (auto& [nom, description] : trouves) reponse.push_back(Json{{"nom", nom}, {"description", description}});
  return ReponseCommande::ok(std::move(reponse));
}

ReponseCommande skill_lire(const std::string& marque, const std::string& nom) {
  if (auto valide = verifier_nom_skill(nom); !valide) return ReponseCommande::echec(valide.erreur);
  auto dossier = dossier_skills(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  auto texte = lire_utf8(*dossier / nom / "SKILL.md");
  if (!texte) return ReponseCommande::echec(texte.erreur);
  return ReponseCommande::ok(std::move(*texte));
}

ReponseCommande skill_ecrire(const std::string& marque, const std::string& nom, const std::string& contenu) {
  if (auto valide = verifier_nom_skill(nom); !valide) return ReponseCommande::echec(valide.erreur);
  auto dossier = dossier_skills(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  const fs::path skill = *dossier / nom;
  if (auto creation = creer_dossiers(skill); !creation) return ReponseCommande::echec(creation.erreur);
  // The old text must be saved before SKILL.md is replaced. Only one earlier state is kept, since
  // each write replaces the copy, and a first write has nothing to save. A copy that fails does
  // not stop the write.
  if (auto ancien = lire_octets(skill / "SKILL.md")) {
    static_cast<void>(ecrire_atomiquement(skill / "SKILL.avant.md", *ancien, 0644));
  }
  if (auto ecrit = ecrire_atomiquement(skill / "SKILL.md", contenu, 0644); !ecrit)
    return ReponseCommande::echec(ecrit.erreur);
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
