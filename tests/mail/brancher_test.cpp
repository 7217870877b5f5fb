/*
 * Runs mail_brancher against the Dovecot instance, the SMTP sink and a scripted IMAP server, from
 * a complete connection to refusals at the login, the sending check and the key. reglage_pour
 * builds the settings, and the tests change what they need to reach a given failure. In the table
 * of refusals, the account list and the password store are read again to see that nothing was
 * kept.
 */
#include "mail/boite_test.hpp"
#include "mail/client_smtp.hpp"
#include "mail/commandes_mail.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// Wraps the settings in blanks on purpose, so the tests that use them also cover trimming. ecoute
// names one of the SMTP sink's ports; at() throws on an unknown name.
Reglage reglage_pour(const std::string& utilisateur, const std::string& ecoute) {
  Reglage reglage;
  reglage.email = "  " + utilisateur + " ";
  reglage.nom = " Boutique Élan ";
  reglage.imap_hote = " 127.0.0.1";
  reglage.imap_port = dovecot().port;
  reglage.smtp_hote = "127.0.0.1 ";
  reglage.smtp_port = puits_smtp().ports.at(ecoute);
  // Application passwords are shown in groups: blanks around and spaces inside are dropped.
  reglage.mot_de_passe = "  p\"w \\s\xC3\xA9 cret \t";
  return reglage;
}

TEST(MailBrancher, BranchementComplet) {
  ProfilTemporaire profil;
  std::string utilisateur = nouvel_utilisateur();
  Reglage reglage = reglage_pour(utilisateur, "starttls");
  // A login made of blanks counts as absent, and the address is used instead.
  reglage.utilisateur = "   ";
  auto reponse = mail_brancher("shop~2", reglage);
  ASSERT_TRUE(reponse) << reponse.erreur;
  EXPECT_TRUE(reponse.valeur.value().is_null());
  // Compared as exact text, which fixes the field order, the two-space indentation and the lack of
  // a final newline.
  EXPECT_EQ(lire_tout(*chemin_compte_mail("shop~2")),
            "{\n  \"email\": \"" + utilisateur + "\",\n  \"nom\": \"Boutique Élan\",\n  \"utilisateur\": \"" +
                utilisateur +
                "\",\n  \"imap_hote\": \"127.0.0.1\",\n  \"imap_port\": " + std::to_string(dovecot().port) +
                ",\n  \"smtp_hote\": \"127.0.0.1\",\n  \"smtp_port\": " + std::to_string(reglage.smtp_port) + "\n}");
  EXPECT_EQ(*lire_mot_de_passe("shop~2:" + utilisateur), kMotDePasseTest);
  EXPECT_EQ(mail_comptes("shop").valeur.value()[0]["cle"], "shop~2");
  EXPECT_TRUE(mail_dossiers("shop~2"));

  EXPECT_TRUE(mail_debrancher("shop~2"));
  EXPECT_FALSE(*lire_mot_de_passe("shop~2:" + utilisateur));
  EXPECT_EQ(mail_comptes("shop").valeur.value().dump(), "[]");
  EXPECT_EQ(mail_dossiers("shop~2").erreur, "Aucune boîte mail branchée.");
  EXPECT_TRUE(mail_debrancher("shop~2"));
}

TEST(MailBrancher, RefusQuiNeLaissentRien) {
  ProfilTemporaire profil;
  struct Cas {
    std::string nom;
    std::string cle;
    Reglage reglage;
    std::string erreur;  // a prefix
    bool mot_de_passe_garde;
  };
  std::string utilisateur = nouvel_utilisateur();
  Reglage mauvais_imap = reglage_pour(utilisateur, "starttls");
  mauvais_imap.mot_de_passe = "faux";
  // The IMAP login is right here, so reception passes and the refusal comes from the SMTP step.
  Reglage mauvais_smtp = reglage_pour(utilisateur, "sans_starttls");
  Reglage cle_refusee = reglage_pour(utilisateur, "starttls");
  std::vector<Cas> cas = {
      {"mot de passe refusé", "shop", mauvais_imap,
       "La boîte refuse la connexion : vérifie l'adresse et le mot de passe d'application (No Response: Authentication "
       "failed.).",
       false},
      {"envoi refusé", "shop", mauvais_smtp,
       "La réception marche, mais l'envoi est refusé (127.0.0.1) : internal client error: STARTTLS is not supported by "
       "this server",
       false},
      {"clé avec un point", "shop.fr", cle_refusee, "Entreprise invalide", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(mail_brancher(c.cle, c.reglage).erreur, c.erreur) << c.nom;
    EXPECT_EQ(lire_mot_de_passe(c.cle + ":" + utilisateur)->has_value(), c.mot_de_passe_garde) << c.nom;
    EXPECT_EQ(mail_comptes("shop").valeur.value().dump(), "[]") << c.nom;
    // The first two cases share a key and a user, so a password left by one would distort the
    // next.
    effacer_mot_de_passe(c.cle + ":" + utilisateur);
  }
}

TEST(MailBrancher, BoiteDeReceptionIntrouvable) {
  ProfilTemporaire profil;
  ImapScripte serveur(
      {{"accueil", "* OK pret"}, {"reponses", {{"SELECT", {"{tag} NO Mailbox doesn't exist: INBOX"}}}}});
  Reglage reglage = reglage_pour("x@test.local", "starttls");
  reglage.imap_port = serveur.port;
  reglage.utilisateur = " login avec blancs ";
  EXPECT_EQ(mail_brancher("shop", reglage).erreur, "No Response: Mailbox doesn't exist: INBOX");
  // This login keeps its outer and inner blanks, while the password loses its spaces. Quotes and
  // backslashes are escaped for the IMAP quoted string. The literal is split before cret because
  // C++ would read the c as one more hex digit.
  EXPECT_NE(serveur.journal().find("LOGIN \" login avec blancs \" \"p\\\"w\\\\s\xC3\xA9"
                                   "cret\""),
            std::string::npos)
      << serveur.journal();
  // After the refused SELECT the connection ends without a LOGOUT.
  EXPECT_EQ(serveur.journal().find("LOGOUT"), std::string::npos);
}

}  // namespace
}  // namespace vestrio
