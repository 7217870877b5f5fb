/*
 * Covers reading, listing and writing a brand's skills, and pulling a skill's description out of
 * its text. The description parser is called directly on strings; the rest goes through commands
 * and is checked against the files in the brand's `.claude/skills`. Writing keeps one earlier
 * version beside the current file.
 */
#include "creation/skills.hpp"

#include "banc_creation.hpp"

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::ecrire_fichier_texte;
using test::lire_fichier_texte;

struct Skills : test::BancCreation {
  fs::path skills() const { return marque("acme") / ".claude" / "skills"; }
};

TEST(DescriptionSkill, PremiereLigneDescriptionSansGuillemets) {
  // The key must start the line in small letters, but no `---` block is required: a line at the
  // very bottom counts. The first match wins even when empty, so `seconde` is never reached. White
  // space, Unicode kinds included, goes from around the value, and so do repeated quotes:
  // `"""deux""` gives `deux`.
  const std::pair<std::string, std::string> cas[] = {
      {"---\nname: a\ndescription: \"Story promo\"  \n---\n", "Story promo"},
      {"description: \"\"\"deux\"\"\n", "deux"},
      {"name: a\r\ndescription: fenêtres\r\n", "fenêtres"},
      {"description:\xC2\xA0\"Promo\"\xE2\x80\x83\xE3\x80\x80\n", "Promo"},
      {"  description: indentée\nDescription: majuscule\n", ""},
      {"description:\ndescription: seconde\n", ""},
      {"# titre\n\ntexte\ndescription: tout en bas", "tout en bas"},
      {"rien", ""},
  };
  for (const auto& [texte, description] : cas) EXPECT_EQ(description_skill(texte), description) << texte;
}

TEST_F(Skills, LaListeEstTrieeEtNeGardeQueLesDossiersAvecUnSkillLisible) {
  // A brand with no folder yet gives an empty list, not an error.
  EXPECT_EQ(appeler("skills", {{"marque", "acme"}}), "ok []");
  ecrire_fichier_texte(skills() / "story-promo" / "SKILL.md", "description: \"Story\"\n");
  ecrire_fichier_texte(skills() / "Avant-apres" / "SKILL.md", "sans description");
  // Listing is more lenient than reading: an underscore or an accent makes `skill_lire` refuse a
  // name, yet the folder is shown.
  ecrire_fichier_texte(skills() / "nom_refusé" / "SKILL.md", "description: listé quand même");
  // The byte `\xff` cannot occur in UTF-8, so this folder is left out without failing the others.
  ecrire_fichier_texte(skills() / "invalide" / "SKILL.md", "description: \xff");
  fs::create_directories(skills() / "vide");
  ecrire_fichier_texte(skills() / "fichier.md", "description: non");
  EXPECT_EQ(appeler("skills", {{"marque", "acme"}}),
            "ok "
            R"([{"nom":"Avant-apres","description":""},{"nom":"nom_refusé","description":"listé quand même"},)"
            R"({"nom":"story-promo","description":"Story"}])");
  EXPECT_EQ(appeler("skills", {{"marque", "a/b"}}), "erreur Marque invalide");
}

TEST_F(Skills, EcrireGardeLaVersionPrecedente) {
  EXPECT_EQ(appeler("skill_ecrire", {{"marque", "acme"}, {"nom", "story-promo"}, {"contenu", "A"}}), "ok null");
  // A first write has nothing to preserve, so no earlier version may appear.
  EXPECT_FALSE(fs::exists(skills() / "story-promo" / "SKILL.avant.md"));
  EXPECT_EQ(appeler("skill_ecrire", {{"marque", "acme"}, {"nom", "story-promo"}, {"contenu", "B\r\n"}}), "ok null");
  EXPECT_EQ(lire_fichier_texte(skills() / "story-promo" / "SKILL.md"), "B\r\n");
  // After writing `A` then `B\r\n`, the side file holds `A`. The new text keeps its line ending
  // untouched.
  EXPECT_EQ(lire_fichier_texte(skills() / "story-promo" / "SKILL.avant.md"), "A");
  EXPECT_EQ(appeler("skill_lire", {{"marque", "acme"}, {"nom", "story-promo"}}), "ok \"B\\r\\n\"");
  EXPECT_EQ(appeler("skill_lire", {{"marque", "acme"}, {"nom", "absent"}}),
            "erreur No such file or directory (os error 2)");
}

TEST_F(Skills, LeNomDuSkillEstVerifieAvantLaMarque) {
  const std::string regle = "erreur " + std::string(kTexteNomSkill);
  // The replies below are compared with this same constant, so they would follow a change in its
  // wording; the fixed byte count would catch one that alters the length.
  EXPECT_EQ(kTexteNomSkill.size(), 71u);
  for (const std::string& nom :
       std::vector<std::string>{"", "a_b", "a b", "a.b", "../x", "é", "a/b", std::string("a\0", 2)}) {
    // The brand `a.b` is invalid as well, so receiving the name rule shows which check comes
    // first.
    EXPECT_EQ(appeler("skill_lire", {{"marque", "a.b"}, {"nom", nom}}), regle) << nom;
    EXPECT_EQ(appeler("skill_ecrire", {{"marque", "a.b"}, {"nom", nom}, {"contenu", "x"}}), regle) << nom;
  }
  EXPECT_EQ(appeler("skill_lire", {{"marque", "a.b"}, {"nom", "ok-1"}}), "erreur Marque invalide");
  // Refused calls must not create even the root of the data folder.
  EXPECT_FALSE(fs::exists(propre()));
}

}  // namespace
}  // namespace vestrio
