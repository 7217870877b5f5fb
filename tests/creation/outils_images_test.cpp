/*
 * Tests the check and the installation of the image tools with a fake Python that writes its
 * arguments to a journal. `FAUX_PYTHON_` variables steer how the fake behaves, so each test
 * compares both the reply and the exact sequence of calls. The last test holds many installations
 * open at once to see whether other commands still get their answers.
 */
#include "creation/outils_images.hpp"

#include "banc_creation.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct OutilsImages : test::BancCreation {
  // Built from `profil`, which is ready because the base class is constructed before this member;
  // the constructor body then hands the path to the fake.
  fs::path appels = profil.home() / "appels-python";
  OutilsImages() {
    fs::copy_file(fs::path(VESTRIO_SOURCE_DIR) / "tests/creation/faux_python", bin / "python3");
    environnement.definir("FAUX_PYTHON_JOURNAL", appels.string());
  }
  // Entries are lines, not calls: an argument holding line breaks spreads over several entries, as
  // the check script does below.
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
  // Python 2 writes its version to the error stream, and the reply must still carry it. A failing
  // image check turns only `images` to false; the version stays.
  environnement.definir("FAUX_PYTHON_VERSION_ERREURS", "1");
  environnement.definir("FAUX_PYTHON_IMAGES", "1");
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":"Python 2.7.18","images":false})");
  // A Python whose --version fails is no Python; without any there is nothing to check.
  environnement.definir("FAUX_PYTHON_VERSION_CODE", "1");
  EXPECT_EQ(appeler("verifier_outils"), R"(ok {"python":null,"images":false})");
  // `PATH` is narrowed before the fake is deleted, so that a Python of the host machine cannot
  // take its place.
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
  // The second pip call runs only after the first fails, and the browser step only once one of
  // them has succeeded. On failure the message takes the last line of pip's errors: `Collecting
  // pillow` is dropped and `ERROR: pas de réseau` kept without its line ending. With no error text
  // the message simply ends after the colon and space.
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
      // Unicode white space around the text goes too.
      {{{"FAUX_PYTHON_PIP", "1"},
        {"FAUX_PYTHON_PIP_SECOND", "1"},
        {"FAUX_PYTHON_PIP_ERREURS", "ERROR: hors ligne\xC2\xA0\xE2\x80\x83\\r\\n"}},
       "erreur L'installation a échoué : ERROR: hors ligne",
       {"--version", premiere, seconde}},
      {{{"FAUX_PYTHON_NAVIGATEUR", "1"}},
       "erreur Le navigateur des images n'a pas pu s'installer. Réessaie avec une bonne connexion.",
       {"--version", premiere, navigateur}},
  };
  for (const Cas& c : cas) {
    // Declared inside the loop so that one case's variables are gone before the next: the last
    // case sets no pip failure and expects the first pip call to succeed.
    test::EnvironnementTemporaire variables;
    for (const auto& [nom, valeur] : c.variables) variables.definir(nom, valeur);
    // Clears the journal, so that the calls compared below belong to this case alone.
    fs::remove(appels);
    EXPECT_EQ(appeler("installer_outils"), c.reponse) << c.reponse;
    EXPECT_EQ(appels_recus(), c.appels) << c.reponse;
  }
}

TEST_F(OutilsImages, DesInstallationsLentesNeRetiennentAucuneAutreCommande) {
  // As many installations as there are processors, each held in pip until the test lets them go.
  const fs::path feu = profil.home() / "feu";
  environnement.definir("FAUX_PYTHON_FEU", feu.string());
  // `hardware_concurrency` may return 0 when the count is unknown, hence the floor of one.
  const unsigned nombre = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<unsigned> finies = 0;
  std::vector<std::thread> installations;
  for (unsigned i = 0; i < nombre; ++i) {
    installations.emplace_back([&] {
      EXPECT_EQ(appeler("installer_outils"), "ok null");
      ++finies;
    });
  }
  // Each held installation shows as one entry starting with `feu.` in the profile. The release
  // file is named `feu`, without the dot, and so is never counted.
  const auto commencees = [&] {
    unsigned n = 0;
    for (const auto& entree : fs::directory_iterator(profil.home()))
      n += entree.path().filename().string().starts_with("feu.");
    return n;
  };
  // Waits up to 600 times 100 ms, about a minute, and leaves as soon as all the installations have
  // started.
  for (int essai = 0; essai < 600 && commencees() < nombre; ++essai)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(commencees(), nombre);

  // Sent while as many installations as processors are blocked: if they occupied a pool of that
  // size, these two commands would wait behind them.
  const std::string ouverte =
      appeler("sauvegarde_ouvrir", Json{{"slug", "acme"}, {"nom", "Pendant.zip"}, {"chemin", nullptr}});
  const std::string comptes = appeler("mail_comptes", Json{{"entreprise", "acme"}});
  // Zero here proves the replies above came while all the installations were still held.
  EXPECT_EQ(finies, 0u);
  test::ecrire_fichier_texte(feu, "");
  // Joined before the next `ASSERT`, which may leave the test: destroying a thread that is still
  // joinable ends the program.
  for (auto& installation : installations) installation.join();
  ASSERT_TRUE(ouverte.starts_with("ok \"")) << ouverte;
  EXPECT_NE(comptes, "<aucune réponse>");
  // Dropping the three characters of `ok ` leaves the id in its quotes, which parses as a JSON
  // string.
  EXPECT_EQ(appeler("sauvegarde_annuler", Json{{"id", Json::parse(ouverte.substr(3))}}), "ok null");
}

}  // namespace
}  // namespace vestrio
