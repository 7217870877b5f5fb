/*
 * Drives the updater's commands from end to end against the local https server. A check reads a
 * published manifest and answers with a rid, which download, install and download_and_install then
 * take to find the same update again. appeler turns the asynchronous reply into a plain value, and
 * the fixture gives each test its own fake executable to be replaced while the server is shared.
 * The last test looks only at how the settings are drawn from the configuration.
 */
#include "shell/mise_a_jour/module_updater.hpp"

#include "mise_a_jour/banc_mise_a_jour.hpp"
#include "shell/mise_a_jour/manifeste.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <future>
#include <mutex>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct Sortie {
  ReponseCommande reponse;
  std::vector<Json> evenements;
};

// Sends one command and blocks until its reply arrives, so the tests read as a plain sequence of
// calls. The events sit behind a shared pointer because the handler holds its own reference to
// them, and behind a mutex because it may run on another thread. The result holds the events
// received up to the reply.
Sortie appeler(const std::string& commande, Json arguments, ReglagesUpdater reglages) {
  auto evenements = std::make_shared<std::pair<std::mutex, std::vector<Json>>>();
  std::promise<ReponseCommande> promesse;
  auto futur = promesse.get_future();
  AppelModule appel{"updater", commande, std::move(arguments),
                    Repondeur([&promesse](ReponseCommande reponse) { promesse.set_value(std::move(reponse)); }),
                    PoigneeApplication{[evenements](std::string_view nom, const Json& charge) {
                      EXPECT_EQ(nom, kEvenementProgressionMiseAJour);
                      std::lock_guard verrou(evenements->first);
                      evenements->second.push_back(charge);
                    }}};
  appeler_updater(std::move(appel), std::move(reglages));
  auto reponse = futur.get();
  std::lock_guard verrou(evenements->first);
  return {std::move(reponse), evenements->second};
}

// Since banc lives as long as the suite, manifests published by one test are still served during
// the next. A test that reuses a name such as bon.json therefore publishes it again before reading
// it.
class ModuleUpdater : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc = new test::BancMiseAJour(); }
  static void TearDownTestSuite() {
    delete banc;
    banc = nullptr;
  }

  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // server.
    ASSERT_TRUE(banc->pret()) << banc->journal();
    chemin_executable = dossier.chemin() / "vestrio";
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the permissions are set.
    std::ofstream(chemin_executable) << "ancien programme";
    fs::permissions(chemin_executable, fs::perms(0755));
  }

  // Settings of a program at 0.31.0, the version the published ones are compared with. ac.pem lets
  // the client accept the certificate made for the run. The manifest is only named here, so it can
  // be one that was never published, which gives a 404.
  ReglagesUpdater reglages(const std::string& manifeste) const {
    return {{banc->adresse(manifeste)},      banc->cle_publique(), "0.31.0",
            banc->chemin("ac.pem").string(), chemin_executable,    std::string(plateforme_courante())};
  }

  // Publishes a manifest offering `version` with the package `paquet` and the signature file given.
  std::string publier(const std::string& nom, const std::string& version, const std::string& paquet = "paquet",
                      const std::string& signature = "paquet.minisig") const {
    // The signature's text goes into the manifest itself, while the package is only pointed to by
    // its address. A package name that the server lacks still makes a valid manifest, and the
    // failure then shows at download time.
    const Json manifeste = {{"version", version},
                            {"notes", "Relances plus claires"},
                            {"pub_date", "2026-12-15T10:00:00Z"},
                            {"platforms",
                             {{std::string(plateforme_courante()),
                               {{"url", banc->adresse(paquet)}, {"signature", banc->texte(signature)}}}}}};
    banc->publier(nom, manifeste.dump());
    return nom;
  }

  std::string executable() const { return test::lire_fichier_texte(chemin_executable); }
  // Counts what lies beside the executable, where a leftover from an installation would show. The
  // expected count is 1, the executable alone.
  std::size_t fichiers_dans_le_dossier() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()));
  }

  static test::BancMiseAJour* banc;
  test::DossierTemporaire dossier;
  fs::path chemin_executable;
};

test::BancMiseAJour* ModuleUpdater::banc = nullptr;

TEST_F(ModuleUpdater, LaVerificationNOffreQueLesVersionsPlusRecentes) {
  struct Cas {
    std::string version;
    bool offerte;
  };
  for (const auto& [version, offerte] : std::vector<Cas>{
           {"0.32.0", true}, {"0.31.1-beta.1", true}, {"0.31.0", false}, {"0.30.9", false}, {"0.31.0-rc.1", false}}) {
    SCOPED_TRACE(version);
    const auto sortie = appeler("check", Json::object(), reglages(publier("manifeste-" + version + ".json", version)));
    ASSERT_TRUE(sortie.reponse) << sortie.reponse.erreur;
    if (!offerte) {
      EXPECT_TRUE(sortie.reponse.valeur.value().is_null());
      continue;
    }
    const auto& offre = sortie.reponse.valeur.value();
    EXPECT_TRUE(offre["rid"].is_number_unsigned());
    EXPECT_EQ(offre["currentVersion"], "0.31.0");
    EXPECT_EQ(offre["version"], version);
    EXPECT_EQ(offre["body"], "Relances plus claires");
    EXPECT_EQ(offre["date"], "2026-12-15T10:00:00Z");
    EXPECT_EQ(offre["rawJson"]["version"], version);
  }
}

TEST_F(ModuleUpdater, UnPaquetBienSigneRemplaceLExecutable) {
  // Both signature forms must lead to the same installation, so the whole path is run once for
  // each.
  for (const auto* signature : {"paquet.minisig", "paquet-ancien.minisig"}) {
    SCOPED_TRACE(signature);
    // The first pass has replaced the program, so the old text is put back before the second.
    // Opening the file for writing empties it but keeps its mode, which is compared again below.
    std::ofstream(chemin_executable) << "ancien programme";
    const auto offre = appeler("check", {}, reglages(publier("bon.json", "0.32.0", "paquet", signature)));
    ASSERT_TRUE(offre.reponse) << offre.reponse.erreur;
    const Json rid = {{"rid", offre.reponse.valeur.value()["rid"]}};

    const auto sortie = appeler("download_and_install", rid, reglages("bon.json"));
    ASSERT_TRUE(sortie.reponse) << sortie.reponse.erreur;
    EXPECT_TRUE(sortie.reponse.valeur.value().is_null());
    EXPECT_EQ(executable(), banc->texte("site/paquet"));
    // The new program must be executable like the old one: a replacement written with default
    // permissions could not be started.
    EXPECT_EQ(fs::status(chemin_executable).permissions(), fs::perms(0755));
    EXPECT_EQ(fichiers_dans_le_dossier(), 1u);

    // Three is the least a download can report: Started, one Progress and Finished.
    ASSERT_GE(sortie.evenements.size(), 3u);
    EXPECT_EQ(sortie.evenements.front(),
              (Json{{"rid", rid["rid"]}, {"event", "Started"}, {"data", {{"contentLength", 300000}}}}));
    EXPECT_EQ(sortie.evenements.back(), (Json{{"rid", rid["rid"]}, {"event", "Finished"}}));
    // How the download is cut into chunks is not fixed, so only their sum is checked. It must
    // reach the 300000 bytes announced by Started.
    std::uint64_t recu = 0;
    // Skips the first and last events, already compared above. Writing i + 1 < size() avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < sortie.evenements.size(); ++i) {
      EXPECT_EQ(sortie.evenements[i]["event"], "Progress");
      recu += sortie.evenements[i]["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(recu, 300000u);
  }
}

// Whatever the reason for the refusal, the executable keeps its old content, nothing is left
// beside it and no refused package stays ready to be installed.
TEST_F(ModuleUpdater, UnPaquetMalSigneNeToucheARien) {
  struct Cas {
    std::string paquet, signature, erreur;
  };
  for (const auto& [paquet, signature, erreur] : std::vector<Cas>{
           {"paquet", "paquet-autre.minisig", "Le paquet est signé avec une autre clé."},
           {"paquet-altere", "paquet.minisig", "La signature ne correspond pas au contenu du paquet."},
           {"absent", "paquet.minisig", "Le serveur de mise à jour a répondu 404."},
       }) {
    SCOPED_TRACE(paquet + " " + signature);
    const auto offre = appeler("check", {}, reglages(publier("mauvais.json", "0.32.0", paquet, signature)));
    // The check succeeds even for a bad package, since it reads only the manifest; the refusal has
    // to come from the commands that fetch the package.
    ASSERT_TRUE(offre.reponse) << offre.reponse.erreur;
    const Json rid = {{"rid", offre.reponse.valeur.value()["rid"]}};
    // The same rid serves for both commands: a failed download must not use it up, or the second
    // command would answer that no update was found under this number.
    for (const auto* commande : {"download_and_install", "download"}) {
      const auto sortie = appeler(commande, rid, reglages("mauvais.json"));
      EXPECT_FALSE(sortie.reponse);
      EXPECT_EQ(sortie.reponse.erreur, erreur);
    }
    // The refused bytes must not have been kept by the attempts above. Install therefore answers
    // as if no download had taken place.
    const auto installation = appeler("install", rid, reglages("mauvais.json"));
    EXPECT_EQ(installation.reponse.erreur, "La mise à jour n'a pas encore été téléchargée.");
    EXPECT_EQ(executable(), "ancien programme");
    EXPECT_EQ(fichiers_dans_le_dossier(), 1u);
  }
}

// Does in two commands what download_and_install does in one: the program must stay as it was
// after the download and change only at the install.
TEST_F(ModuleUpdater, TelechargerPuisInstaller) {
  const auto offre = appeler("check", {}, reglages(publier("etapes.json", "0.33.0")));
  ASSERT_TRUE(offre.reponse) << offre.reponse.erreur;
  const Json rid = {{"rid", offre.reponse.valeur.value()["rid"]}};
  EXPECT_TRUE(appeler("download", rid, reglages("etapes.json")).reponse);
  EXPECT_EQ(executable(), "ancien programme");
  const auto installation = appeler("install", rid, reglages("etapes.json"));
  ASSERT_TRUE(installation.reponse) << installation.reponse.erreur;
  EXPECT_EQ(executable(), banc->texte("site/paquet"));

  struct Cas {
    std::string commande;
    Json arguments;
    std::string erreur;
  };
  // A rid of the right type that no check has given out is "not found", while an absent one or one
  // of the wrong type, such as the text "1", counts as missing. An unknown command also gets an
  // ordinary error reply.
  for (const auto& [commande, arguments, erreur] : std::vector<Cas>{
           {"install", {{"rid", 999999}}, "Aucune mise à jour n'a été trouvée sous ce numéro."},
           {"download", {{"rid", 999999}}, "Aucune mise à jour n'a été trouvée sous ce numéro."},
           {"download_and_install", Json::object(), "Le numéro de la mise à jour (rid) manque."},
           {"install", {{"rid", "1"}}, "Le numéro de la mise à jour (rid) manque."},
           {"close", Json::object(), "Commande inconnue du module updater : close"},
       }) {
    EXPECT_EQ(appeler(commande, arguments, reglages("etapes.json")).reponse.erreur, erreur) << commande;
  }
}

// A check that cannot reach or read its manifest must answer with an error and not with null,
// which would pass for "no newer version". Only the start of each message is compared, because
// what follows it can depend on the platform or on the network library.
TEST_F(ModuleUpdater, LesEchecsDeVerificationSontDesErreurs) {
  banc->publier("sans-plateforme.json", Json{{"version", "0.32.0"}, {"platforms", Json::object()}}.dump());
  banc->publier("pas-du-json.json", "<html>");
  // This call also publishes bon.json, which the settings built below reuse, so it has to come
  // before they are used.
  auto sans_ac = reglages(publier("bon.json", "0.32.0"));
  // Without this file only the system's store is left, and it does not know the authority made for
  // the run.
  sans_ac.fichier_ac.clear();
  auto autre_hote = reglages("bon.json");
  autre_hote.endpoints = {"https://localhost:" +
                          banc->adresse("bon.json").substr(std::string("https://127.0.0.1:").size())};
  auto en_clair = reglages("bon.json");
  // The error expected speaks of the address itself and not of an unreachable server: plain http
  // is refused before any connection is tried.
  en_clair.endpoints = {"http://127.0.0.1:9/latest.json"};
  auto aucune = reglages("bon.json");
  aucune.endpoints.clear();

  struct Cas {
    std::string nom;
    ReglagesUpdater reglages;
    std::string debut_erreur;
  };
  for (const auto& [nom, reglages_cas, debut_erreur] : std::vector<Cas>{
           {"sans plateforme", reglages("sans-plateforme.json"), "Le manifeste de mise à jour ne propose rien pour"},
           {"pas du json", reglages("pas-du-json.json"), "Le manifeste de mise à jour n'est pas du JSON valide."},
           {"manifeste absent", reglages("absent.json"), "Le serveur de mise à jour a répondu 404."},
           {"autorite inconnue", sans_ac, "Le serveur est injoignable : "},
           {"nom d'hote different", autre_hote, "Le serveur est injoignable : "},
           {"adresse en clair", en_clair, "L'adresse doit être en https : http://127.0.0.1:9/latest.json"},
           {"aucune adresse", aucune, "Aucune adresse de mise à jour n'est configurée."},
       }) {
    SCOPED_TRACE(nom);
    const auto sortie = appeler("check", Json::object(), reglages_cas);
    EXPECT_FALSE(sortie.reponse);
    EXPECT_TRUE(sortie.reponse.erreur.starts_with(debut_erreur)) << sortie.reponse.erreur;
  }

  // A failing address is passed over for the next one.
  auto deux = reglages("bon.json");
  // On its own this address gives the 404 error of the table above. Put in front of a good one, it
  // must not hide the good one's answer.
  deux.endpoints.insert(deux.endpoints.begin(), banc->adresse("absent.json"));
  EXPECT_EQ(appeler("check", Json::object(), deux).reponse.valeur.value()["version"], "0.32.0");
}

TEST(ReglagesUpdater, PrisDeLaConfiguration) {
  const auto configuration = construire_configuration();
  const auto reglages = reglages_updater(configuration);
  EXPECT_EQ(reglages.endpoints, configuration.mise_a_jour.endpoints);
  EXPECT_EQ(reglages.cle_publique, configuration.mise_a_jour.pubkey);
  // Written out as a literal, so a change of the program's version has to be made here too.
  EXPECT_EQ(reglages.version_courante, "0.31.0");
  EXPECT_EQ(reglages.fichier_ac, configuration.mise_a_jour.fichier_ac);
  EXPECT_TRUE(reglages.fichier_ac.empty());  // a default build trusts the system's store only
  // /proc/self/exe is a link, and canonical resolves it to the real path of the running program.
  // An update has to replace that file, not the link.
  EXPECT_EQ(reglages.executable, fs::canonical("/proc/self/exe"));
  EXPECT_EQ(reglages.plateforme, plateforme_courante());
}

}  // namespace
}  // namespace vestrio
