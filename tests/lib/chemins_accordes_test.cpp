/*
 * Checks which paths are accepted: those inside the application's own folder, and those granted
 * one by one as a dialog would. The fixture gives each test a temporary profile with one folder
 * inside the allowed area and one outside it.
 */
#include "lib/chemins_accordes.hpp"

#include "lib/dossiers.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct CheminsAccordes : ::testing::Test {
  test::ProfilTemporaire profil;
  // Must stay after `profil`: the folder is worked out from the profile in place at that moment.
  fs::path propre = dossier_propre();
  CheminsAccordes() {
    // Grants outlive a test, so they are cleared before and after each one.
    oublier_chemins_accordes();
    fs::create_directories(propre / "sous");
    fs::create_directories(profil.home() / "ailleurs");
  }
  ~CheminsAccordes() override { oublier_chemins_accordes(); }
};

TEST_F(CheminsAccordes, DansLeDossierPropreAToutesProfondeurs) {
  EXPECT_TRUE(chemin_accepte((propre / "a.txt").string()));
  EXPECT_TRUE(chemin_accepte((propre / "sous" / "nouveau" / "b.pdf").string()));
  EXPECT_TRUE(chemin_accepte(propre.string()));
}

TEST_F(CheminsAccordes, RefusesHorsDuDossierPropre) {
  // Once resolved, `Brenmoor2` still begins with the own folder's text, so a plain prefix
  // comparison would accept it.
  for (const fs::path& chemin : {profil.home() / "ailleurs" / "x.txt", propre / ".." / "Brenmoor2" / "x",
                                 profil.home() / "Documents" / "x.txt", fs::path("/etc/passwd")}) {
    EXPECT_FALSE(chemin_accepte(chemin.string())) << chemin;
  }
  EXPECT_FALSE(chemin_accepte(""));
  EXPECT_FALSE(chemin_accepte(std::string_view((propre / "a\0b").string().c_str(), propre.string().size() + 4)));
}

TEST_F(CheminsAccordes, UnLienSymboliqueVersLExterieurEstRefuse) {
  fs::create_directory_symlink(profil.home() / "ailleurs", propre / "lien");
  EXPECT_FALSE(chemin_accepte((propre / "lien" / "x.txt").string()));
}

TEST_F(CheminsAccordes, CheminRenduParUnDialogue) {
  const auto choisi = profil.home() / "ailleurs" / "facture.pdf";
  EXPECT_FALSE(chemin_accepte(choisi.string()));
  accorder_chemin(choisi);
  EXPECT_TRUE(chemin_accepte(choisi.string()));
  EXPECT_FALSE(chemin_accepte((profil.home() / "ailleurs" / "autre.pdf").string()));
  // Granting a file opened that file alone; granting its folder opens the neighbour too.
  accorder_chemin(profil.home() / "ailleurs");
  EXPECT_TRUE(chemin_accepte((profil.home() / "ailleurs" / "autre.pdf").string()));
}

}  // namespace
}  // namespace vestrio
