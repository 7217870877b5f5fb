/*
 * Looks for the `claude` tool, reports whether it is signed in, signs it out, or installs it from
 * a downloaded script. Status and sign-out both locate the executable, run it as a child process
 * with an `auth` subcommand and turn the outcome into one command answer. Installation depends on
 * its order: settings check, download into memory, digest comparison, temporary file, bash run,
 * then a new search for the tool. A step that fails ends the installation with its own answer, and
 * no byte of the script reaches the disk before its digest has matched.
 */
#include "creation/statut_moteur.hpp"

#include "creation/outil_moteur.hpp"
#include "creation/processus.hpp"
#include "lib/descripteur.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "lib/erreur_systeme.hpp"
#include "reseau/obtenir_https.hpp"

#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstallationRatee = "L'installation n'a pas abouti.";
constexpr std::uint64_t kTailleInstallateurMaximale = 8 * 1024 * 1024;

// A missing key and a value of another type both become JSON null, so callers have one case to
// test: {"email": 5} counts as having no email.
Json membre_texte(const Json& valeur, const char* cle) {
  const auto trouve = valeur.find(cle);
  return trouve != valeur.end() && trouve->is_string() ? *trouve : Json(nullptr);
}

// Each byte gives two lower-case digits, so the result has 64 characters. The installer's digest
// is compared with it as plain text, so the letter case matters.
std::string sha256_hex(const Octets& octets) {
  unsigned char empreinte[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(empreinte, octets.data(), octets.size());
  std::string hex;
  // Two digits and the terminating null that snprintf writes.
  char deux[3];
  for (unsigned char octet : empreinte) {
    std::snprintf(deux, sizeof deux, "%02x", octet);
    hex += deux;
  }
  return hex;
}

// A private temporary file removed with its owner.
struct FichierTemporaire {
  // An empty path means there is nothing to remove.
  fs::path chemin;
  ~FichierTemporaire() {
    if (!chemin.empty()) ::unlink(chemin.c_str());
  }
};

}  // namespace

Json statut_depuis_sortie(const std::string& sortie) {
  // The false argument turns parse exceptions off: malformed text gives a discarded value, which
  // is not an object and so yields the default status below.
  const Json valeur = Json::parse(sortie, nullptr, false);
  Json statut = {{"installe", true}, {"connecte", false}, {"compte", nullptr}, {"methode", nullptr}};
  if (!valeur.is_object()) return statut;
  const auto connecte = valeur.find("loggedIn");
  // Only a JSON boolean counts; the string "true" leaves the tool reported as not connected.
  statut["connecte"] = connecte != valeur.end() && connecte->is_boolean() && connecte->get<bool>();
  // The first key holding a string wins: with a null email and an account "a", the account shown
  // is "a" and orgName is not looked at.
  for (const char* cle : {"email", "account", "orgName"}) {
    if (auto compte = membre_texte(valeur, cle); !compte.is_null()) {
      statut["compte"] = std::move(compte);
      break;
    }
  }
  statut["methode"] = membre_texte(valeur, "authMethod");
  return statut;
}

ReponseCommande claude_statut() {
  const auto claude = trouver_claude();
  if (!claude) {
    return ReponseCommande::ok(
        Json{{"installe", false}, {"connecte", false}, {"compte", nullptr}, {"methode", nullptr}});
  }
  auto commande = commande_outil(*claude);
  commande.arguments = {"auth", "status"};
  const auto execution = executer_enfant(commande);
  // A child that could not be run is treated as empty output, so the answer is still a success:
  // installed, not connected.
  return ReponseCommande::ok(statut_depuis_sortie(execution ? execution->sortie : std::string()));
}

ReponseCommande claude_deconnexion() {
  const auto claude = trouver_claude();
  if (!claude) return ReponseCommande::echec("Claude n'est pas installé.");
  auto commande = commande_outil(*claude);
  commande.arguments = {"auth", "logout"};
  const auto execution = executer_enfant(commande);
  if (!execution) return ReponseCommande::echec(execution.erreur);
  return ReponseCommande::ok(nullptr);
}

ReponseCommande installer_moteur(const ReglagesInstallateur& reglages) {
  // An empty address or a digest that is not 64 characters long is refused before any network
  // access.
  if (reglages.adresse.empty() || reglages.empreinte.size() != crypto_hash_sha256_BYTES * 2) {
    return ReponseCommande::echec(kInstallationRatee);
  }
  const auto reponse = obtenir_https(reglages.adresse, {reglages.fichier_ac, kTailleInstallateurMaximale, {}, {}});
  if (!reponse || reponse->statut < 200 || reponse->statut >= 300) return ReponseCommande::echec(kInstallationRatee);
  const auto& script = reponse->corps;
  if (sha256_hex(script) != reglages.empreinte) return ReponseCommande::echec(kInstallationRatee);

  const auto bash = trouver_executable("bash");
  if (!bash) return ReponseCommande::echec(texte_erreur_systeme(ENOENT));
  std::string modele = (fs::temp_directory_path() / "vestrio-installateur-XXXXXX").string();
  if (!Descripteur(::mkstemp(modele.data()))) return ReponseCommande::echec(texte_erreur_systeme(errno));
  // Takes charge of the path once mkstemp has created the file and put its real name into
  // `modele`; each return from here on removes it.
  FichierTemporaire fichier{modele};
  const std::string_view contenu(reinterpret_cast<const char*>(script.data()), script.size());
  if (auto ecrit = ecrire_atomiquement(fichier.chemin, contenu, 0600); !ecrit)
    return ReponseCommande::echec(ecrit.erreur);

  auto commande = commande_outil(*bash);
  commande.arguments = {fichier.chemin.string()};
  const auto execution = executer_enfant(commande);
  if (!execution) return ReponseCommande::echec(execution.erreur);
  // An exit code of zero is not enough: the tool must also be found afterwards.
  if (execution->code != 0 || !trouver_claude()) {
    // The installer's last complaint tells the user what went wrong.
    const std::string raison = derniere_ligne(execution->erreurs);
    return ReponseCommande::echec(raison.empty() ? std::string(kInstallationRatee)
                                                 : std::string(kInstallationRatee) + " " + raison);
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande claude_installer() { return installer_moteur(reglages_installateur()); }

}  // namespace vestrio
