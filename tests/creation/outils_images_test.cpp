#include "creation/outils_images.hpp"

#include "banc_creation.hpp"

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct OutilsImages : test::BancCreation {
  fs::path appels = profil.home() / "appels-python";
  OutilsImages() {
    fs::copy_file(fs::path(VESTRIO_SOURCE_DIR) / "tests/creation/faux_python", bin / "python3");
    environnement.definir("FAUX_PYTHON_JOURNAL", appels.string());
  }
  std::vector<std::string> appels_recus() const {
    std::vector<std::string> lignes;
    std::istringstream flux(test::lire_fichier_texte(appels));
    for (std::string ligne; std::getline(flux, ligne);) lignes.push_back(ligne);
    return lignes;
  }
};

TEST_F(OutilsImages, LaVerificationDonneLaVersionEtLEtatDuScript) {
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":"Python 3.11.2","images":true})");
  // The check script, line by line as the fake recorded its arguments.
  EXPECT_EQ(appels_recus(),
            (std::vector<std::string>{"--version", "--version", "-c|import PIL, playwright.sync_api as p",
                                      "with p.sync_playwright() as w:", "  b=w.chromium.launch(); b.close()"}));
  environnement.definir("FAUX_PYTHON_VERSION_ERREURS", "1");
  environnement.definir("FAUX_PYTHON_IMAGES", "1");
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":"Python 2.7.18","images":false})");
  // A Python whose --version fails is no Python; without any there is nothing to check.
  environnement.definir("FAUX_PYTHON_VERSION_CODE", "1");
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":null,"images":false})");
  environnement.definir("PATH", bin.string());
  fs::remove(bin / "python3");
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":null,"images":false})");
  EXPECT_EQ(appeler("installer_outils"),
            "erreur Python n'est pas installé : installe-le d'abord depuis le site officiel de Python.");
}

TEST_F(OutilsImages, LInstallationEssaieLesPaquetsDeuxFoisPuisLeNavigateur) {
  const std::string premiere = "-m|pip|install|--user|--upgrade|pillow|playwright";
  const std::string seconde = "-m|pip|install|--user|--break-system-packages|pillow|playwright";
  const std::string navigateur = "-m|playwright|install|chromium";
  struct Cas {
    std::map<std::string, std::string> variables;
    std::string reponse;
    std::vector<std::string> appels;
  };
  const Cas cas[] = {
      {{}, "ok null", {"--version", premiere, navigateur}},
      {{{"FAUX_PYTHON_PIP", "1"}}, "ok null", {"--version", premiere, seconde, navigateur}},
      {{{"FAUX_PYTHON_PIP", "1"},
        {"FAUX_PYTHON_PIP_SECOND", "1"},
        {"FAUX_PYTHON_PIP_ERREURS", "Collecting pillow\\nERROR: pas de réseau\\r\\n"}},
       "erreur L'installation a échoué : ERROR: pas de réseau",
       {"--version", premiere, seconde}},
      {{{"FAUX_PYTHON_PIP", "1"}, {"FAUX_PYTHON_PIP_SECOND", "1"}},
       "erreur L'installation a échoué : ",
       {"--version", premiere, seconde}},
      {{{"FAUX_PYTHON_NAVIGATEUR", "1"}},
       "erreur Le navigateur des images n'a pas pu s'installer. Réessaie avec une bonne connexion.",
       {"--version", premiere, navigateur}},
  };
  for (const Cas& c : cas) {
    test::EnvironnementTemporaire variables;
    for (const auto& [nom, valeur] : c.variables) variables.definir(nom, valeur);
    fs::remove(appels);
    EXPECT_EQ(appeler("installer_outils"), c.reponse) << c.reponse;
    EXPECT_EQ(appels_recus(), c.appels) << c.reponse;
  }
}

}  // namespace
}  // namespace vestrio
