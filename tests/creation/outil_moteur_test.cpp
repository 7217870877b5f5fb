/*
 * Checks how external tools are located and what environment they are started with. The search
 * path puts the profile's `.local/bin` before `PATH`; `trouver_claude` looks for its tool there,
 * and `commande_outil` passes the same path to the child after removing certain variables. The
 * tests work by changing environment variables and dropping small scripts into the bench's
 * folders.
 */
#include "creation/outil_moteur.hpp"

#include "banc_creation.hpp"

#include <sys/stat.h>

#include <algorithm>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct OutilMoteur : test::BancCreation {};

// The owner's execute permission matters as much as the content: without it a file found through
// `PATH` is passed over.
void script(const fs::path& chemin, const std::string& corps) {
  test::ecrire_fichier_texte(chemin, "#!/bin/sh\n" + corps + "\n");
  fs::permissions(chemin, fs::perms::owner_all);
}

TEST_F(OutilMoteur, LeCheminEnrichiMetLeBinDuProfilDevantLePath) {
  struct Cas {
    std::optional<std::string> home;
    std::optional<std::string> path;
    std::string attendu;
  };
  // An absent `PATH` must leave no trailing colon, and an absent `HOME` leaves the relative folder
  // `.local/bin`.
  const Cas cas[] = {
      {"/maison", "/a:/b", "/maison/.local/bin:/a:/b"},
      {"/maison", std::nullopt, "/maison/.local/bin"},
      {std::nullopt, "/a", ".local/bin:/a"},
  };
  for (const Cas& c : cas) {
    test::EnvironnementTemporaire env;
    env.definir("HOME", c.home);
    env.definir("PATH", c.path);
    EXPECT_EQ(chemin_enrichi(), c.attendu);
    // The child's PATH is the whole search path, even when the program has none.
    const auto commande = commande_outil("/x");
    const auto path = std::find_if(commande.environnement.begin(), commande.environnement.end(),
                                   [](const auto& v) { return v.first == "PATH"; });
    ASSERT_NE(path, commande.environnement.end());
    EXPECT_EQ(path->second, c.attendu);
  }
}

TEST_F(OutilMoteur, SeulesLesVariablesDuMoteurSontRetireesDeLEnfant) {
  struct Cas {
    const char* nom;
    bool retiree;
  };
  // Some names go by prefix and others only when equal: `CLAUDE_CODE_` alone is removed but
  // `CLAUDE_CODEX` stays, and `ANTHROPIC_BASE_URL` goes while `ANTHROPIC_BASE_URL_2` stays. Case
  // counts.
  const Cas cas[] = {
      {"CLAUDECODE", true},
      {"CLAUDE_PID", true},
      {"CLAUDE_EFFORT", true},
      {"ANTHROPIC_BASE_URL", true},
      {"CLAUDE_CODE_ENTRYPOINT", true},
      {"CLAUDE_CODE_", true},
      {"CLAUDE_AGENT_SDK", true},
      {"CLAUDE_AGENT_SDK_VERSION", true},
      {"CLAUDE_CODEX", false},
      {"claudecode", false},
      {"Claude_Pid", false},
      {"ANTHROPIC_API_KEY", false},
      {"ANTHROPIC_BASE_URL_2", false},
      {"CLAUDE", false},
      {"XCLAUDECODE", false},
  };
  for (const Cas& c : cas) environnement.definir(c.nom, "v");
  const auto retirees = variables_a_retirer();
  const auto commande = commande_outil("/x");
  for (const Cas& c : cas) {
    // Counting, not just searching, also rules out a name listed twice.
    EXPECT_EQ(std::count(retirees.begin(), retirees.end(), c.nom), c.retiree ? 1 : 0) << c.nom;
    const bool gardee = std::any_of(commande.environnement.begin(), commande.environnement.end(),
                                    [&](const auto& v) { return v.first == c.nom; });
    // Checked both ways: the child's list must still carry the variables that are kept, so it is a
    // full environment and not a list of changes.
    EXPECT_EQ(gardee, !c.retiree) << c.nom;
  }
}

TEST_F(OutilMoteur, LOutilDuProfilPasseAvantCeluiDuPath) {
  // Starting from nothing shows that no tool of the host machine is visible, otherwise the results
  // below would mean little.
  EXPECT_EQ(trouver_claude(), std::nullopt);
  installer_faux_claude(bin);
  EXPECT_EQ(trouver_claude(), bin / "claude");
  // Anything at the profile's place counts, even a file that cannot run.
  test::ecrire_fichier_texte(profil.home() / ".local/bin/claude", "");
  EXPECT_EQ(trouver_claude(), profil.home() / ".local/bin/claude");
}

TEST_F(OutilMoteur, UnFichierNonExecutableDuPathNEstPasUnOutil) {
  test::ecrire_fichier_texte(bin / "claude", "#!/bin/sh\n");
  fs::permissions(bin / "claude", fs::perms::owner_read | fs::perms::owner_write);
  // A directory of the right name is no tool either, though directories usually carry execute
  // bits.
  fs::create_directories(profil.home() / "autre" / "claude");
  // The doubled colon makes an empty entry between the two folders, which must not yield a tool.
  environnement.definir("PATH", bin.string() + "::" + (profil.home() / "autre").string());
  EXPECT_EQ(trouver_claude(), std::nullopt);
}

TEST_F(OutilMoteur, UnPythonQuiEchoueSurVersionEstPasse) {
  // Only the bench's folder remains in `PATH`, so a Python of the host machine cannot answer.
  environnement.definir("PATH", bin.string());
  EXPECT_EQ(trouver_python(), std::nullopt);
  // `python3` exists but fails, so the search has to go on to `python`. Once `python3` works, it
  // wins again even though `python` is still there.
  script(bin / "python3", "exit 1");
  EXPECT_EQ(trouver_python(), std::nullopt);
  script(bin / "python", "echo Python 3.11.2");
  EXPECT_EQ(trouver_python(), bin / "python");
  script(bin / "python3", "echo Python 3.12.0");
  EXPECT_EQ(trouver_python(), bin / "python3");
}

}  // namespace
}  // namespace vestrio
