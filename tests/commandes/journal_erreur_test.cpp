/*
 * Sends texts to `journal_erreur` and reads back `erreurs.log` from a temporary profile. An
 * accepted text becomes one record, made of a Unix time in brackets, a space, the text and a
 * newline. The answer stays null even when the log cannot be written, whereas a missing or
 * mistyped argument is an error and writes nothing.
 */
#include "appel.hpp"
#include "lib/maintenant.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::appeler;

struct JournalErreur : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path journal() const { return profil.home() / "Documents" / "Brenmoor" / "erreurs.log"; }
  // A log that does not exist reads as an empty string.
  std::string contenu() const {
    std::ifstream fichier(journal(), std::ios::binary);
    std::stringstream tampon;
    tampon << fichier.rdbuf();
    return tampon.str();
  }
  std::string journaliser(const std::string& texte) {
    return appeler("journal_erreur", Json{{"texte", texte}}).texte();
  }
};

// Repeats a whole string because one accented letter or emoji takes several bytes, which the fill
// constructor of `std::string` cannot repeat.
std::string repeter(const std::string& motif, std::size_t fois) {
  std::string texte;
  for (std::size_t i = 0; i < fois; ++i) texte += motif;
  return texte;
}

TEST_F(JournalErreur, UnEnregistrementDateParAppelDossierEtFichierCrees) {
  const auto avant = secondes_unix();
  EXPECT_EQ(journaliser("erreur · boum\nat f (x.js:1)"), "ok null");
  EXPECT_EQ(journaliser(""), "ok null");
  const auto apres = secondes_unix();
  // The whole log must match, so a third record or stray text fails. The empty text still gives a
  // record, with nothing after the space.
  const std::regex forme(R"(\[(\d+)\] erreur · boum\nat f \(x\.js:1\)\n\[(\d+)\] \n)");
  std::smatch trouve;
  const auto texte = contenu();
  ASSERT_TRUE(std::regex_match(texte, trouve, forme)) << texte;
  for (int i : {1, 2}) {
    const auto secondes = std::stoull(trouve[i].str());
    EXPECT_GE(secondes, avant);
    EXPECT_LE(secondes, apres);
  }
}

TEST_F(JournalErreur, CoupeAHuitMilleCaracteresPasOctets) {
  struct Cas {
    std::string texte;
    std::string garde;
  };
  // The limit counts code points. The first row keeps 5000 + 3000 = 8000 characters, which is
  // 13000 bytes; 8000 emoji take 32000 bytes. The last row ends its 8000 on a two-byte "ü", which
  // must stay whole while the newline after it is dropped.
  const std::vector<Cas> cas = {
      {repeter("é", 5000) + repeter("a", 4000), repeter("é", 5000) + repeter("a", 3000)},
      {repeter("😀", 9000), repeter("😀", 8000)},
      {repeter("€", 8000), repeter("€", 8000)},
      {repeter("x", 7999) + "ü\nsuite", repeter("x", 7999) + "ü"},
  };
  for (const auto& [texte, garde] : cas) {
    std::error_code ignore;
    fs::remove(journal(), ignore);
    EXPECT_EQ(journaliser(texte), "ok null");
    const auto ecrit = contenu();
    // The first "] " closes the time, since only digits come before it; removing the log for each
    // row leaves a single record to search.
    const auto debut = ecrit.find("] ");
    ASSERT_NE(debut, std::string::npos);
    EXPECT_EQ(ecrit.substr(debut + 2), garde + "\n") << garde.size();
  }
}

TEST_F(JournalErreur, UnJournalInaccessibleRepondQuandMemeNull) {
  // A folder at the log's own path makes opening it fail; further down, a file replaces the parent
  // folder so that creating it fails too.
  fs::create_directories(journal());
  EXPECT_EQ(journaliser("perdu"), "ok null");
  fs::remove(journal());
  fs::remove_all(journal().parent_path());
  std::ofstream(journal().parent_path()) << "un fichier à la place du dossier";
  EXPECT_EQ(journaliser("perdu aussi"), "ok null");
}

TEST_F(JournalErreur, SeulUnTexteManquantOuMalTypeEstRefuse) {
  EXPECT_EQ(
      appeler("journal_erreur", Json::object()).texte(),
      "erreur invalid args `texte` for command `journal_erreur`: command journal_erreur missing required key texte");
  EXPECT_EQ(appeler("journal_erreur", Json{{"texte", 3}}).texte(),
            "erreur invalid args `texte` for command `journal_erreur`: invalid type: integer `3`, expected a string");
  // Arguments are checked before the log is touched, so neither the bad calls nor their errors
  // create it.
  EXPECT_FALSE(fs::exists(journal()));
}

}  // namespace
}  // namespace vestrio
