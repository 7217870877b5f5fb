/*
 * Checks whether Python and the image packages work, and installs the packages. Both commands look
 * Python up afresh and run it through executer_python, which returns only once the child has
 * ended. Installation has a fixed order, pip first and Chromium second, because the second step
 * runs the playwright module that the first one brings.
 */
#include "creation/outils_images.hpp"

#include "creation/outil_moteur.hpp"
#include "creation/processus.hpp"
#include "lib/blancs.hpp"
#include "lib/utf8.hpp"

#include <string>
#include <vector>

namespace vestrio {

const char* const kScriptVerificationImages =
    "import PIL, playwright.sync_api as p\n"
    "with p.sync_playwright() as w:\n"
    "  b=w.chromium.launch(); b.close()";

namespace {

Resultat<Execution> executer_python(const std::filesystem::path& python, std::vector<std::string> arguments) {
  auto commande = commande_outil(python);
  commande.arguments = std::move(arguments);
  return executer_enfant(commande);
}

}  // namespace

ReponseCommande verifier_outils() {
  const auto python = trouver_python();
  if (!python) return ReponseCommande::ok(Json{{"python", nullptr}, {"images", false}});
  Json version = nullptr;
  // The version stays null when the child cannot be started. Python before 3.4 prints its version
  // on the error stream, hence the second choice.
  if (const auto execution = executer_python(*python, {"--version"})) {
    version = rogner_blancs(utf8_avec_remplacement(execution->sortie.empty() ? execution->erreurs : execution->sortie));
  }
  const auto verification = executer_python(*python, {"-c", kScriptVerificationImages});
  // A failed import or browser start raises in the script, which then ends with a code other than
  // 0; a child killed by a signal has no code and counts as false too.
  return ReponseCommande::ok(Json{{"python", version}, {"images", verification && verification->code == 0}});
}

ReponseCommande installer_outils() {
  const auto python = trouver_python();
  if (!python) {
    return ReponseCommande::echec("Python n'est pas installé : installe-le d'abord depuis le site officiel de Python.");
  }
  auto premiere = executer_python(*python, {"-m", "pip", "install", "--user", "--upgrade", "pillow", "playwright"});
  if (!premiere) return ReponseCommande::echec(premiere.erreur);
  // Some systems mark their Python as externally managed and pip then refuses; the second run
  // overrides that. The failure shown to the user is the one of this second run.
  if (premiere->code != 0) {
    auto seconde =
        executer_python(*python, {"-m", "pip", "install", "--user", "--break-system-packages", "pillow", "playwright"});
    if (!seconde) return ReponseCommande::echec(seconde.erreur);
    if (seconde->code != 0)
      return ReponseCommande::echec("L'installation a échoué : " + derniere_ligne(seconde->erreurs));
  }
  auto navigateur = executer_python(*python, {"-m", "playwright", "install", "chromium"});
  if (!navigateur) return ReponseCommande::echec(navigateur.erreur);
  if (navigateur->code != 0) {
    return ReponseCommande::echec(
        "Le navigateur des images n'a pas pu s'installer. Réessaie avec une bonne connexion.");
  }
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
