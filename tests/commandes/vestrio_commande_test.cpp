/*
 * Hands argument lists to `executer` and checks the status and the text that come back. The
 * arguments are options, a command name and optionally a JSON body. A command that ran gives one
 * line starting with "ok" or "erreur" and status 0, even when it refused; unusable arguments give
 * status 2 and no text. `--corps` sends a file's bytes in place of JSON, `--entete` adds a header
 * and `--accorder` grants a path.
 */
#include "outils/vestrio_commande.hpp"
#include "lib/reponse_commande.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::executer;

struct Executeur : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path propre = profil.home() / "Documents" / "Brenmoor";
};

TEST_F(Executeur, UneLigneParReponseStatutZero) {
  const std::string indisponible = "erreur Cette fonction n'est pas encore disponible dans cette version.\n";
  // A few rows fix less obvious rules: command names are case-sensitive, a body can be left out,
  // and "a.b" is refused by `dossier` while `mail_compte` answers null for it.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cas = {
      {{"dossier"}, "ok " + json_compact(Json(propre.string())) + "\n"},
      {{"dossier", R"({"marque":"a.b"})"}, "erreur Marque invalide\n"},
      {{"Dossier"}, "erreur Command Dossier not found\n"},
      {{"mail_tri_lots"}, "erreur Command mail_tri_lots not found\n"},
      {{"skills", "{}"},
       "erreur invalid args `marque` for command `skills`: command skills missing required key marque\n"},
      {{"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":-1})"},
       "erreur invalid args `page` for command `mail_liste`: invalid value: integer `-1`, expected u32\n"},
      {{"mail_dossiers", R"({"entreprise":"a"})"}, "erreur Aucune boîte mail branchée.\n"},
      {{"mail_comptes", R"({"entreprise":"a"})"}, "ok []\n"},
      {{"mail_compte", R"({"entreprise":"a.b"})"}, "ok null\n"},
      {{"journal_erreur", R"({"texte":"vu"})"}, "ok null\n"},
      {{"ecrire_upload"}, "erreur Fichier vide\n"},
  };
  for (const auto& [arguments, attendu] : cas) {
    const auto sortie = executer(arguments);
    EXPECT_EQ(sortie.statut, 0) << arguments[0];
    EXPECT_EQ(sortie.texte, attendu) << arguments[0];
  }
  const auto heure = executer({"maintenant"});
  EXPECT_EQ(heure.texte.rfind("ok ", 0), 0u) << heure.texte;
  // The time changes on each run, so it gets a lower bound instead of an exact text. `substr(3)`
  // skips "ok ", and `stoull` stops at the final newline.
  EXPECT_GT(std::stoull(heure.texte.substr(3)), 1'700'000'000u);
}

TEST_F(Executeur, CorpsBrutEtEntetes) {
  const auto fichier = profil.home() / "photo.jpg";
  std::ofstream(fichier) << "octets";
  // `marque` is looked for before `nom`: with both absent, only the first is reported.
  EXPECT_EQ(executer({"--corps", fichier.string(), "ecrire_upload"}).texte, "erreur marque manquant\n");
  EXPECT_EQ(executer({"--corps", fichier.string(), "--entete", "marque=acme", "ecrire_upload"}).texte,
            "erreur nom manquant\n");
  // The capital in "Marque" shows that header names ignore case, and `--corps` may follow the
  // headers.
  EXPECT_EQ(executer({"--entete", "Marque=acme", "--entete", "nom=p.jpg", "--corps", fichier.string(), "ecrire_upload"})
                .texte,
            "ok " + json_compact(Json((propre / "marques" / "acme" / "uploads" / "p.jpg").string())) + "\n");
  std::ifstream envoye(propre / "marques" / "acme" / "uploads" / "p.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(envoye), {}), "octets");
  // A command that expects JSON answers raw bytes with an argument error, still in the usual
  // "erreur" form.
  EXPECT_EQ(executer({"--corps", fichier.string(), "skills"}).texte,
            "erreur invalid args `marque` for command `skills`: command skills expected a value for key marque but "
            "the IPC call used a bytes payload\n");
}

TEST_F(Executeur, AccorderUnCheminCommeUnDialogue) {
  const auto choisi = profil.home() / "Bureau" / "export.csv";
  fs::create_directories(choisi.parent_path());
  const std::string arguments = json_compact(Json{{"chemin", choisi.string()}, {"base64", "QUJD"}});
  // The parent folder exists, so the refusal comes from the missing grant and not from the disk.
  EXPECT_EQ(executer({"ecrire_fichier", arguments}).texte, "erreur Chemin non autorisé.\n");
  EXPECT_FALSE(fs::exists(choisi));
  EXPECT_EQ(executer({"--accorder", choisi.string(), "ecrire_fichier", arguments}).texte, "ok null\n");
  EXPECT_EQ(
      executer({"--accorder", choisi.string(), "lire_fichier", json_compact(Json{{"chemin", choisi.string()}})}).texte,
      "ok \"QUJD\"\n");
}

TEST_F(Executeur, MauvaisUsage) {
  // In order: no command, malformed JSON, an unknown option, two bodies, and a header without "=".
  for (const auto& arguments : std::vector<std::vector<std::string>>{{},
                                                                     {"skills", "{pas du json"},
                                                                     {"--inconnue", "skills"},
                                                                     {"skills", "{}", "{}"},
                                                                     {"--entete", "x", "skills"}}) {
    const auto sortie = executer(arguments);
    // The size labels a failure because the first list is empty and has no `arguments[0]` to
    // print.
    EXPECT_EQ(sortie.statut, 2) << arguments.size();
    EXPECT_EQ(sortie.texte, "");
  }
}

}  // namespace
}  // namespace vestrio
