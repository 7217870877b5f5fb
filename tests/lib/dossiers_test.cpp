/*
 * Checks where the application puts its documents and its data, as derived from HOME,
 * XDG_CONFIG_HOME and the user-dirs.dirs file, and how a path becomes displayable text. Each
 * folder test builds its own temporary profile, so settings don't carry over.
 */
#include "lib/dossiers.hpp"

#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio {
namespace {

using test::ProfilTemporaire;

void ecrire(const std::filesystem::path& chemin, const std::string& contenu) {
  std::filesystem::create_directories(chemin.parent_path());
  std::ofstream(chemin) << contenu;
}

TEST(DossierPropre, DocumentsParDefautSousLeProfil) {
  ProfilTemporaire profil;
  EXPECT_EQ(dossier_propre(), profil.home() / "Documents" / "Brenmoor");
}

TEST(DossierPropre, DocumentsDeclaresDansUserDirs) {
  struct Cas {
    std::string ligne;
    std::string attendu_relatif;
  };
  // `$HOME` is expanded, alone or as a prefix. A value that is neither absolute nor under `$HOME`
  // is ignored, which brings back the default `Documents`.
  for (const Cas& cas : {Cas{"XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"", "Mes documents/Brenmoor"},
                         Cas{"XDG_DOCUMENTS_DIR=\"$HOME\"", "Brenmoor"},
                         Cas{"# commentaire\nXDG_DOCUMENTS_DIR=relatif", "Documents/Brenmoor"}}) {
    ProfilTemporaire profil;
    ecrire(profil.home() / ".config" / "user-dirs.dirs", cas.ligne + "\n");
    EXPECT_EQ(dossier_propre(), profil.home() / cas.attendu_relatif) << cas.ligne;
  }
}

TEST(DossierPropre, DocumentsAbsolusEtConfigurationXdg) {
  ProfilTemporaire profil;
  const auto configuration = profil.home() / "conf";
  // This variable moves both the place where user-dirs.dirs is looked up and the application's
  // data folder.
  profil.environnement.definir("XDG_CONFIG_HOME", configuration.string());
  ecrire(configuration / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (profil.home() / "ailleurs").string() + "\"\n");
  EXPECT_EQ(dossier_propre(), profil.home() / "ailleurs" / "Brenmoor");
  EXPECT_EQ(dossier_donnees_application(), configuration / "fr.brenmoor.app");
}

// Here the fallback is the home folder itself, not its `Documents` as for a relative value.
TEST(DossierPropre, DocumentsNonUtf8RetombeSurLeProfil) {
  ProfilTemporaire profil;
  ecrire(profil.home() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\xff\xfe\"\n");
  EXPECT_EQ(dossier_propre(), profil.home() / "Brenmoor");
}

// Without HOME the documents folder is still given, as a relative path, but there is no data
// folder at all.
TEST(DossierPropre, SansProfilCheminRelatif) {
  ProfilTemporaire profil;
  profil.environnement.definir("HOME", std::nullopt);
  EXPECT_EQ(dossier_propre(), std::filesystem::path("Brenmoor"));
  EXPECT_EQ(dossier_donnees_application(), std::nullopt);
}

TEST(DossierPropre, DonneesApplicationSousConfigParDefaut) {
  ProfilTemporaire profil;
  EXPECT_EQ(dossier_donnees_application(), profil.home() / ".config" / "fr.brenmoor.app");
}

TEST(CheminTexte, RemplaceLesOctetsInvalides) {
  // The single invalid byte becomes U+FFFD, three bytes in UTF-8.
  EXPECT_EQ(chemin_texte("/a/\xff/b"), "/a/\xEF\xBF\xBD/b");
  EXPECT_EQ(chemin_texte("/a/é"), "/a/é");
}

}  // namespace
}  // namespace vestrio
