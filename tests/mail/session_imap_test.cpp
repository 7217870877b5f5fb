/*
 * Checks how an IMAP session opens, selects a folder, refuses forbidden text and closes, down to
 * the error text the user gets. Dovecot serves the login and address fallback tests, while
 * scripted servers play replies it would not give on demand. A test points an account at its
 * server, opens it with connecter_imap, and may read the server's journal after terminer_session
 * to see what was really sent.
 */
#include "mail/commandes_mail.hpp"
#include "mail/serveurs_mail.hpp"

#include <netdb.h>

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// Ends on an open parenthesis: a case appends the cause, then ")." to complete the message.
const std::string kRefus = "La boîte refuse la connexion : vérifie l'adresse et le mot de passe d'application (";
const std::string kInjoignable = "Impossible de joindre le serveur de réception (";

TEST(MailSession, OuvertureEtSesRefus) {
  Compte bon = compte_dovecot(nouvel_utilisateur());
  struct Cas {
    std::string nom;
    Compte compte;
    std::string mot_de_passe;
    std::string attendu;  // exact text, or a prefix ending with "…"
  };
  Compte inconnu = bon;
  // The two dots enclose an empty label, which no valid host name has, so the lookup fails. The
  // resolver's wording varies between systems, hence the prefix form of the expected text.
  inconnu.imap_hote = "serveur..inexistant";
  Compte ferme = bon;
  ferme.imap_port = port_libre();
  std::vector<Cas> cas = {
      {"bon mot de passe, guillemet, barre et accent", bon, kMotDePasseTest, ""},
      {"mauvais mot de passe", bon, "faux", kRefus + "No Response: Authentication failed.)."},
      {"saut de ligne dans le mot de passe", bon, "a\r\nA1 LOGOUT",
       kRefus + "Validate Error: a line break cannot be sent in a quoted string)."},
      {"hôte inconnu", inconnu, kMotDePasseTest, kInjoignable + "serveur..inexistant) : …"},
      {"port fermé", ferme, kMotDePasseTest, kInjoignable + "127.0.0.1) : Connection refused (os error 111)"},
  };
  for (const Cas& c : cas) {
    auto session = connecter_imap(c.compte, c.mot_de_passe);
    if (c.attendu.empty()) {
      EXPECT_TRUE(session) << c.nom << " : " << session.erreur;
      if (session) terminer_session(*session);
      continue;
    }
    ASSERT_FALSE(session) << c.nom;
    if (c.attendu.ends_with("…")) {
      // The ellipsis takes three bytes in UTF-8, so its length comes from a string rather than
      // being counted as one character. The size check below wants some cause after the prefix.
      std::string prefixe = c.attendu.substr(0, c.attendu.size() - std::string("…").size());
      EXPECT_TRUE(session.erreur.starts_with(prefixe)) << c.nom << " : " << session.erreur;
      EXPECT_GT(session.erreur.size(), prefixe.size()) << c.nom;
    } else {
      EXPECT_EQ(session.erreur, c.attendu) << c.nom;
    }
  }
  EXPECT_EQ(dovecot().journal().find(kMotDePasseTest), std::string::npos);
}

// One account goes through three servers in turn, with only its port changed: a certificate for
// another name, a server speaking in clear where TLS is expected, and one that never greets. Each
// must end as an unreachable server, not as a refused password.
TEST(MailSession, CertificatsEtServeursMuets) {
  Compte compte = compte_local("x@test.local", 0);
  ImapScripte mauvais_nom({{"accueil", "* OK pret"}}, "wrong");
  compte.imap_port = mauvais_nom.port;
  auto session = connecter_imap(compte, "x");
  ASSERT_FALSE(session);
  EXPECT_EQ(
      session.erreur,
      kInjoignable +
          "127.0.0.1) : The certificate is NOT trusted. The name in the certificate does not match the expected. ");

  EcouteEnClair clair("* OK [CAPABILITY IMAP4rev1 STARTTLS] ready\r\n");
  compte.imap_port = clair.port;
  session = connecter_imap(compte, "x");
  ASSERT_FALSE(session);
  EXPECT_TRUE(session.erreur.starts_with(kInjoignable + "127.0.0.1) : ")) << session.erreur;

  definir_delai_mail_pour_tests(std::chrono::seconds(1));
  ImapScripte muet(nlohmann::json{{"accueil", nullptr}});
  compte.imap_port = muet.port;
  session = connecter_imap(compte, "x");
  // Called before the ASSERT, which leaves the test on failure and would skip this line, keeping
  // the one-second delay for the tests that follow.
  definir_delai_mail_pour_tests(std::chrono::seconds(0));
  ASSERT_FALSE(session);
  EXPECT_EQ(session.erreur, kInjoignable + "127.0.0.1) : Connection timed out (os error 110)");
}

TEST(MailSession, NomDuServeurAnnonceEnTls) {
  const std::pair<const char*, const char*> cas[] = {{"localhost", "SNI localhost\n"}, {"127.0.0.1", ""}};
  for (const auto& [hote, attendu] : cas) {
    ImapScripte serveur(nlohmann::json{{"accueil", "* OK pret"}});
    Compte compte = compte_local("x@test.local", serveur.port);
    compte.imap_hote = hote;
    auto session = connecter_imap(compte, "x");
    ASSERT_TRUE(session) << hote << " : " << session.erreur;
    terminer_session(*session);
    std::string annonces;
    std::istringstream journal(serveur.journal());
    for (std::string ligne; std::getline(journal, ligne);) {
      // Lines are joined rather than just looked for, so a repeated announcement fails too: the
      // text would hold "SNI localhost" twice.
      if (ligne.starts_with("SNI ")) annonces += ligne + "\n";
    }
    EXPECT_EQ(annonces, attendu) << hote;
  }
}

TEST(MailSession, SelectionEtEchappement) {
  ImapScripte serveur({{"accueil", "* OK pret"},
                       {"reponses",
                        {{"SELECT",
                          {"* 3 EXISTS", "* OK [UIDVALIDITY 77] ok", "* OK [UIDNEXT 9] ok", "* FLAGS (\\Seen)",
                           "{tag} OK [READ-WRITE] done"}},
                         {"EXAMINE", {"{tag} NO nope"}}}}});
  Compte compte = compte_local("a\"b\\c@test.local", 0);
  compte.imap_port = serveur.port;
  auto session = connecter_imap(compte, "m\"d\\p");
  ASSERT_TRUE(session) << session.erreur;
  auto compteurs = imap_select(*session, "Dossier \"cité\" \\ fin");
  ASSERT_TRUE(compteurs) << compteurs.erreur;
  EXPECT_EQ(compteurs->existants, 3u);
  EXPECT_EQ(compteurs->uidvalidity, 77u);
  EXPECT_EQ(compteurs->uidnext, 9u);
  // The line break is refused without losing the session: LOGOUT still reaches the server below.
  EXPECT_EQ(imap_select(*session, "a\nb").erreur, "Validate Error: a line break cannot be sent in a quoted string");
  terminer_session(*session);
  std::string journal = serveur.journal();
  EXPECT_NE(journal.find("LOGIN \"a\\\"b\\\\c@test.local\" \"m\\\"d\\\\p\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("SELECT \"Dossier \\\"cité\\\" \\\\ fin\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("LOGOUT"), std::string::npos);
}

TEST(MailSession, ReponsesRefuseesOuCoupees) {
  // NO and BAD give different prefixes, and a bracketed code such as [NONEXISTENT] is dropped from
  // the text. After BYE the connection closes with no tagged reply, so the command ends as a lost
  // connection.
  const std::pair<std::vector<std::string>, std::string> cas[] = {
      {{"{tag} NO [NONEXISTENT] Mailbox doesn't exist: X"}, "No Response: Mailbox doesn't exist: X"},
      {{"{tag} BAD Error in IMAP command SELECT"}, "Bad Response: Error in IMAP command SELECT"},
      {{"* BYE going away", "{fermer}"}, "Connection Lost"},
  };
  for (const auto& [lignes, attendu] : cas) {
    ImapScripte serveur({{"accueil", "* OK pret"}, {"reponses", {{"SELECT", lignes}}}});
    Compte compte = compte_local("x@test.local", serveur.port);
    auto session = connecter_imap(compte, "x");
    ASSERT_TRUE(session) << session.erreur;
    EXPECT_EQ(imap_select(*session, "X").erreur, attendu);
  }
}

TEST(MailSession, DossierSansUidvalidity) {
  ImapScripte serveur(
      {{"accueil", "* OK pret"},
       {"reponses", {{"SELECT", {"* 0 EXISTS", "{tag} OK done"}}, {"EXAMINE", {"{tag} NO r\u00e9ponse"}}}}});
  auto session = connecter_imap(compte_local("x@test.local", serveur.port), "x");
  ASSERT_TRUE(session) << session.erreur;
  auto compteurs = imap_select(*session, "INBOX");
  ASSERT_TRUE(compteurs) << compteurs.erreur;
  EXPECT_EQ(compteurs->existants, 0u);
  // Counters the server leaves out stay empty instead of becoming 0, unlike existants, for which
  // it did answer 0.
  EXPECT_FALSE(compteurs->uidvalidity);
  EXPECT_FALSE(compteurs->uidnext);
  EXPECT_EQ(faute_imap(*session, mailimap_examine(imap_pour_commande(*session), "INBOX")), "No Response: réponse");
}

TEST(MailSession, TextesInterditsJamaisEnvoyes) {
  ProfilTemporaire profil;
  ImapScripte serveur({{"accueil", "* OK pret"}, {"reponses", {{"SELECT", {"* 1 EXISTS", "{tag} OK done"}}}}});
  Compte compte = compte_local("x@test.local", serveur.port);
  brancher_directement("scripte", compte, "x");
  // CRLF ends an IMAP command line, so if this text were sent as is, the server would read A1
  // DELETE INBOX as a separate command.
  const std::string piege = "x\r\nA1 DELETE INBOX";
  const std::string refus = "Validate Error: a line break cannot be sent in a quoted string";
  auto session = connecter_imap(compte, "x");
  ASSERT_TRUE(session) << session.erreur;
  // The calls run while the table is built, in the order written; the loop only compares. The NUL
  // case passes the length 12 (5 + 1 + 6) because the constructor would otherwise stop at the NUL
  // and give a plain "Trash".
  const std::pair<std::string, std::string> cas[] = {
      {mail_corbeille("scripte", "INBOX", 7, piege).erreur, "Déplacement impossible : " + refus},
      {mail_liste("scripte", piege, 0, std::nullopt).erreur, refus},
      {mail_marquer("scripte", piege, 1, true).erreur, refus},
      {imap_deposer_lu(*session, piege, "Subject: x\r\n\r\nx\r\n").erreur, refus},
      {mail_corbeille("scripte", "INBOX", 7, std::string("Trash\0DELETE", 12)).erreur,
       "Déplacement impossible : Validate Error: a NUL byte cannot be sent in a quoted string"},
  };
  for (const auto& [obtenu, attendu] : cas) EXPECT_EQ(obtenu, attendu);
  terminer_session(*session);
  EXPECT_EQ(serveur.journal().find("DELETE"), std::string::npos) << serveur.journal();
}

// A name the resolver gives as ::1 first and 127.0.0.1 next: Dovecot listens on 127.0.0.1 only,
// so the session opens on the second address.
TEST(MailSession, RepliSurLaSecondeAdresse) {
  addrinfo indices{};
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* adresses = nullptr;
  bool ipv6_puis_ipv4 = false;
  if (::getaddrinfo("localhost", nullptr, &indices, &adresses) == 0) {
    for (addrinfo* adresse = adresses->ai_next; adresse; adresse = adresse->ai_next) {
      // The first entry must be IPv6 and a later one IPv4; in the reverse order the first attempt
      // would succeed and the fallback would not be exercised.
      ipv6_puis_ipv4 = ipv6_puis_ipv4 || (adresses->ai_family == AF_INET6 && adresse->ai_family == AF_INET);
    }
    ::freeaddrinfo(adresses);
  }
  if (!ipv6_puis_ipv4) GTEST_SKIP() << "localhost ne donne pas ::1 puis 127.0.0.1 sur cette machine";
  Compte compte = compte_dovecot(nouvel_utilisateur());
  compte.imap_hote = "localhost";
  auto session = connecter_imap(compte, kMotDePasseTest);
  ASSERT_TRUE(session) << session.erreur;
  EXPECT_TRUE(imap_select(*session, "INBOX"));
  terminer_session(*session);
}

}  // namespace
}  // namespace vestrio
