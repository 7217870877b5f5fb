/*
 * Checks how mail accounts are named, written, listed, loaded and removed, without reaching a mail
 * server. An account lives in two places: a JSON file whose path comes from chemin_compte_mail,
 * and a password stored apart under the key, a colon and the address. charger_compte needs both,
 * while mail_compte and mail_comptes work from the file alone. Tests that touch files hold a
 * ProfilTemporaire.
 */
#include "mail/commandes_mail.hpp"
#include "mail/compte_mail.hpp"
#include "mail/serveurs_mail.hpp"
#include "mail/trousseau_mail.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using test::ecrire_tout;
using test::ProfilTemporaire;

// The name holds quotes and an accent, so JSON escaping and UTF-8 are exercised wherever this
// account is written.
Compte compte_exemple(const std::string& email) {
  return {email, "Boutique \"Élan\"", email, "imap.exemple.fr", 993, "smtp.exemple.fr", 465};
}

TEST(MailComptes, NumeroDeCle) {
  // The number is read between the first ~ and the next one: shop~2~9 gives 2. A leading plus is
  // accepted; a minus, no digits, other text or a value past 4,294,967,295 falls back to 1. Zero
  // is a valid number and stays 0.
  const std::pair<const char*, std::uint32_t> cas[] = {{"shop", 1},
                                                       {"shop~7", 7},
                                                       {"shop~+7", 7},
                                                       {"shop~-7", 1},
                                                       {"shop~", 1},
                                                       {"shop~+", 1},
                                                       {"shop~-", 1},
                                                       {"shop~4294967295", 4294967295u},
                                                       {"shop~4294967296", 1},
                                                       {"shop~2~9", 2},
                                                       {"shop~0", 0},
                                                       {"shop~x", 1},
                                                       {"shop~10", 10}};
  for (const auto& [cle, numero] : cas) EXPECT_EQ(numero_compte(cle), numero) << cle;
}

TEST(MailComptes, ClesRefusees) {
  ProfilTemporaire profil;
  // The explicit length keeps the NUL inside the last key; without it the string would stop after
  // the a.
  for (std::string cle :
       {std::string(), std::string("a.b"), std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)}) {
    auto chemin = chemin_compte_mail(cle);
    EXPECT_FALSE(chemin);
    EXPECT_EQ(chemin.erreur, "Entreprise invalide");
    EXPECT_EQ(charger_compte(cle).erreur, "Entreprise invalide");
    // An invalid key reads as no account here, whereas charger_compte and mail_debrancher report
    // it.
    EXPECT_TRUE(mail_compte(cle).valeur.value().is_null());
    EXPECT_EQ(mail_debrancher(cle).erreur, "Entreprise invalide");
  }
}

TEST(MailComptes, FichierIndenteEtRelu) {
  ProfilTemporaire profil;
  Compte compte = compte_exemple("contact@élan.fr");
  std::string texte = compte_en_fichier(compte);
  EXPECT_EQ(texte,
            "{\n  \"email\": \"contact@élan.fr\",\n  \"nom\": \"Boutique \\\"Élan\\\"\",\n  \"utilisateur\": "
            "\"contact@élan.fr\",\n"
            "  \"imap_hote\": \"imap.exemple.fr\",\n  \"imap_port\": 993,\n  \"smtp_hote\": \"smtp.exemple.fr\",\n  "
            "\"smtp_port\": 465\n}");
  auto relu = compte_depuis_texte(texte);
  ASSERT_TRUE(relu);
  EXPECT_EQ(compte_json(*relu), compte_json(compte));
}

TEST(MailComptes, LecturesDuFichier) {
  struct Cas {
    std::string texte;
    std::string faute;  // empty: read
  };
  // Unknown fields are ignored and an array gives the fields by position, but a missing, repeated
  // or mistyped field is refused. 70000 does not fit a 16-bit port, whose maximum is 65535. The
  // last text is 10 characters long, so the parser reports its end at column 11.
  const Cas cas[] = {
      {R"({"smtp_port":465,"email":"a@b.fr","nom":"A","utilisateur":"a","imap_hote":"i","imap_port":993,"smtp_hote":"s","autre":1})",
       ""},
      {R"(["a@b.fr","A","a","i",993,"s",465])", ""},
      {R"({"email":"a@b.fr","nom":"A","imap_hote":"i","imap_port":993,"smtp_hote":"s","smtp_port":465})",
       "missing field `utilisateur` at line 1"},
      {R"({"email":"a@b.fr","nom":"A","utilisateur":"a","imap_hote":"i","imap_port":70000,"smtp_hote":"s","smtp_port":465})",
       "invalid value: integer `70000`, expected u16"},
      {R"({"email":1,"nom":"A","utilisateur":"a","imap_hote":"i","imap_port":993,"smtp_hote":"s","smtp_port":465})",
       "invalid type: integer `1`, expected a string"},
      {R"({"email":"a@b.fr","email":"c@d.fr","nom":"A","utilisateur":"a","imap_hote":"i","imap_port":993,"smtp_hote":"s","smtp_port":465})",
       "duplicate field `email`"},
      {"{\"email\": ", "parse error at line 1, column 11"},
  };
  for (const Cas& c : cas) {
    auto compte = compte_depuis_texte(c.texte);
    if (c.faute.empty()) {
      EXPECT_TRUE(compte) << c.texte << " → " << compte.erreur;
    } else {
      EXPECT_FALSE(compte) << c.texte;
      EXPECT_NE(compte.erreur.find(c.faute), std::string::npos) << compte.erreur;
    }
  }
}

TEST(MailComptes, ListeDUneEntrepriseDansLOrdreDesNumeros) {
  ProfilTemporaire profil;
  EXPECT_EQ(mail_comptes("shop").valeur.value().dump(), "[]");
  for (const char* cle : {"shop~3", "shop", "shop~10", "shopping", "shop~x", "shop~2", "shopping~1", "shop~0"}) {
    auto chemin = chemin_compte_mail(cle);
    ASSERT_TRUE(chemin);
    ecrire_tout(*chemin, compte_en_fichier(compte_exemple(std::string(cle) + "@exemple.fr")));
  }
  // This file has a single field, so the list skips it instead of failing. Of the eight accounts
  // written above, the two shopping keys belong to another company, which leaves six.
  ecrire_tout(*chemin_compte_mail("shop~9"), "{\"email\": \"x\"}");
  Json liste = mail_comptes("shop").valeur.value();
  std::vector<std::string> cles;
  for (const auto& entree : liste) cles.push_back(entree["cle"]);
  // shop and shop~x both count 1 and keep the folder's order between them.
  ASSERT_EQ(cles.size(), 6u);
  EXPECT_EQ(cles[0], "shop~0");
  EXPECT_TRUE((cles[1] == "shop" && cles[2] == "shop~x") || (cles[1] == "shop~x" && cles[2] == "shop"));
  // The order follows the number, not the text, which would put shop~10 before shop~2.
  EXPECT_EQ(std::vector<std::string>(cles.begin() + 3, cles.end()),
            (std::vector<std::string>{"shop~2", "shop~3", "shop~10"}));
  EXPECT_EQ(liste[0].dump(),
            R"({"cle":"shop~0","compte":)" + compte_json(compte_exemple("shop~0@exemple.fr")).dump() + "}");
}

TEST(MailComptes, ChargementEtSesFautes) {
  ProfilTemporaire profil;
  EXPECT_FALSE(std::filesystem::exists(*dossier_donnees_application()));
  // Loading creates the data folder on its way, even though it finds no account.
  EXPECT_EQ(charger_compte("boutique").erreur, "Aucune boîte mail branchée.");
  EXPECT_TRUE(std::filesystem::is_directory(*dossier_donnees_application()));

  Compte compte = compte_exemple("charge@exemple.fr");
  ecrire_tout(*chemin_compte_mail("boutique"), compte_en_fichier(compte));
  EXPECT_EQ(mail_compte("boutique").valeur.value(), compte_json(compte));
  // The file alone is not enough: without a stored password the account does not load.
  EXPECT_EQ(charger_compte("boutique").erreur, "Mot de passe introuvable dans le trousseau : rebranche la boîte mail.");

  ASSERT_TRUE(ecrire_mot_de_passe("boutique:charge@exemple.fr", "s3cret \"é\""));
  auto charge = charger_compte("boutique");
  ASSERT_TRUE(charge) << charge.erreur;
  EXPECT_EQ(charge->mot_de_passe, "s3cret \"é\"");

  // These bytes are neither UTF-8 nor JSON; an unreadable file is answered like a missing one.
  ecrire_tout(*chemin_compte_mail("boutique"), "\xFF\xFE");
  EXPECT_EQ(charger_compte("boutique").erreur, "Aucune boîte mail branchée.");
  EXPECT_TRUE(mail_compte("boutique").valeur.value().is_null());

  // Puts a readable account back before disconnecting: the password is filed under the address,
  // and mail_debrancher receives only the key.
  ecrire_tout(*chemin_compte_mail("boutique"), compte_en_fichier(compte));
  EXPECT_EQ(mail_debrancher("boutique").valeur.value(), nullptr);
  EXPECT_FALSE(*lire_mot_de_passe("boutique:charge@exemple.fr"));
  EXPECT_FALSE(std::filesystem::exists(*chemin_compte_mail("boutique")));
  // Disconnecting again, with no file left, still succeeds.
  EXPECT_TRUE(mail_debrancher("boutique"));
  EXPECT_TRUE(mail_compte("boutique").valeur.value().is_null());
}

TEST(MailComptes, MagasinFichierDeTest) {
  ProfilTemporaire profil;
  auto fichier = profil.home() / "trousseau.json";
  utiliser_trousseau_fichier_pour_tests(fichier);
  EXPECT_TRUE(ecrire_mot_de_passe("k:a@b.fr", "secret"));
  EXPECT_EQ(*lire_mot_de_passe("k:a@b.fr"), "secret");
  struct stat etat {};
  ASSERT_EQ(::stat(fichier.c_str(), &etat), 0);
  // The mask keeps the permission bits; 0600 lets the owner alone read and write the secrets.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  EXPECT_TRUE(effacer_mot_de_passe("k:a@b.fr"));
  EXPECT_FALSE(*lire_mot_de_passe("k:a@b.fr"));
  // The choice of store is not tied to the test's scope, so it is reset with an empty path before
  // the temporary home goes away.
  utiliser_trousseau_fichier_pour_tests({});
}

}  // namespace
}  // namespace vestrio
