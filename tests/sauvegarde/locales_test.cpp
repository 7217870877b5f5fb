/*
 * Sends the commands for a firm's local backup folder through `appeler` and checks both the text
 * they answer ("ok" plus JSON, or "erreur" plus a message) and what is then on disk. The fixture
 * works under the home of a test profile: it places files with chosen sizes and dates, and lists
 * the names that remain. The tests cover how a slug becomes a folder, how archives are listed
 * newest first, and how old ones sharing a prefix are deleted.
 */
#include "commandes/appel.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::appeler;

// `profil` must stay declared first: members are initialised in declaration order, `racine` is
// built from its home and `dossier` from `racine`.
struct Locales : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path racine = profil.home() / "Documents" / "Brenmoor" / "Sauvegardes";
  fs::path dossier = racine / "acme";

  // A file of `taille` bytes last written at `date` (seconds since 1970).
  void poser(const std::string& nom, std::size_t taille, std::int64_t date) {
    fs::create_directories(dossier);
    // The temporary stream is closed at the end of this statement, so its write cannot overwrite
    // the date set below.
    std::ofstream(dossier / nom) << std::string(taille, 'x');
    // The first slot is the access time, the second the modification time.
    const timespec temps[2] = {{date, 0}, {date, 0}};
    utimensat(AT_FDCWD, (dossier / nom).c_str(), temps, 0);
  }
  std::vector<std::string> noms() const {
    std::vector<std::string> liste;
    for (const auto& e : fs::directory_iterator(dossier)) liste.push_back(e.path().filename().string());
    // `directory_iterator` promises no order, so the names are sorted (by bytes) before being
    // compared.
    std::sort(liste.begin(), liste.end());
    return liste;
  }
  static std::string ranger(const std::string& prefixe, std::uint64_t garder) {
    return appeler("sauvegarde_ranger", Json{{"slug", "acme"}, {"prefixe", prefixe}, {"garder", garder}}).texte();
  }
};

TEST_F(Locales, DossierDeLEntreprise) {
  // A slug loses its unsuitable characters rather than being refused: "ma-boîte_2" becomes
  // "ma-bote_2". It is an error when nothing usable is left, as with "é" or "../..".
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"ma-boîte_2", "ok " + json_compact(Json((racine / "ma-bote_2").string()))},
      {"acme", "ok " + json_compact(Json((racine / "acme").string()))},
      {"../..", "erreur Entreprise invalide"},
      {"é", "erreur Entreprise invalide"},
      {"", "erreur Entreprise invalide"},
  };
  // Listing goes first, while nothing exists: it must answer an empty list without creating the
  // folder. The next loop creates folders, after which the check on `racine` could not hold.
  for (const auto& [slug, attendu] : cas) {
    EXPECT_EQ(appeler("sauvegardes_locales", Json{{"slug", slug}}).texte(),
              attendu.starts_with("ok") ? "ok []" : attendu)
        << slug;
    EXPECT_FALSE(fs::exists(racine)) << slug;
  }
  for (const auto& [slug, attendu] : cas) {
    EXPECT_EQ(appeler("sauvegarde_dossier", Json{{"slug", slug}}).texte(), attendu) << slug;
  }
  EXPECT_TRUE(fs::is_directory(racine / "ma-bote_2"));
  EXPECT_EQ(appeler("sauvegarde_ranger", Json{{"slug", "é"}, {"prefixe", "Auto-"}, {"garder", 4}}).texte(),
            "erreur Entreprise invalide");
  // Something else standing where the folder goes.
  std::ofstream(racine / "fichier") << "x";
  // `racine` exists by now thanks to the loop above; error 17 is EEXIST.
  EXPECT_EQ(appeler("sauvegarde_dossier", Json{{"slug", "fichier"}}).texte(), "erreur File exists (os error 17)");
}

TEST_F(Locales, ListeDesArchivesLaPlusRecenteDabord) {
  // The extension matches in either case. The ".partiel" and ".bak" files carry the newest dates,
  // so they would head the list if they were let in; the file dated before 1970 is absent from the
  // expected answer too.
  poser("COPIE.ZIP", 10, 1'700'000'300);
  poser("copie.zip.partiel", 11, 1'700'000'900);
  poser("copie.zip.bak", 12, 1'700'000'900);
  poser("Auto-acme-1.zip", 13, 1'700'000'100);
  poser("Vestrio-acme.zip", 14, 1'700'000'500);
  poser("avant-1970.zip", 15, -10);
  fs::create_directories(dossier / "dossier.zip");
  const timespec temps[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
  utimensat(AT_FDCWD, (dossier / "dossier.zip").c_str(), temps, 0);
  const auto appel = appeler("sauvegardes_locales", Json{{"slug", "acme"}});
  ASSERT_TRUE(appel.reponse && *appel.reponse) << appel.texte();
  const auto d = dossier.string();
  // A directory's own size depends on the file system, so it is read here rather than written into
  // the expected text.
  const auto taille_dossier = [&] {
    struct stat s {};
    stat((dossier / "dossier.zip").c_str(), &s);
    return static_cast<std::uint64_t>(s.st_size);
  }();
  EXPECT_EQ(json_compact(appel.reponse->valeur.value()),
            "[{\"nom\":\"Vestrio-acme.zip\",\"chemin\":\"" + d +
                "/Vestrio-acme.zip\",\"taille\":14,\"date\":1700000500},"
                "{\"nom\":\"COPIE.ZIP\",\"chemin\":\"" +
                d +
                "/COPIE.ZIP\",\"taille\":10,\"date\":1700000300},"
                "{\"nom\":\"Auto-acme-1.zip\",\"chemin\":\"" +
                d +
                "/Auto-acme-1.zip\",\"taille\":13,\"date\":1700000100},"
                "{\"nom\":\"dossier.zip\",\"chemin\":\"" +
                d + "/dossier.zip\",\"taille\":" + std::to_string(taille_dossier) + ",\"date\":1600000000}]");
}

TEST_F(Locales, RangerNeGardeQueLesDernieresDuPrefixe) {
  struct Cas {
    std::string prefixe;
    std::uint64_t garder;
    std::string reponse;
    std::vector<std::string> restent;
  };
  // Written in the byte order `noms` produces (capitals, lower case, then "é"), so it also serves
  // as the expected listing when nothing is deleted.
  const std::vector<std::string> tout = {"Auto-1.zip",    "Auto-2.zip",    "Auto-3.zip", "Auto-4.zip", "Auto-5.zip",
                                         "Vestrio-1.zip", "Vestrio-2.zip", "auto-6.zip", "éé-1.zip",   "éé-2.zip"};
  // Keeping 0 acts like keeping 1. The prefix is case-sensitive, so "auto-6.zip" stays, and its
  // length counts in bytes: "abc" (3) is too short, while "éé" (2 letters, 4 bytes) is accepted.
  const std::vector<Cas> cas = {
      {"Auto-",
       4,
       "ok 1",
       {"Auto-2.zip", "Auto-3.zip", "Auto-4.zip", "Auto-5.zip", "Vestrio-1.zip", "Vestrio-2.zip", "auto-6.zip",
        "éé-1.zip", "éé-2.zip"}},
      {"Auto-", 0, "ok 4", {"Auto-5.zip", "Vestrio-1.zip", "Vestrio-2.zip", "auto-6.zip", "éé-1.zip", "éé-2.zip"}},
      {"Auto-", 1, "ok 4", {"Auto-5.zip", "Vestrio-1.zip", "Vestrio-2.zip", "auto-6.zip", "éé-1.zip", "éé-2.zip"}},
      {"Auto-", 10, "ok 0", tout},
      {"abc", 1, "erreur Préfixe trop court", tout},
      {"", 1, "erreur Préfixe trop court", tout},
      {"éé",
       1,
       "ok 1",
       {"Auto-1.zip", "Auto-2.zip", "Auto-3.zip", "Auto-4.zip", "Auto-5.zip", "Vestrio-1.zip", "Vestrio-2.zip",
        "auto-6.zip", "éé-2.zip"}},
  };
  for (const auto& c : cas) {
    fs::remove_all(dossier);
    for (std::size_t i = 0; i < tout.size(); ++i) {
      // Dates rise by a minute within the "Auto-" group: Auto-1 gets minute 0 and Auto-5 minute 4,
      // so keeping 4 deletes Auto-1. For "éé-1" (i = 8) the minute is 3 + 8 = 11, for "éé-2" 4 + 9
      // = 13.
      poser(tout[i], 5, 1'700'000'000 + static_cast<std::int64_t>(i % 5 + (tout[i].starts_with("éé") ? i : 0)) * 60);
    }
    // A read-only archive is deleted all the same.
    chmod((dossier / "Auto-1.zip").c_str(), 0444);
    EXPECT_EQ(ranger(c.prefixe, c.garder), c.reponse) << c.prefixe << " " << c.garder;
    EXPECT_EQ(noms(), c.restent) << c.prefixe << " " << c.garder;
  }
  // A folder that does not exist counts as having nothing to delete, not as an error.
  fs::remove_all(dossier);
  EXPECT_EQ(ranger("Auto-", 4), "ok 0");
}

}  // namespace
}  // namespace vestrio
