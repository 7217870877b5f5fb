/*
 * Runs the command-line program as a separate process and checks the text it prints. One test
 * follows a launch from its reply through its events to the end; the other installs a copy of the
 * program with its own resource folder. Separate runs share nothing but files, so what one
 * prepares the next must find on disk.
 */
#include "banc_creation.hpp"
#include "outils/vestrio_commande.hpp"

#include <algorithm>
#include <sstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct CommandeCreation : test::BancCreation {
  CommandeCreation() { installer_faux_claude(bin); }

  // Splits on line feeds only, so a carriage return inside a line survives and the final line
  // break adds no empty entry.
  static std::vector<std::string> lignes(const std::string& texte) {
    std::vector<std::string> liste;
    std::istringstream flux(texte);
    for (std::string ligne; std::getline(flux, ligne);) liste.push_back(ligne);
    return liste;
  }
};

TEST_F(CommandeCreation, UnLancementAfficheSesEvenementsJusquALaFin) {
  scenario("lignes");
  const auto sortie = test::executer({"--attendre", "claude-fin", "lancer", R"({"marque":"acme","message":"m"})"});
  EXPECT_EQ(sortie.statut, 0);
  const auto recues = lignes(sortie.texte);
  // Six is the reply, four output lines and the end event. Error lines are not counted, as they
  // may be missing.
  ASSERT_GE(recues.size(), 6u) << sortie.texte;
  ASSERT_TRUE(recues[0].starts_with("ok \"")) << recues[0];
  // The reply is `ok "` followed by the id, so the id starts at position 4 and takes 36
  // characters.
  const std::string run = recues[0].substr(4, 36);
  const auto evenement = [&](const char* nom, const std::string& ligne) {
    return std::string("evenement ") + nom + " " + json_compact(Json{{"run", run}, {"ligne", ligne}});
  };
  std::vector<std::string> sorties;
  std::vector<std::string> erreurs;
  // Starts after the reply and stops before the last line, which is checked separately as the end
  // event.
  for (std::size_t i = 1; i + 1 < recues.size(); ++i) {
    (recues[i].starts_with("evenement claude-evt") ? sorties : erreurs).push_back(recues[i]);
  }
  // A carriage return closing a line is removed, one in the middle is kept, and a last line
  // without a line feed is still delivered.
  EXPECT_EQ(sorties, (std::vector<std::string>{
                         evenement("claude-evt", R"({"type":"system"})"), evenement("claude-evt", "CR final"),
                         evenement("claude-evt", "CR\rdedans"), evenement("claude-evt", "sans fin de ligne")}));
  // The error stream has its own reader: its lines may come after the end, and are then not shown.
  const std::vector<std::string> toutes_erreurs = {evenement("claude-err", "e1"), evenement("claude-err", "e2")};
  // Also guards the comparison below, which reads as many expected entries as were received.
  // Nothing, `e1`, or `e1` then `e2` are accepted; `e2` alone is not.
  ASSERT_LE(erreurs.size(), toutes_erreurs.size());
  EXPECT_TRUE(std::equal(erreurs.begin(), erreurs.end(), toutes_erreurs.begin())) << sortie.texte;
  // The end event carries the exit code as text and must be the last thing printed.
  EXPECT_EQ(recues.back(), evenement("claude-fin", "3"));
}

TEST_F(CommandeCreation, LesMarquesDesRessourcesVoisinesDuProgrammeSontCopiees) {
  // The resource folder is the one beside the program: a copy of the program gets its own.
  const fs::path installe = profil.home() / "installe";
  // `copy_file` does not create missing folders, so the destination has to exist first.
  fs::create_directories(installe);
  fs::copy_file(fs::path(VESTRIO_BINARY_DIR) / "vestrio-commande", installe / "vestrio-commande");
  test::ecrire_fichier_texte(installe / "ressources/marques/demo/marque.json",
                             R"({"id":"demo","nom":"Démo","description":"prête","couleur":"#123456"})");
  test::ecrire_fichier_texte(installe / "ressources/modele/post-reseaux/SKILL.md", "description: pour {{NOM}}\n");
  const std::string programme = (installe / "vestrio-commande").string();
  // Listing is the first command run, so the bundled brand must already be copied when the program
  // answers it.
  EXPECT_EQ(test::executer_programme(programme, {"marques"}).texte,
            "ok "
            R"([{"id":"demo","nom":"Démo","description":"prête","couleur":"#123456"}])"
            "\n");
  EXPECT_EQ(
      test::executer_programme(programme, {"preparer_marque", R"({"marque":"neuve","nom":"Neuve","description":""})"})
          .texte,
      "ok null\n");
  // The name given to `preparer_marque` has replaced `{{NOM}}`, which shows that the template came
  // from the folder beside this copy.
  EXPECT_EQ(test::executer_programme(programme, {"skills", R"({"marque":"neuve"})"}).texte,
            "ok "
            R"([{"nom":"post-reseaux","description":"pour Neuve"}])"
            "\n");
}

}  // namespace
}  // namespace vestrio
