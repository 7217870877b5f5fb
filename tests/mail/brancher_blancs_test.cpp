/*
 * Connects the same mailbox once per pair of blanks through mail_brancher, then reads back the
 * account and its password to see what was stored. The rounds share one home, one user and one
 * key. Each ends by disconnecting, so the next one starts without the account stored before it.
 */
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// The settings typed or pasted with blanks that are not ASCII around them still connect, and what is
// stored holds none of them.
TEST(MailBrancher, LesBlancsUnicodeAutourDesReglagesSontRognes) {
  ProfilTemporaire profil;
  const std::string utilisateur = nouvel_utilisateur();
  struct Blancs {
    std::string nom;
    std::string avant;
    std::string apres;
  };
  // Apart from the vertical tab, these are multi-byte UTF-8 sequences: C2 A0 is U+00A0 and E3 80
  // 80 is U+3000, so trimming has to work on whole characters.
  const Blancs cas[] = {
      {"tabulation verticale et U+0085", "\v", "\xC2\x85"},
      {"espaces insécables", "\xC2\xA0", "\xE2\x80\xAF"},
      {"séparateur de ligne et espace idéographique", "\xE2\x80\xA8", "\xE3\x80\x80"},
  };
  for (const Blancs& c : cas) {
    Reglage reglage;
    reglage.email = c.avant + utilisateur + c.apres;
    reglage.nom = c.avant + "Boutique" + c.apres;
    reglage.imap_hote = c.avant + "127.0.0.1" + c.apres;
    reglage.imap_port = dovecot().port;
    reglage.smtp_hote = c.avant + "127.0.0.1" + c.apres;
    reglage.smtp_port = puits_smtp().ports.at("starttls");
    reglage.mot_de_passe = c.avant + kMotDePasseTest + c.apres;
    const auto reponse = mail_brancher("shop", reglage);
    ASSERT_TRUE(reponse) << c.nom << " : " << reponse.erreur;
    const auto compte = mail_compte("shop").valeur.value();
    EXPECT_EQ(compte["email"], utilisateur) << c.nom;
    // No login is set above, so the trimmed address takes its place.
    EXPECT_EQ(compte["utilisateur"], utilisateur) << c.nom;
    EXPECT_EQ(compte["nom"], "Boutique") << c.nom;
    EXPECT_EQ(compte["imap_hote"], "127.0.0.1") << c.nom;
    EXPECT_EQ(compte["smtp_hote"], "127.0.0.1") << c.nom;
    EXPECT_EQ(*lire_mot_de_passe("shop:" + utilisateur), kMotDePasseTest) << c.nom;
    EXPECT_TRUE(mail_debrancher("shop")) << c.nom;
  }
}

}  // namespace
}  // namespace vestrio
