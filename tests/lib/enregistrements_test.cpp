/*
 * Checks how parsed JSON becomes typed records, and how the parser reports repeated keys. Text
 * goes through analyser_corps_json, then lire_json fills a record or gives back an error that
 * names the field at fault.
 */
#include "lib/enregistrements.hpp"
#include "lib/corps_json.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

// For texts meant to be valid: value() throws on an unreadable one, which fails the test.
Json analyser(const std::string& texte) { return analyser_corps_json(texte).value(); }

// The unknown member `inconnu` is passed over. `references` is null and `dossier_envoyes` is
// absent, and both are read as no value.
TEST(Enregistrements, EnvoiLuChampParChamp) {
  const auto lu = lire_json<Envoi>(analyser(R"({"texte":"Bonjour","objet":"Devis n° 12","a":["x@y.fr","z@y.fr"],
      "cc":[],"pieces":[{"nom":"devis.pdf","type_mime":"application/pdf","base64":"QUJD","taille":3}],
      "repond_a":"<1@y.fr>","references":null,"inconnu":{"a":1}})"));
  ASSERT_TRUE(lu) << lu.erreur;
  const Envoi& envoi = *lu;
  EXPECT_EQ(envoi.a, (std::vector<std::string>{"x@y.fr", "z@y.fr"}));
  EXPECT_TRUE(envoi.cc.empty());
  EXPECT_EQ(envoi.objet, "Devis n° 12");
  EXPECT_EQ(envoi.texte, "Bonjour");
  ASSERT_EQ(envoi.pieces.size(), 1u);
  EXPECT_EQ(envoi.pieces[0].nom, "devis.pdf");
  EXPECT_EQ(envoi.pieces[0].type_mime, "application/pdf");
  EXPECT_EQ(envoi.pieces[0].base64, "QUJD");
  EXPECT_EQ(envoi.repond_a, "<1@y.fr>");
  EXPECT_EQ(envoi.references, std::nullopt);
  EXPECT_EQ(envoi.dossier_envoyes, std::nullopt);
}

TEST(Enregistrements, ReglageLuChampParChamp) {
  const auto lu =
      lire_json<Reglage>(analyser(R"({"email":"a@b.fr","nom":"Atelier","utilisateur":"a","imap_hote":"imap.b.fr",
      "imap_port":993,"smtp_hote":"smtp.b.fr","smtp_port":65535,"mot_de_passe":"s3cret"})"));
  ASSERT_TRUE(lu) << lu.erreur;
  const Reglage& reglage = *lu;
  EXPECT_EQ(reglage.email, "a@b.fr");
  EXPECT_EQ(reglage.nom, "Atelier");
  EXPECT_EQ(reglage.utilisateur, "a");
  EXPECT_EQ(reglage.imap_hote, "imap.b.fr");
  EXPECT_EQ(reglage.imap_port, 993);
  EXPECT_EQ(reglage.smtp_hote, "smtp.b.fr");
  // 65535 is the highest port sixteen bits can hold.
  EXPECT_EQ(reglage.smtp_port, 65535);
  EXPECT_EQ(reglage.mot_de_passe, "s3cret");
}

TEST(Enregistrements, ReglageSansUtilisateur) {
  // The first case leaves the key out, the second sets it to null; neither may be refused or
  // become an empty string.
  for (const char* utilisateur : {"", R"("utilisateur":null,)"}) {
    const auto lu = lire_json<Reglage>(
        analyser(std::string(R"({"email":"a@b.fr","nom":"A",)") + utilisateur +
                 R"("imap_hote":"i","imap_port":993,"smtp_hote":"s","smtp_port":465,"mot_de_passe":"p"})"));
    ASSERT_TRUE(lu) << lu.erreur;
    EXPECT_EQ(lu->utilisateur, std::nullopt);
  }
}

TEST(Enregistrements, UnRefusLaisseLEnregistrementIntact) {
  const auto lu = lire_json<Reglage>(analyser(R"({"nom":"après"})"));
  // Several fields are missing here, but the error names only `email`.
  EXPECT_EQ(lu.erreur, "missing field `email`");
  EXPECT_FALSE(lu.valeur);
}

// The last value wins, so `x` is 2. The repeated names are listed under kCleDoublons in the object
// where they occur: `x` at the top, `z` inside `y`. An object without repeats doesn't get that
// key, so code that walks the members sees it only after a repeat.
TEST(Enregistrements, LesDoublonsNeSontSignalesQuePourLesChamps) {
  const auto doublons = analyser(R"({"x":1,"x":2,"y":{"z":1,"z":3}})");
  EXPECT_EQ(doublons["x"], 2);
  EXPECT_EQ(doublons["y"]["z"], 3);
  EXPECT_EQ(doublons[std::string(kCleDoublons)], Json::array({"x"}));
  EXPECT_EQ(doublons["y"][std::string(kCleDoublons)], Json::array({"z"}));
  EXPECT_FALSE(analyser(R"({"x":1})").contains(std::string(kCleDoublons)));
  // Truncated and empty texts give no value instead of throwing.
  EXPECT_FALSE(analyser_corps_json("{\"x\":").has_value());
  EXPECT_FALSE(analyser_corps_json("").has_value());
}

}  // namespace
}  // namespace vestrio
