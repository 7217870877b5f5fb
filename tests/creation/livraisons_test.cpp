/*
 * Lays out files with fixed dates in a brand's `sorties` and `posts` folders and checks the
 * answers of `livraisons` and `images_recentes`. The first turns each folder of `sorties` into a
 * delivery with its images, videos and caption; the second lists images dated from a given second
 * on, falling back to `posts` when `sorties` offers none. Dates are set by hand because order and
 * selection both depend on them.
 */
#include "creation/livraisons.hpp"

#include "banc_creation.hpp"

#include <sys/stat.h>
#include <utime.h>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::ecrire_fichier_texte;

struct Livraisons : test::BancCreation {
  fs::path sorties() const { return marque("acme") / "sorties"; }
  fs::path posts() const { return marque("acme") / "posts"; }
  // The assertion leaves only this helper: the test goes on, with the failure recorded.
  static void dater(const fs::path& chemin, time_t secondes) {
    const utimbuf temps{secondes, secondes};
    ASSERT_EQ(::utime(chemin.c_str(), &temps), 0) << chemin;
  }
  // Keeps the order it is given, so the expected lists also check sorting.
  static Json chemins(const fs::path& base, const std::vector<std::string>& relatifs) {
    Json liste = Json::array();
    for (const auto& relatif : relatifs) liste.push_back((base / relatif).string());
    return liste;
  }
};

// Files lie at most two folders deep: `slides/x/2.webp` is listed, `slides/x/y/3.jpg` is not. The
// hidden folder and `.png`, a name without extension, are left out, and the case of an extension
// does not matter.
TEST_F(Livraisons, UneLivraisonListeSesImagesDansLOrdreDesNomsJusquADeuxNiveaux) {
  const fs::path post = sorties() / "2026-12-16 · Soldes";
  for (const char* fichier : {"visuel.PNG", "slides/1.jpg", "slides/x/2.webp", "slides/x/y/3.jpg", ".cache/4.png",
                              "clip.MOV", "notes.txt", ".png", "slides/film.mp4"}) {
    ecrire_fichier_texte(post / fichier, "x");
  }
  ecrire_fichier_texte(post / "Légende.txt", "Bonne année !");
  ecrire_fichier_texte(post / "legendes.txt", "non");
  ecrire_fichier_texte(sorties() / "pas-un-dossier.png", "x");
  // Set last, because creating a file in the folder changes the folder's own date, which is the
  // one reported.
  dater(post, 1765843200);
  Json attendu = Json::array();
  attendu.push_back({{"nom", "2026-12-16 · Soldes"},
                     {"chemin", post.string()},
                     {"date", 1765843200},
                     {"images", chemins(post, {"slides/1.jpg", "slides/x/2.webp", "visuel.PNG"})},
                     {"videos", chemins(post, {"clip.MOV", "slides/film.mp4"})},
                     {"legende", "Bonne année !"}});
  EXPECT_EQ(appeler("livraisons", {{"marque", "acme"}}), "ok " + json_compact(attendu));
}

// An empty caption file is still readable and gives an empty text, whereas a folder without one
// gives null. The byte 0xFF is not valid UTF-8, so that file is passed over for the next.
TEST_F(Livraisons, LaLegendeEstLePremierFichierLisibleEtLesPlusRecentesViennentDAbord) {
  ecrire_fichier_texte(sorties() / "vide" / "Description.txt", "");
  ecrire_fichier_texte(sorties() / "vide" / "Légende.txt", "non");
  ecrire_fichier_texte(sorties() / "invalide" / "Description.txt", "\xff");
  ecrire_fichier_texte(sorties() / "invalide" / "legendes.txt", "repli");
  fs::create_directories(sorties() / "sans");
  dater(sorties() / "vide", 100);
  dater(sorties() / "invalide", 300);
  dater(sorties() / "sans", 200);
  const Json reponse = Json::parse(appeler("livraisons", {{"marque", "acme"}}).substr(3));
  ASSERT_EQ(reponse.size(), 3u);
  EXPECT_EQ(reponse[0]["nom"], "invalide");
  EXPECT_EQ(reponse[0]["legende"], "repli");
  EXPECT_EQ(reponse[1]["nom"], "sans");
  EXPECT_TRUE(reponse[1]["legende"].is_null());
  EXPECT_EQ(reponse[2]["legende"], "");
  // A brand without any folder yet has no deliveries, which is not an error.
  EXPECT_EQ(appeler("livraisons", {{"marque", "neuve"}}), "ok []");
  EXPECT_EQ(appeler("livraisons", {{"marque", "a.b"}}), "erreur Marque invalide");
}

TEST_F(Livraisons, LesImagesRecentesPrennentLesSortiesSinonLesApercusPuisLesRendus) {
  for (const char* fichier :
       {"apercu-1.png", "planche.jpg", "brouillon.png", "rendu/z.png", "b/rendu-final/a.jpg", "vieux/apercu-0.png"}) {
    ecrire_fichier_texte(posts() / fichier, "x");
    dater(posts() / fichier, 1000);
  }
  dater(posts() / "vieux/apercu-0.png", 999);
  const auto depuis = [&](int secondes) {
    return appeler("images_recentes", {{"marque", "acme"}, {"depuis", secondes}});
  };
  // The limit is inclusive: 1000 passes and 999 does not. Previews and boards come first, then
  // images under the render folders; `brouillon.png` is neither.
  EXPECT_EQ(depuis(1000), "ok " + json_compact(chemins(
                                      posts(), {"apercu-1.png", "planche.jpg", "b/rendu-final/a.jpg", "rendu/z.png"})));
  EXPECT_EQ(depuis(1001), "ok []");

  for (int i = 0; i < 100; ++i) {
    char nom[32];
    // Three padded digits make text order equal to number order. All dates are equal, so the path
    // decides, and the cut at 80 falls after `p079`.
    std::snprintf(nom, sizeof nom, "p%03d/image.png", i);
    ecrire_fichier_texte(sorties() / nom, "x");
    dater(sorties() / nom, 2000);
  }
  const Json recentes = Json::parse(depuis(2000).substr(3));
  ASSERT_EQ(recentes.size(), 80u);
  EXPECT_EQ(recentes[0], (sorties() / "p000/image.png").string());
  EXPECT_EQ(recentes[79], (sorties() / "p079/image.png").string());
  // The folders themselves were modified just now, so an empty answer shows that the date of the
  // image file is what counts.
  EXPECT_EQ(depuis(2001), "ok []");
}

// The values are pasted in as raw JSON, so the last one stays a text and is refused although it
// holds a valid number.
TEST_F(Livraisons, DepuisDoitEtreUnEntierPositif) {
  for (const char* depuis : {"1.5", "-1", "\"3\""}) {
    const auto reponse =
        appeler("images_recentes", Json::parse(std::string(R"({"marque":"acme","depuis":)") + depuis + "}"));
    EXPECT_TRUE(reponse.starts_with("erreur invalid args `depuis` for command `images_recentes`")) << reponse;
  }
}

}  // namespace
}  // namespace vestrio
