/*
 * Exercises mail_tri_lot, which reads a folder in lots: the oldest messages after a UID cursor or,
 * without one, since a date. A lot holds the readable mails, the unreadable ones apart, the count
 * left over and the folder's UID counters; the last UID covered serves as the next cursor.
 * BoiteTest checks results on stored messages, while BoiteScriptee plays fixed replies and its
 * journal shows the commands sent, for replies and failures that are hard to get from a normal
 * server.
 */
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/mail_tri.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

std::vector<std::uint32_t> uids_de(const Json& lot) {
  std::vector<std::uint32_t> liste;
  for (const auto& mail : lot["mails"]) liste.push_back(mail["uid"]);
  return liste;
}

// Both ends are included, and premier above dernier gives an empty list. dernier must stay below
// 4294967295, since the loop ends only once uid passes it.
std::vector<std::uint32_t> de_a(std::uint32_t premier, std::uint32_t dernier) {
  std::vector<std::uint32_t> liste;
  for (std::uint32_t uid = premier; uid <= dernier; ++uid) liste.push_back(uid);
  return liste;
}

// A message of exactly `taille` bytes, CRLF throughout, so that the server counts it as written.
std::string message_de_taille(const std::string& objet, std::size_t taille) {
  // taille must be at least the header plus 2 bytes, or the unsigned subtraction below wraps.
  std::string message =
      "From: a@exemple.fr\r\nSubject: " + objet + "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n";
  const std::string ligne = std::string(78, 'x') + "\r\n";
  message.reserve(taille);
  while (message.size() + ligne.size() + 2 <= taille) message += ligne;
  // The loop keeps 2 bytes for this last CRLF, so the final line takes what is left, from 0 to 79
  // x.
  message += std::string(taille - message.size() - 2, 'x') + "\r\n";
  return message;
}

TEST(MailTriLot, LotsDesPlusAnciensApresLeCurseur) {
  BoiteTest boite;
  {
    auto session = boite.session();
    for (int i = 1; i <= 132; ++i) {
      // The two old messages get UIDs 1 and 2, the 130 recent ones 3 to 132, so a search since 7
      // January starts at UID 3. SINCE compares the server's internal date, set here.
      session.deposer("INBOX", message_simple("From: a@b.fr\r\nSubject: Message " + std::to_string(i) + "\r\n"), "",
                      i <= 2 ? "20-Dec-2024 10:00:00 +0000" : "08-Jan-2025 10:00:00 +0100");
    }
  }
  CompteursDossier compteurs;
  {
    auto session = boite.session();
    compteurs = *imap_select(session.session, "INBOX");
  }
  struct Cas {
    std::string nom;
    std::optional<std::uint32_t> uid;
    std::optional<std::string> date;
    std::uint32_t max;
    std::vector<std::uint32_t> attendus;
    std::uint32_t reste;
  };
  // max is kept within 1 to 100: 0 returns one mail and leaves 130 - 1 = 129, 500 returns UIDs 3
  // to 102 and leaves 30. Cursor 0 is a real cursor and takes the old messages too: 10 read, 132 -
  // 10 = 122 left. The highest 32-bit cursor must not wrap to 0 when the next UID is sought. A
  // date in another form, or no criterion, gives an empty lot, not the whole folder.
  const Cas cas[] = {
      // 130 recent messages read as 50 + 50 + 30, each pass from the last UID of the previous one.
      {"premier passage", std::nullopt, "7-Jan-2025", 50, de_a(3, 52), 80},
      {"deuxième passage", 52, std::nullopt, 50, de_a(53, 102), 30},
      {"troisième passage", 102, std::nullopt, 50, de_a(103, 132), 0},
      {"rien de neuf", 132, std::nullopt, 50, {}, 0},
      {"curseur après le dernier UID", 140, std::nullopt, 50, {}, 0},
      {"curseur au plus haut", 4294967295u, std::nullopt, 50, {}, 0},
      {"max 0", std::nullopt, "7-Jan-2025", 0, {3}, 129},
      {"max 500", std::nullopt, "7-Jan-2025", 500, de_a(3, 102), 30},
      {"max 10", 0, std::nullopt, 10, de_a(1, 10), 122},
      {"la date est ignorée avec un curseur", 120, "1-Jan-2099", 50, de_a(121, 132), 0},
      {"date qui ne prend rien", std::nullopt, "1-Jan-2099", 50, {}, 0},
      {"date avec des espaces", std::nullopt, "7 Jan 2025", 50, {}, 0},
      {"date avec des barres", std::nullopt, "07/01/2025", 50, {}, 0},
      {"ni curseur ni date", std::nullopt, std::nullopt, 50, {}, 0},
  };
  for (const Cas& c : cas) {
    auto reponse = mail_tri_lot(boite.cle, "INBOX", c.uid, c.date, c.max);
    ASSERT_TRUE(reponse) << c.nom << " : " << reponse.erreur;
    EXPECT_EQ(uids_de(reponse.valeur.value()), c.attendus) << c.nom;
    EXPECT_EQ(reponse.valeur.value()["reste"], c.reste) << c.nom;
    EXPECT_EQ(reponse.valeur.value()["uid_validity"], compteurs.uidvalidity.value_or(0)) << c.nom;
    EXPECT_EQ(reponse.valeur.value()["uid_suivant"], 133u) << c.nom;
  }
  auto premier = mail_tri_lot(boite.cle, "INBOX", 0, std::nullopt, 1);
  EXPECT_EQ(premier.valeur.value()["mails"][0]["objet"], "Message 1");
  EXPECT_EQ(premier.valeur.value()["mails"][0]["texte"], "Bonjour\r\n");
  // Nothing was marked read.
  auto session = boite.session();
  ASSERT_TRUE(imap_select(session.session, "INBOX"));
  auto resumes = imap_resumes_sequence(session.session, 1, 132);
  ASSERT_TRUE(resumes) << resumes.erreur;
  int vus = 0;
  for (clistiter* i = clist_begin(resumes->get()); i; i = clist_next(i))
    vus += resume_fetch(*static_cast<mailimap_msg_att*>(clist_content(i)))["lu"].get<bool>();
  EXPECT_EQ(vus, 0);
  // rfind from position 0 tests a prefix, leaving free what the server adds after the folder name.
  EXPECT_EQ(mail_tri_lot(boite.cle, "Absent", std::nullopt, "7-Jan-2025", 10)
                .erreur.rfind("No Response: Mailbox doesn't exist: Absent", 0),
            0u);
}

TEST(MailTriLot, GrandsMessagesEtCorpsIllisibles) {
  BoiteTest boite;
  // 31,457,280 is 30 x 1024 x 1024, the largest size still read; the message one byte longer is
  // reported as too big.
  const std::string juste = message_de_taille("Juste", 31'457'280);
  {
    auto session = boite.session();
    session.deposer("INBOX",
                    message_simple("From: Ana <ana@exemple.fr>\r\nSubject: Petit\r\nMessage-ID: <p1@exemple.fr>\r\n"));
    session.deposer("INBOX", juste);
    session.deposer("INBOX", message_de_taille("Trop", 31'457'281));
    session.deposer("INBOX", "rien qui ressemble à un en-tête\r\n");
    session.deposer("INBOX", message_simple("From: b@exemple.fr\r\nSubject: Dernier\r\n"));
  }
  ASSERT_EQ(juste.size(), 31'457'280u);
  auto tout = mail_tri_lot(boite.cle, "INBOX", 0, std::nullopt, 100);
  ASSERT_TRUE(tout) << tout.erreur;
  EXPECT_EQ(uids_de(tout.valeur.value()), std::vector<std::uint32_t>({1, 2, 3, 5}));
  EXPECT_EQ(tout.valeur.value()["reste"], 0u);
  const Json& petit = tout.valeur.value()["mails"][0];
  EXPECT_EQ(petit["message_id"], "p1@exemple.fr");
  EXPECT_EQ(petit["de_nom"], "Ana");
  EXPECT_EQ(petit["de"], "ana@exemple.fr");
  const Json& grand = tout.valeur.value()["mails"][1];
  EXPECT_EQ(grand["objet"], "Juste");
  EXPECT_FALSE(grand["trop_gros"].get<bool>());
  // The text starts after the blank line, 4 bytes past its first CR, and is cut at 40,000 bytes.
  EXPECT_EQ(grand["texte"], juste.substr(juste.find("\r\n\r\n") + 4, 40'000));
  EXPECT_EQ(tout.valeur.value()["mails"][2], mail_tri_trop_gros(3));
  // The unreadable message comes apart with its reason, so that the sorting journals it and moves on.
  EXPECT_EQ(tout.valeur.value()["illisibles"], Json::parse(R"([{"uid": 4, "erreur": "Mail illisible."}])"));
  // An unreadable message uses up a place: with max 4 the lot covers UIDs 1 to 4, three of them
  // readable, and leaves UID 5.
  auto quatre = mail_tri_lot(boite.cle, "INBOX", 0, std::nullopt, 4);
  ASSERT_TRUE(quatre) << quatre.erreur;
  EXPECT_EQ(uids_de(quatre.valeur.value()), std::vector<std::uint32_t>({1, 2, 3}));
  EXPECT_EQ(quatre.valeur.value()["illisibles"].size(), 1u);
  EXPECT_EQ(quatre.valeur.value()["reste"], 1u);
}

// A lot with nothing readable is still a success, and its unreadable UIDs show how far it went: 10
// of 12 covered, 2 left.
TEST(MailTriLot, LotEntierIllisible) {
  BoiteTest boite;
  {
    auto session = boite.session();
    for (int i = 0; i < 12; ++i) session.deposer("INBOX", "pas d'en-tête " + std::to_string(i) + "\r\n");
  }
  auto reponse = mail_tri_lot(boite.cle, "INBOX", 0, std::nullopt, 10);
  ASSERT_TRUE(reponse) << reponse.erreur;
  EXPECT_EQ(reponse.valeur.value()["mails"], Json::array());
  std::vector<std::uint32_t> uids;
  for (const auto& entree : reponse.valeur.value()["illisibles"]) {
    uids.push_back(entree["uid"]);
    EXPECT_EQ(entree["erreur"], "Mail illisible.");
  }
  EXPECT_EQ(uids, de_a(1, 10));
  EXPECT_EQ(reponse.valeur.value()["reste"], 2u);
}

// A body answer of the scripted server: one FETCH line carrying the message as a literal.
std::string ligne_corps(std::size_t rang, std::uint32_t uid, const std::string& message,
                        const std::string& avant = "") {
  // The number in braces is the literal's length in bytes, which size() gives even with accents;
  // the client reads that many after the CRLF, then the closing parenthesis. A message of 5 bytes
  // gives {5}. avant must end with its own space.
  return "* " + std::to_string(rang) + " FETCH (UID " + std::to_string(uid) + " " + avant + "BODY[] {" +
         std::to_string(message.size()) + "}\r\n" + message + ")";
}

// Members are built in this order, so the server has its port before the constructor body connects
// the account to it, and the profile is created first and destroyed last.
struct BoiteScriptee {
  ProfilTemporaire profil;
  ImapScripte serveur;
  explicit BoiteScriptee(const nlohmann::json& reponses)
      : serveur(nlohmann::json{{"accueil", "* OK pret"}, {"reponses", reponses}}) {
    brancher_directement("scripte", compte_local("x@test.local", serveur.port), "x");
  }
};

TEST(MailTriLot, ServeurSansTaillesNiCompteurs) {
  const std::string sans_date = message_simple("From: a@b.fr\r\nSubject: Sans date\r\n");
  const std::string date = message_simple("From: a@b.fr\r\nSubject: Daté\r\nDate: Tue, 7 Jan 2025 09:30:00 -0500\r\n");
  // Under tours, the first UID FETCH gets the first list and the second gets the next. The search
  // answers 5 3, yet the fetches must ask for 3,5. The size line without a UID must not mark a
  // requested message as too big, nor the FLAGS line disturb the bodies.
  BoiteScriptee boite(
      {{"SELECT", {"* 2 EXISTS", "{tag} OK [READ-WRITE] done"}},
       {"UID SEARCH", {"* SEARCH 5 3", "{tag} OK done"}},
       {"UID FETCH",
        {{"tours",
          {{"* 1 FETCH (UID 3)", "* 2 FETCH (UID 5)", "* 3 FETCH (RFC822.SIZE 99999999)", "{tag} OK done"},
           {ligne_corps(1, 3, sans_date, "INTERNALDATE \"07-Jan-2025 09:30:00 +0000\" "), ligne_corps(2, 5, date),
            "* 2 FETCH (FLAGS (\\Seen))", "{tag} OK done"}}}}}});
  auto reponse = mail_tri_lot("scripte", "INBOX", std::nullopt, "7-Jan-2025", 10);
  ASSERT_TRUE(reponse) << reponse.erreur;
  EXPECT_EQ(reponse.valeur.value()["uid_validity"], 0u);
  EXPECT_EQ(reponse.valeur.value()["uid_suivant"], 0u);
  EXPECT_EQ(uids_de(reponse.valeur.value()), std::vector<std::uint32_t>({3, 5}));
  // Without a Date header the server's INTERNALDATE is used; a Date header keeps its own offset,
  // here -05:00.
  EXPECT_EQ(reponse.valeur.value()["mails"][0]["date"], "2025-01-07T09:30:00+00:00");
  EXPECT_EQ(reponse.valeur.value()["mails"][1]["date"], "2025-01-07T09:30:00-05:00");
  const std::string journal = boite.serveur.journal();
  // Sizes are asked for before bodies, and BODY.PEEK[] reads a body without setting the Seen flag,
  // which BODY[] would set.
  for (const char* ligne : {"UID SEARCH SINCE 7-Jan-2025\n", "UID FETCH 3,5 (UID RFC822.SIZE)\n",
                            "UID FETCH 3,5 (UID BODY.PEEK[])\n", "LOGOUT\n"}) {
    EXPECT_NE(journal.find(ligne), std::string::npos) << ligne << journal;
  }
}

TEST(MailTriLot, CompteursEtCurseurDepasse) {
  // In IMAP the range 121:* also takes in the last message when its UID is lower, so a server may
  // answer 118. That UID is not after cursor 120 and must be dropped, which leaves nothing to
  // fetch.
  BoiteScriptee boite({{"SELECT", {"* 118 EXISTS", "* OK [UIDVALIDITY 77] v", "* OK [UIDNEXT 119] n", "{tag} OK done"}},
                       {"UID SEARCH", {"* SEARCH 118", "{tag} OK done"}}});
  auto reponse = mail_tri_lot("scripte", "INBOX", 120, std::nullopt, 10);
  ASSERT_TRUE(reponse) << reponse.erreur;
  EXPECT_EQ(reponse.valeur.value().dump(),
            R"({"uid_validity":77,"uid_suivant":119,"mails":[],"illisibles":[],"reste":0})");
  const std::string journal = boite.serveur.journal();
  EXPECT_NE(journal.find("UID SEARCH UID 121:*\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("FETCH"), std::string::npos) << journal;
  EXPECT_NE(journal.find("LOGOUT"), std::string::npos) << journal;
  // A date written otherwise than D-Mon-YYYY asks for nothing.
  ASSERT_TRUE(mail_tri_lot("scripte", "INBOX", std::nullopt, "07/01/2025", 10));
  // The journal is read again because the copy above predates this call.
  EXPECT_NE(boite.serveur.journal().find("UID SEARCH SINCE 1-Jan-2100\n"), std::string::npos)
      << boite.serveur.journal();
}

TEST(MailTriLot, CoupureAuMilieuDuLot) {
  std::vector<std::string> tailles;
  std::vector<std::string> premiers;
  std::string recherche = "* SEARCH";
  for (std::uint32_t uid = 1; uid <= 15; ++uid) {
    recherche += " " + std::to_string(uid);
    tailles.push_back("* " + std::to_string(uid) + " FETCH (UID " + std::to_string(uid) + " RFC822.SIZE 40)");
    if (uid <= 10)
      premiers.push_back(
          ligne_corps(uid, uid, message_simple("From: a@b.fr\r\nSubject: " + std::to_string(uid) + "\r\n")));
  }
  tailles.push_back("{tag} OK done");
  premiers.push_back("{tag} OK done");
  // Bodies are fetched ten at a time: UIDs 1 to 10 arrive, then the server announces 500 bytes for
  // UID 11 and closes. The lot fails as a whole, and the ten bodies already received are not
  // returned.
  BoiteScriptee boite(
      {{"UID SEARCH", {recherche, "{tag} OK done"}},
       {"UID FETCH", {{"tours", {tailles, premiers, {"* 11 FETCH (UID 11 BODY[] {500}", "{fermer}"}}}}}});
  auto reponse = mail_tri_lot("scripte", "INBOX", 0, std::nullopt, 100);
  ASSERT_FALSE(reponse);
  EXPECT_EQ(reponse.erreur, "Connection Lost");
  const std::string journal = boite.serveur.journal();
  EXPECT_NE(journal.find("UID FETCH 1,2,3,4,5,6,7,8,9,10 (UID BODY.PEEK[])\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("UID FETCH 11,12,13,14,15 (UID BODY.PEEK[])\n"), std::string::npos) << journal;
}

// Each case lets the earlier steps pass and refuses the next one: selection, search, sizes, then
// bodies. The server's own reason must come through.
TEST(MailTriLot, EchecsDuServeur) {
  struct Cas {
    std::string nom;
    nlohmann::json reponses;
    std::string attendu;
  };
  const Cas cas[] = {
      {"dossier refusé",
       {{"SELECT", {"{tag} NO [NONEXISTENT] Mailbox doesn't exist: X"}}},
       "No Response: Mailbox doesn't exist: X"},
      {"recherche refusée",
       {{"UID SEARCH", {"{tag} BAD Error in IMAP command"}}},
       "Bad Response: Error in IMAP command"},
      {"tailles refusées",
       {{"UID SEARCH", {"* SEARCH 4", "{tag} OK done"}}, {"UID FETCH", {"{tag} NO tailles"}}},
       "No Response: tailles"},
      {"corps refusés",
       {{"UID SEARCH", {"* SEARCH 4", "{tag} OK done"}},
        {"UID FETCH", {{"tours", {{"* 1 FETCH (UID 4 RFC822.SIZE 10)", "{tag} OK done"}, {"{tag} NO corps"}}}}}},
       "No Response: corps"},
  };
  for (const Cas& c : cas) {
    BoiteScriptee boite(c.reponses);
    auto reponse = mail_tri_lot("scripte", "INBOX", std::nullopt, "7-Jan-2025", 10);
    EXPECT_FALSE(reponse) << c.nom;
    EXPECT_EQ(reponse.erreur, c.attendu) << c.nom;
    // A refused lot ends without LOGOUT, whereas the successful scripted lots above send it.
    EXPECT_EQ(boite.serveur.journal().find("LOGOUT"), std::string::npos) << c.nom;
  }
}

}  // namespace
}  // namespace vestrio
