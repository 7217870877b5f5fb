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

struct Sortie {
  int statut = -1;
  std::string texte;
};

// Runs build/vestrio-commande with these arguments and the test's environment, and collects its
// standard output.
Sortie executer(const std::vector<std::string>& arguments) {
  std::vector<std::string> tout = {std::string(VESTRIO_BINARY_DIR) + "/vestrio-commande"};
  tout.insert(tout.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : tout) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int tube[2];
  if (pipe(tube) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, tube[0]);
  pid_t pid = 0;
  const int lance = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(tube[1]);
  Sortie sortie;
  if (lance != 0) {
    close(tube[0]);
    return sortie;
  }
  char tampon[4096];
  for (ssize_t n; (n = read(tube[0], tampon, sizeof tampon)) > 0;) sortie.texte.append(tampon, static_cast<std::size_t>(n));
  close(tube[0]);
  int statut = 0;
  waitpid(pid, &statut, 0);
  sortie.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return sortie;
}

struct Executeur : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path propre = profil.home() / "Documents" / "Brenmoor";
};

TEST_F(Executeur, UneLigneParReponseStatutZero) {
  const std::string indisponible = "erreur Cette fonction n'est pas encore disponible dans cette version.\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cas = {
      {{"dossier"}, "ok " + json_compact(Json(propre.string())) + "\n"},
      {{"dossier", R"({"marque":"a.b"})"}, "erreur Marque invalide\n"},
      {{"Dossier"}, "erreur Command Dossier not found\n"},
      {{"mail_tri_lots"}, "erreur Command mail_tri_lots not found\n"},
      {{"skills", "{}"}, "erreur invalid args `marque` for command `skills`: command skills missing required key marque\n"},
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
  EXPECT_GT(std::stoull(heure.texte.substr(3)), 1'700'000'000u);
}

TEST_F(Executeur, CorpsBrutEtEntetes) {
  const auto fichier = profil.home() / "photo.jpg";
  std::ofstream(fichier) << "octets";
  const std::string indisponible = "erreur Cette fonction n'est pas encore disponible dans cette version.\n";
  EXPECT_EQ(executer({"--corps", fichier.string(), "ecrire_upload"}).texte, "erreur marque manquant\n");
  EXPECT_EQ(executer({"--corps", fichier.string(), "--entete", "marque=acme", "ecrire_upload"}).texte,
            "erreur nom manquant\n");
  EXPECT_EQ(executer({"--entete", "Marque=acme", "--entete", "nom=p.jpg", "--corps", fichier.string(), "ecrire_upload"})
                .texte,
            indisponible);
  EXPECT_EQ(executer({"--corps", fichier.string(), "skills"}).texte,
            "erreur invalid args `marque` for command `skills`: command skills expected a value for key marque but "
            "the IPC call used a bytes payload\n");
}

TEST_F(Executeur, AccorderUnCheminCommeUnDialogue) {
  const auto choisi = profil.home() / "Bureau" / "export.csv";
  fs::create_directories(choisi.parent_path());
  const std::string arguments = json_compact(Json{{"chemin", choisi.string()}, {"base64", "QUJD"}});
  EXPECT_EQ(executer({"ecrire_fichier", arguments}).texte, "erreur Chemin non autorisé.\n");
  EXPECT_FALSE(fs::exists(choisi));
  EXPECT_EQ(executer({"--accorder", choisi.string(), "ecrire_fichier", arguments}).texte, "ok null\n");
  EXPECT_EQ(executer({"--accorder", choisi.string(), "lire_fichier", json_compact(Json{{"chemin", choisi.string()}})})
                .texte,
            "ok \"QUJD\"\n");
}

TEST_F(Executeur, MauvaisUsage) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {}, {"skills", "{pas du json"}, {"--inconnue", "skills"}, {"skills", "{}", "{}"}, {"--entete", "x", "skills"}}) {
    const auto sortie = executer(arguments);
    EXPECT_EQ(sortie.statut, 2) << arguments.size();
    EXPECT_EQ(sortie.texte, "");
  }
}

}  // namespace
}  // namespace vestrio
