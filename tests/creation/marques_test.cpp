/*
 * Drives the brand commands and the copying of bundled brands against temporary folders. Replies
 * come back as one string, `ok ` plus JSON or `erreur ` plus a message, and are compared whole.
 * The files on disk are then read back, because much of what matters here is what must not be
 * overwritten or created. `copier_marques_ressources` is called directly and not by command name.
 */
#include "creation/marques.hpp"

#include "banc_creation.hpp"

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::ecrire_fichier_texte;
using test::lire_fichier_texte;

// `preparer` returns the raw reply and asserts nothing, so the same helper serves successes,
// refusals and plain setup where the reply is ignored.
struct Marques : test::BancCreation {
  fs::path skills(const std::string& nom) const { return marque(nom) / ".claude" / "skills"; }
  std::string preparer(const std::string& id, const std::string& nom, const std::string& description) {
    return appeler("preparer_marque", {{"marque", id}, {"nom", nom}, {"description", description}});
  }
};

TEST_F(Marques, PreparerCreeLesDossiersLaFicheEtLeModeleRempli) {
  // The name holds a placeholder to show the order of the replacements; the description holds
  // quotes and a line break to show that the record escapes them while the template receives them
  // raw.
  EXPECT_EQ(preparer("acme", "Acmé {{DESCRIPTION}}", "Des \"pains\"\n"), "ok null");
  for (const char* dossier : {"posts", "uploads", "sorties", ".claude/skills"}) {
    EXPECT_TRUE(fs::is_directory(marque("acme") / dossier)) << dossier;
  }
  // The record is compared byte for byte: two-space indent, this key order, an empty `couleur` and
  // no final line break.
  EXPECT_EQ(
      lire_fichier_texte(marque("acme") / "marque.json"),
      "{\n  \"id\": \"acme\",\n  \"nom\": \"Acmé {{DESCRIPTION}}\",\n  \"description\": \"Des \\\"pains\\\"\\n\",\n"
      "  \"couleur\": \"\"\n}");
  const std::string modele = lire_fichier_texte(skills("acme") / "post-reseaux" / "SKILL.md");
  // The name is put in first, then the description everywhere, including inside the name.
  EXPECT_NE(modele.find("de Acmé Des \"pains\"\n (visuel"), std::string::npos) << modele;
  EXPECT_EQ(modele.find("{{"), std::string::npos);

  // A second call keeps the record and the user's changes.
  ecrire_fichier_texte(skills("acme") / "post-reseaux" / "SKILL.md", "à moi {{NOM}}");
  EXPECT_EQ(preparer("acme", "Autre", "Autre"), "ok null");
  EXPECT_NE(lire_fichier_texte(marque("acme") / "marque.json").find("Acmé"), std::string::npos);
  // The `{{NOM}}` typed by the user must stay literal: filling it here would alter a file that now
  // belongs to them.
  EXPECT_EQ(lire_fichier_texte(skills("acme") / "post-reseaux" / "SKILL.md"), "à moi {{NOM}}");
}

TEST_F(Marques, LeModeleNeRevientPasQuandUnSkillDeLUtilisateurEstLa) {
  // The user's skill exists before the first preparation, so a skills folder that is not empty is
  // enough to hold the template back, whatever the skill is called.
  ecrire_fichier_texte(skills("acme") / "mien" / "SKILL.md", "x");
  EXPECT_EQ(preparer("acme", "A", "B"), "ok null");
  EXPECT_FALSE(fs::exists(skills("acme") / "post-reseaux"));
  // With an empty skills folder it comes back; a template file already there keeps its content
  // but still gets its placeholders filled.
  fs::remove_all(skills("acme"));
  // Recreated empty on purpose: this tells an empty folder from a missing one, and both must
  // receive the template.
  fs::create_directories(skills("acme"));
  EXPECT_EQ(preparer("acme", "A", "B"), "ok null");
  EXPECT_TRUE(fs::exists(skills("acme") / "post-reseaux" / "SKILL.md"));
}

TEST_F(Marques, UnNomDeMarqueInvalideNeCreeAucunDossierDeMarque) {
  // The last id needs its explicit length of 3: built from the bare literal it would stop at the
  // NUL and become the valid id `a`.
  for (const std::string& id :
       std::vector<std::string>{"", ".", "a.b", "../x", "a/b", "a\\b", std::string("a\0b", 3)}) {
    EXPECT_EQ(preparer(id, "n", "d"), "erreur Marque invalide") << id;
  }
  // Looks at the parent folder, so a refusal that comes after `marques` has been made would fail
  // too.
  EXPECT_FALSE(fs::exists(propre() / "marques"));
}

TEST_F(Marques, LaListeEstTrieeParOctetsEtLaisseLesFichesInvalides) {
  // Sorting is by the bytes of `nom`, not by id or folder. Capitals come before small letters, so
  // `Zo` precedes `atelier`, and a prefix comes before the longer name, so `Zo` precedes `Zoé`.
  preparer("zoe", "Zoé", "");
  preparer("atelier", "Atelier", "");
  preparer("minuscule", "atelier", "");
  preparer("prefixe", "Zo", "");
  // These three records have one defect each: a missing `couleur`, a number as `nom`, and text
  // after the closing brace. One defect is enough to drop a record without failing the whole list.
  ecrire_fichier_texte(marque("sans-couleur") / "marque.json", R"({"id":"x","nom":"A","description":""})");
  ecrire_fichier_texte(marque("nom-nombre") / "marque.json", R"({"id":"x","nom":1,"description":"","couleur":""})");
  ecrire_fichier_texte(marque("suite") / "marque.json", R"({"id":"x","nom":"A","description":"","couleur":""} x)");
  // The listed id comes from the record, `vrai`, and not from the folder `autre-id`. Outer white
  // space is accepted, and the unknown key is accepted but left out of the reply.
  ecrire_fichier_texte(marque("autre-id") / "marque.json",
                       " {\"id\":\"vrai\",\"nom\":\"B\",\"description\":\"d\",\"couleur\":\"#fff\",\"en_plus\":1}\n");
  fs::create_directories(marque("vide"));
  EXPECT_EQ(appeler("marques"),
            "ok "
            R"([{"id":"atelier","nom":"Atelier","description":"","couleur":""},)"
            R"({"id":"vrai","nom":"B","description":"d","couleur":"#fff"},)"
            R"({"id":"prefixe","nom":"Zo","description":"","couleur":""},)"
            R"({"id":"zoe","nom":"Zoé","description":"","couleur":""},)"
            R"({"id":"minuscule","nom":"atelier","description":"","couleur":""}])");
}

TEST_F(Marques, LesMarquesDesRessourcesReviennentSansRienRemplacer) {
  test::DossierTemporaire ressources;
  // The content is not JSON, which shows that copying does not depend on a record being valid.
  ecrire_fichier_texte(ressources.chemin() / "marques" / "demo" / "marque.json", "ressource");
  ecrire_fichier_texte(ressources.chemin() / "marques" / "demo" / "posts" / "a.png", "ressource");
  ASSERT_TRUE(copier_marques_ressources(ressources.chemin()));
  EXPECT_EQ(lire_fichier_texte(marque("demo") / "posts" / "a.png"), "ressource");
  // One file is changed and another deleted, so the second copy must decide file by file: keep the
  // first, restore the second. Skipping the whole brand because its folder exists would fail here.
  ecrire_fichier_texte(marque("demo") / "marque.json", "modifiée");
  fs::remove(marque("demo") / "posts" / "a.png");
  ASSERT_TRUE(copier_marques_ressources(ressources.chemin()));
  EXPECT_EQ(lire_fichier_texte(marque("demo") / "marque.json"), "modifiée");
  EXPECT_EQ(lire_fichier_texte(marque("demo") / "posts" / "a.png"), "ressource");
  // Without a `marques` folder in the resources nothing happens.
  test::DossierTemporaire vide;
  EXPECT_TRUE(copier_marques_ressources(vide.chemin()));
}

TEST_F(Marques, UneCopieImpossibleDonneLErreurSysteme) {
  test::DossierTemporaire ressources;
  ecrire_fichier_texte(ressources.chemin() / "marques" / "demo" / "a", "x");
  // A plain file sits where the `marques` folder has to be, so the copy cannot succeed, and the
  // system's own text must reach the caller.
  ecrire_fichier_texte(propre() / "marques", "un fichier");
  const auto copie = copier_marques_ressources(ressources.chemin());
  EXPECT_EQ(copie.erreur, "File exists (os error 17)");
}

}  // namespace
}  // namespace vestrio
