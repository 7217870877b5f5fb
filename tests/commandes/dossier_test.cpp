/*
 * Calls `dossier` through the dispatcher, then compares the full answer text and looks at what the
 * call left on disk. The fixture supplies a temporary home, and the expected path goes through
 * `json_compact` like the answer does, so escaping cannot make them differ. The tests cover the
 * plain folder, a folder for a `marque`, refused names, a file in the way and the fallbacks for
 * the documents folder.
 */
#include "appel.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::appeler_json;

struct CommandeDossier : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path propre() const { return profil.home() / "Documents" / "Brenmoor"; }
  std::string ok(const fs::path& chemin) const { return "ok " + json_compact(Json(chemin.string())); }
};

TEST_F(CommandeDossier, SansMarqueOuMarqueNullLeDossierPropreEstCree) {
  // From the second body on the folder already exists, and the answer must still be ok with the
  // same path.
  for (const char* corps : {"{}", R"({"marque":null})", R"({"marque":null})"}) {
    EXPECT_EQ(appeler_json("dossier", corps).texte(), ok(propre())) << corps;
    EXPECT_TRUE(fs::is_directory(propre()));
  }
}

TEST_F(CommandeDossier, UneMarqueValideCreeToutLeCheminDUnCoup) {
  EXPECT_EQ(appeler_json("dossier", R"({"marque":"acme-2_x"})").texte(), ok(propre() / "marques" / "acme-2_x"));
  EXPECT_TRUE(fs::is_directory(propre() / "marques" / "acme-2_x"));
  EXPECT_EQ(appeler_json("dossier", R"({"marque":"Café"})").texte(), ok(propre() / "marques" / "Café"));
}

TEST_F(CommandeDossier, MarqueRefuseeNeCreeRien) {
  for (const char* marque : {R"("")", R"("..")", R"("a.b")", R"("a/b")", R"("a\\b")", R"("a\u0000b")", R"(".")"}) {
    EXPECT_EQ(appeler_json("dossier", std::string(R"({"marque":)") + marque + "}").texte(), "erreur Marque invalide")
        << marque;
  }
  // Checking the outermost folder shows that a bad name is refused before any level of the path is
  // created.
  EXPECT_FALSE(fs::exists(profil.home() / "Documents"));
}

TEST_F(CommandeDossier, UnFichierEnTraversDonneLErreurSysteme) {
  // Wherever the file stands on the way, creating the folder at its name is what fails.
  struct Cas {
    fs::path fichier;
    const char* corps;
  };
  const Cas cas[] = {
      {propre(), "{}"},
      {propre(), R"({"marque":"acme"})"},
      {propre() / "marques", R"({"marque":"acme"})"},
      {propre() / "marques" / "acme", R"({"marque":"acme"})"},
  };
  for (const Cas& c : cas) {
    // A case can leave a file where a later one needs a folder: `Brenmoor` is a file in the second
    // case and a folder in the third.
    fs::remove_all(profil.home() / "Documents");
    fs::create_directories(c.fichier.parent_path());
    std::ofstream(c.fichier) << "x";
    EXPECT_EQ(appeler_json("dossier", c.corps).texte(), "erreur File exists (os error 17)")
        << c.fichier << " " << c.corps;
    EXPECT_TRUE(fs::is_regular_file(c.fichier)) << c.fichier;
  }
}

TEST_F(CommandeDossier, DocumentsDeclaresPuisProfilPuisCheminRelatif) {
  fs::create_directories(profil.home() / ".config");
  std::ofstream(profil.home() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Mes papiers\"\n";
  EXPECT_EQ(appeler_json("dossier", "{}").texte(), ok(profil.home() / "Mes papiers" / "Brenmoor"));

  // The byte FF never occurs in UTF-8; the declared folder is then passed over and the home itself
  // is used.
  std::ofstream(profil.home() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Pap\xFFiers\"\n";
  EXPECT_EQ(appeler_json("dossier", "{}").texte(), ok(profil.home() / "Brenmoor"));

  test::DossierTemporaire courant;
  const auto ancien = fs::current_path();
  // Without HOME the answer is a relative path, so the working directory decides where the folder
  // lands. It is put back before the checks.
  fs::current_path(courant.chemin());
  profil.environnement.definir("HOME", std::nullopt);
  const auto texte = appeler_json("dossier", "{}").texte();
  const bool cree = fs::is_directory(courant.chemin() / "Brenmoor");
  fs::current_path(ancien);
  EXPECT_EQ(texte, R"(ok "Brenmoor")");
  EXPECT_TRUE(cree);
}

}  // namespace
}  // namespace vestrio
