/*
 * Tests the two ways an image reaches a brand's `uploads` folder. `ajouter_images` copies files
 * from paths granted beforehand and numbers a name already taken; `ecrire_upload` stores a request
 * body under a cleaned name and replaces what was there. Several cases pass more than one bad
 * value, to fix the order of the checks.
 */
#include "creation/televersements.hpp"

#include "banc_creation.hpp"
#include "lib/chemins_accordes.hpp"

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::ecrire_fichier_texte;
using test::lire_fichier_texte;

struct Televersements : test::BancCreation {
  test::DossierTemporaire choisis;
  // Granted paths outlive a fixture, so they are forgotten before and after each test; a leftover
  // grant would hide a missing check.
  Televersements() { oublier_chemins_accordes(); }
  ~Televersements() override { oublier_chemins_accordes(); }
  fs::path uploads() const { return marque("acme") / "uploads"; }
  // Replies give full paths in the order of the sources, so the expected list is built the same
  // way.
  std::string ok_liste(const std::vector<std::string>& noms) const {
    Json liste = Json::array();
    for (const auto& nom : noms) liste.push_back((uploads() / nom).string());
    return "ok " + json_compact(liste);
  }
};

TEST_F(Televersements, UnNomPrisEstNumeroteSansJamaisRemplacer) {
  ecrire_fichier_texte(choisis.chemin() / "un" / "a.jpg", "premier");
  ecrire_fichier_texte(choisis.chemin() / "deux" / "a.jpg", "second");
  // Granting the folder covers the files in its subfolders; neither file is granted by itself.
  accorder_chemin(choisis.chemin());
  const Json deux = {(choisis.chemin() / "un" / "a.jpg").string(), (choisis.chemin() / "deux" / "a.jpg").string()};
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", deux}}), ok_liste({"a.jpg", "2-a.jpg"}));
  EXPECT_EQ(lire_fichier_texte(uploads() / "a.jpg"), "premier");
  EXPECT_EQ(lire_fichier_texte(uploads() / "2-a.jpg"), "second");
  // With `a.jpg`, `2-a.jpg` and now `3-a.jpg` taken, the next copy has to become `4-a.jpg`: the
  // number is the first free one, not a count of copies made by the command.
  ecrire_fichier_texte(uploads() / "3-a.jpg", "déjà là");
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", {deux[0]}}}), ok_liste({"4-a.jpg"}));
  EXPECT_EQ(lire_fichier_texte(uploads() / "3-a.jpg"), "déjà là");
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "autre"}, {"chemins", Json::array()}}), "ok []");
  // Even an empty list of paths creates the folder.
  EXPECT_TRUE(fs::is_directory(marque("autre") / "uploads"));
}

TEST_F(Televersements, UnCheminNonAccordeOuSansNomEstRefuse) {
  ecrire_fichier_texte(choisis.chemin() / "a.jpg", "x");
  const std::string chemin = (choisis.chemin() / "a.jpg").string();
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", {chemin}}}), "erreur Chemin non autorisé.");
  // The refusal comes before any folder is made.
  EXPECT_FALSE(fs::exists(uploads()));
  accorder_chemin(choisis.chemin());
  // The explicit length keeps the NUL in the string. Cut at that point, the path would be the
  // granted file, so it must be judged whole.
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", {chemin + std::string("\0x", 2)}}}),
            "erreur Chemin non autorisé.");
  // The folder is granted, but a path ending in a slash has no file name to copy under, which
  // gives a different error.
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", {choisis.chemin().string() + "/"}}}),
            "erreur fichier");
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "acme"}, {"chemins", {(choisis.chemin() / "absent.jpg").string()}}}),
            "erreur No such file or directory (os error 2)");
  EXPECT_EQ(appeler("ajouter_images", {{"marque", "a.b"}, {"chemins", {chemin}}}), "erreur Marque invalide");
}

TEST_F(Televersements, LeNomDUnEnvoiEstNettoyeEtLeFichierRemplace) {
  struct Cas {
    std::string nom;
    std::string reponse;
  };
  // Spaces, the apostrophe and the parentheses are dropped, giving `Photodhiver1.jpg`. A name with
  // nothing left, or one starting with a dot, is refused and not repaired.
  const Cas cas[] = {
      {"Photo d'hiver (1).jpg", "ok " + json_compact(Json((uploads() / "Photodhiver1.jpg").string()))},
      {"telephone-1a2b3c4d-1.png", "ok " + json_compact(Json((uploads() / "telephone-1a2b3c4d-1.png").string()))},
      {"../../x.png", "erreur Nom de fichier invalide"},
      {"+ % ! :", "erreur Nom de fichier invalide"},
      // Header values are printable ASCII: an accented name does not even reach the cleaning.
      {"été.png", "erreur nom manquant"},
      {".cache", "erreur Nom de fichier invalide"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(appeler_corps("ecrire_upload", Octets{'o', 'k'}, {{"marque", "acme"}, {"nom", c.nom}}), c.reponse)
        << c.nom;
  }
  // Sending the same name again gives the same path and new content; there is no numbering here.
  EXPECT_EQ(appeler_corps("ecrire_upload", Octets{'2'}, {{"marque", "acme"}, {"nom", "Photo d'hiver (1).jpg"}}),
            cas[0].reponse);
  EXPECT_EQ(lire_fichier_texte(uploads() / "Photodhiver1.jpg"), "2");
  // An empty body of bytes is valid and makes a file of size zero; `Fichier vide` is the answer to
  // a JSON body.
  EXPECT_EQ(appeler_corps("ecrire_upload", Octets{}, {{"marque", "acme"}, {"nom", "vide.png"}}),
            "ok " + json_compact(Json((uploads() / "vide.png").string())));
  EXPECT_EQ(fs::file_size(uploads() / "vide.png"), 0u);
  // A bad name is told before a bad brand; a JSON body is refused first of all.
  EXPECT_EQ(appeler_corps("ecrire_upload", Octets{'x'}, {{"marque", "a/b"}, {"nom", "..."}}),
            "erreur Nom de fichier invalide");
  EXPECT_EQ(appeler_corps("ecrire_upload", Octets{'x'}, {{"marque", "a/b"}, {"nom", "a.png"}}),
            "erreur Marque invalide");
  EXPECT_EQ(appeler_corps("ecrire_upload", Json::object(), {{"marque", "acme"}, {"nom", "a.png"}}),
            "erreur Fichier vide");
  EXPECT_EQ(appeler_corps("ecrire_upload", Octets{'x'}, {{"nom", "a.png"}}), "erreur marque manquant");
}

}  // namespace
}  // namespace vestrio
