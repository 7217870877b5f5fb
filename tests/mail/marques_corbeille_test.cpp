/*
 * Checks the commands that change messages, mail_marquer and mail_corbeille, by reading the
 * folders back through mail_liste after each change. The last test uses a scripted server that
 * refuses UID EXPUNGE, and looks at the journal of commands it received.
 */
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// Reads page 0 alone, highest UID first: with two messages, index 0 is UID 2 and index 1 is UID 1.
std::vector<bool> marques_lues(const std::string& cle, const std::string& dossier) {
  std::vector<bool> lus;
  auto reponse = mail_liste(cle, dossier, 0, std::nullopt);
  EXPECT_TRUE(reponse) << reponse.erreur;
  for (const auto& resume : reponse.valeur.value()[1]) lus.push_back(resume["lu"]);
  return lus;
}

TEST(MailMarques, LuEtNonLu) {
  BoiteTest boite;
  {
    auto session = boite.session();
    session.deposer("INBOX", message_simple("From: a@b.fr\r\nSubject: un\r\n"));
    session.deposer("INBOX", message_simple("From: a@b.fr\r\nSubject: deux\r\n"), "\\Seen");
  }
  // The rows share one mailbox and must run in this order, each starting from the flags left by
  // the one before. At first UID 2 alone is read. Repeating a mark changes nothing, and the absent
  // UID 42 is a success without effect.
  const std::tuple<std::uint32_t, bool, std::vector<bool>> cas[] = {{1, true, {true, true}},
                                                                    {1, true, {true, true}},
                                                                    {2, false, {false, true}},
                                                                    {2, false, {false, true}},
                                                                    {42, true, {false, true}}};
  for (const auto& [uid, lu, attendu] : cas) {
    auto reponse = mail_marquer(boite.cle, "INBOX", uid, lu);
    // Success carries a JSON null.
    EXPECT_TRUE(reponse && reponse->is_null()) << reponse.erreur;
    EXPECT_EQ(marques_lues(boite.cle, "INBOX"), attendu) << uid << " " << lu;
  }
  EXPECT_TRUE(mail_marquer(boite.cle, "Nulle part", 1, true)
                  .erreur.starts_with("No Response: Mailbox doesn't exist: Nulle part"));
  // An unknown key gives the program's own message, whereas an unknown folder passes on the
  // server's answer.
  EXPECT_EQ(mail_marquer("inconnue", "INBOX", 1, true).erreur, "Aucune boîte mail branchée.");
}

TEST(MailCorbeille, DeplacementVersLaCorbeille) {
  BoiteTest boite;
  {
    auto session = boite.session();
    // The space in the name checks that it is quoted in the commands.
    session.creer("Ma corbeille");
    for (const char* sujet : {"un", "deux", "trois"})
      session.deposer("INBOX", message_simple(std::string("From: a@b.fr\r\nSubject: ") + sujet + "\r\n"));
  }
  EXPECT_TRUE(mail_corbeille(boite.cle, "INBOX", 2, "Ma corbeille"));
  auto reste = mail_liste(boite.cle, "INBOX", 0, std::nullopt).valeur.value();
  EXPECT_EQ(reste[0], 2);
  EXPECT_EQ(reste[1][0]["objet"], "trois");
  EXPECT_EQ(reste[1][1]["objet"], "un");
  auto corbeille = mail_liste(boite.cle, "Ma corbeille", 0, std::nullopt).valeur.value();
  ASSERT_EQ(corbeille[0], 1);
  EXPECT_EQ(corbeille[1][0]["objet"], "deux");

  // UID 2 has already left INBOX, so moving it again succeeds but must bring nothing into "Trash".
  EXPECT_TRUE(mail_corbeille(boite.cle, "INBOX", 2, "Trash"));
  EXPECT_EQ(mail_liste(boite.cle, "Trash", 0, std::nullopt).valeur.value()[0], 0);
  auto refus = mail_corbeille(boite.cle, "INBOX", 1, "Absente");
  EXPECT_TRUE(refus.erreur.starts_with("Déplacement impossible : No Response: Mailbox doesn't exist: Absente"))
      << refus.erreur;
  // The failed move must leave its message in place: UIDs 1 and 3 are still there.
  EXPECT_EQ(mail_liste(boite.cle, "INBOX", 0, std::nullopt).valeur.value()[0], 2);
}

TEST(MailCorbeille, ServeurSansUidExpunge) {
  ProfilTemporaire profil;
  // The server accepts the \Deleted flag, then answers BAD to UID EXPUNGE. The move must still
  // count as done, since the message has been copied and marked as deleted.
  ImapScripte serveur({{"accueil", "* OK pret"},
                       {"reponses",
                        {{"SELECT", {"* 1 EXISTS", "{tag} OK done"}},
                         {"UID STORE", {"* 1 FETCH (UID 7 FLAGS (\\Deleted))", "{tag} OK done"}},
                         {"UID EXPUNGE", {"{tag} BAD unknown command"}}}}});
  Compte compte = compte_local("x@test.local", serveur.port);
  brancher_directement("scripte", compte, "x");
  auto reponse = mail_corbeille("scripte", "INBOX", 7, "Deux mots");
  EXPECT_TRUE(reponse) << reponse.erreur;
  std::string journal = serveur.journal();
  // Each command is looked for from the start of the journal, so this proves that it was sent, not
  // in what order. LOGOUT shows that the session still ends properly after the refusal.
  for (const char* ligne : {"UID COPY 7 \"Deux mots\"", "UID STORE 7 +FLAGS (\\Deleted)", "UID EXPUNGE 7", "LOGOUT"}) {
    EXPECT_NE(journal.find(ligne), std::string::npos) << ligne << "\n" << journal;
  }
}

}  // namespace
}  // namespace vestrio
