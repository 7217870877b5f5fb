/*
 * Checks mail_liste from the folder's contents to the JSON reply, plus date_interne_rfc3339 on its
 * own. Most tests fill a BoiteTest mailbox through a session held in an inner block, then list it
 * by its key once that session is out of scope. The reply is an array of two: the total, then the
 * summaries of one page, highest UID first. The last test swaps the mailbox for a scripted server,
 * so that the exact FETCH lines are known.
 */
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/resume_mail.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// Reads the summaries at index 1 of the reply, in page order, so comparing the result checks the
// sorting as well as the content.
std::vector<std::uint32_t> uids(const Json& page) {
  std::vector<std::uint32_t> liste;
  for (const auto& resume : page[1]) liste.push_back(resume["uid"]);
  return liste;
}

// Counts down with both ends included: de_a(15, 1) gives 15 values. The test uid > 0 matters when
// bas is 0, since an unsigned uid would wrap to its maximum after 0 and the loop would go on.
std::vector<std::uint32_t> de_a(std::uint32_t haut, std::uint32_t bas) {
  std::vector<std::uint32_t> liste;
  for (std::uint32_t uid = haut; uid >= bas && uid > 0; --uid) liste.push_back(uid);
  return liste;
}

TEST(MailListe, DatesInternes) {
  // The last number is the zone as signed hours and minutes: -700 becomes -07:00 and 130 becomes
  // +01:30. With -30 the hours are zero, so the sign must not be taken from them. Second 60, a
  // leap second, is kept as it is.
  const std::pair<mailimap_date_time, const char*> cas[] = {
      {{17, 7, 1996, 2, 44, 25, -700}, "1996-07-17T02:44:25-07:00"},
      {{5, 3, 2024, 14, 7, 9, 0}, "2024-03-05T14:07:09+00:00"},
      {{5, 3, 2024, 14, 7, 9, 130}, "2024-03-05T14:07:09+01:30"},
      {{31, 12, 1999, 23, 59, 60, -30}, "1999-12-31T23:59:60-00:30"},
  };
  for (const auto& [date, attendu] : cas) EXPECT_EQ(date_interne_rfc3339(date), attendu) << attendu;
}

TEST(MailListe, PagesDeQuaranteDuPlusRecent) {
  BoiteTest boite;
  // An empty folder is a success with a zero total, not an error.
  EXPECT_EQ(mail_liste(boite.cle, "INBOX", 0, std::nullopt).valeur.value().dump(), "[0,[]]");
  {
    auto session = boite.session();
    std::vector<std::string> messages;
    for (int i = 1; i <= 94; ++i)
      messages.push_back(message_simple("From: a@b.fr\r\nSubject: Message " + std::to_string(i) + "\r\n"));
    session.deposer_lot("INBOX", messages);
    // UID 95 gets the oldest internal date on purpose, so that sorting by date would move it off
    // the top of page 0.
    session.deposer("INBOX", message_simple("From: a@b.fr\r\nSubject: Message 95\r\n"), "",
                    "01-Jan-2001 00:00:00 +0000");
  }
  // Pages hold 40 messages and start at 95 - 40 × page: page 1 runs from 55 to 16, and page 2 has
  // the 15 left. For the last case, 4000000000 × 40 does not fit in 32 bits, yet the page must
  // still come back empty.
  const std::tuple<std::uint32_t, std::vector<std::uint32_t>> cas[] = {
      {0, de_a(95, 56)}, {1, de_a(55, 16)}, {2, de_a(15, 1)}, {3, {}}, {4000000000u, {}}};
  for (const auto& [page, attendus] : cas) {
    auto reponse = mail_liste(boite.cle, "INBOX", page, std::nullopt);
    ASSERT_TRUE(reponse) << reponse.erreur;
    // The total counts the whole folder, even for a page past its end.
    EXPECT_EQ(reponse.valeur.value()[0], 95);
    EXPECT_EQ(uids(reponse.valeur.value()), attendus) << "page " << page;
  }
  // Ordered by UID, not by date: the last one appended carries the oldest date.
  auto premiere = mail_liste(boite.cle, "INBOX", 0, std::string("   ")).valeur.value();
  // The search was three spaces, which must list the folder just as no search does.
  EXPECT_EQ(premiere[1][0]["objet"], "Message 95");
  EXPECT_EQ(premiere[1][0]["date"], "2001-01-01T00:00:00+00:00");
  EXPECT_EQ(premiere[1][0]["lu"], false);
}

TEST(MailListe, ResumesDecodes) {
  BoiteTest boite;
  {
    auto session = boite.session();
    // Two recipients are given, but the summary's "a" keeps the first address alone. The internal
    // date 14:07:09 +0100 is expected back as 13:07:09+00:00, the same instant.
    session.deposer(
        "INBOX",
        message_simple(
            "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jurgen@exemple.de>\r\nTo: Bob <bob@exemple.fr>, c@d.fr\r\n"
            "Subject: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4g4pyT?=\r\n"),
        "\\Seen", "05-Mar-2024 14:07:09 +0100");
    session.deposer("INBOX", message_simple("From: =?ISO-8859-1?Q?Ren=E9e_Dupr=E9?= <renee@exemple.fr>\r\n"
                                            "Subject: =?ISO-8859-1?Q?R=E9union_d=E9cal=E9e?=\r\n"));
    // This subject mixes an encoded word with plain text, and the space between them must survive
    // decoding.
    session.deposer("INBOX", message_simple("From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <yamada@exemple.jp>\r\n"
                                            "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= report\r\n"));
    // With no name, recipient or subject, the matching fields must be empty strings rather than
    // null or absent.
    session.deposer("INBOX", message_simple("From: seul@exemple.fr\r\n"));
  }
  auto reponse = mail_liste(boite.cle, "INBOX", 0, std::nullopt);
  ASSERT_TRUE(reponse) << reponse.erreur;
  // Newest first, so r[3] is UID 1 and r[0] is UID 4.
  const Json& r = reponse.valeur.value()[1];
  ASSERT_EQ(r.size(), 4u);
  // Comparing the dump fixes the order of the keys too. The size is copied from the reply itself,
  // so this check says nothing about it; the next one gives it a lower bound.
  EXPECT_EQ(
      r[3].dump(),
      R"({"uid":1,"de_nom":"Jürgen Müller","de":"jurgen@exemple.de","a":"bob@exemple.fr","objet":"Grüße aus Köln ✓",)"
      R"("date":"2024-03-05T13:07:09+00:00","lu":true,"taille":)" +
          std::to_string(r[3]["taille"].get<std::uint32_t>()) + "}");
  EXPECT_GT(r[3]["taille"].get<std::uint32_t>(), 100u);
  EXPECT_EQ(r[2]["de_nom"], "Renée Dupré");
  EXPECT_EQ(r[2]["objet"], "Réunion décalée");
  EXPECT_EQ(r[1]["de_nom"], "山田太郎");
  EXPECT_EQ(r[1]["objet"], "日本語 report");
  EXPECT_EQ(r[0]["de_nom"], "");
  EXPECT_EQ(r[0]["de"], "seul@exemple.fr");
  EXPECT_EQ(r[0]["objet"], "");
  EXPECT_EQ(r[0]["a"], "");
}

TEST(MailListe, Recherche) {
  BoiteTest boite;
  {
    auto session = boite.session();
    std::vector<std::string> factures;
    for (int i = 1; i <= 45; ++i)
      factures.push_back(message_simple("From: a@b.fr\r\nSubject: Facture " + std::to_string(i) + "\r\n"));
    // These take UIDs 1 to 45. The next three messages are 46, 47 and 48, which the table below
    // relies on.
    session.deposer_lot("INBOX", factures);
    session.deposer("INBOX", message_simple("From: a@b.fr\r\nSubject: Votre Facture\r\n"));
    session.deposer("INBOX", message_simple("From: =?ISO-8859-1?Q?Ren=E9e?= <renee@exemple.fr>\r\nSubject: "
                                            "=?ISO-8859-1?Q?R=E9union_d=E9cal=E9e?=\r\n"));
    session.deposer("INBOX",
                    message_simple("From: a@b.fr\r\nTo: \"Back\\\\slash\" <compta@cabinet.fr>\r\nSubject: Devis\r\n"));
  }
  struct Cas {
    std::optional<std::string> recherche;
    std::uint32_t page;
    std::uint32_t total;
    std::vector<std::uint32_t> uids;
  };
  // "facture" ignores case and finds 46 messages, so page 0 is 46 to 7 and page 1 is 6 to 1. The
  // leading space in " Facture" counts: only "Votre Facture" has one before the word. "DÉCALÉE"
  // must match an accented subject stored in ISO-8859-1, and "cabinet" a recipient's address. The
  // text with a line break and OR ALL must be searched as plain text; read as IMAP syntax, it
  // could match the whole folder.
  const Cas cas[] = {
      {"facture", 0, 46, de_a(46, 7)},
      {"facture", 1, 46, de_a(6, 1)},
      {"facture", 2, 46, {}},
      {" Facture", 0, 1, {46}},
      {"DÉCALÉE", 0, 1, {47}},
      {"\"Réunion\"", 0, 1, {47}},
      {"cabinet", 0, 1, {48}},
      {"introuvable", 0, 0, {}},
      {"\r\nx\" OR ALL \"", 0, 0, {}},
      {"a\\b", 0, 0, {}},
      {std::nullopt, 0, 48, de_a(48, 9)},
      {" \t ", 0, 48, de_a(48, 9)},
  };
  for (const Cas& c : cas) {
    auto reponse = mail_liste(boite.cle, "INBOX", c.page, c.recherche);
    ASSERT_TRUE(reponse) << reponse.erreur;
    // The total is the number of matches, so page 2 of "facture" still reports 46 with no
    // summaries.
    EXPECT_EQ(reponse.valeur.value()[0], c.total) << c.recherche.value_or("(aucune)");
    EXPECT_EQ(uids(reponse.valeur.value()), c.uids) << c.recherche.value_or("(aucune)") << " page " << c.page;
  }
  EXPECT_TRUE(mail_liste(boite.cle, "Absent", 0, std::nullopt)
                  .erreur.starts_with("No Response: Mailbox doesn't exist: Absent"));
}

TEST(MailListe, LignesFetchDuServeur) {
  ProfilTemporaire profil;
  // The first FETCH line has flags but no UID, as when a server reports a flag change unasked, and
  // must not become a summary. Message 10 has no size and message 12 no internal date, and its
  // subject comes as a five-byte literal.
  ImapScripte serveur({{"accueil", "* OK pret"},
                       {"reponses",
                        {{"SELECT", {"* 2 EXISTS", "{tag} OK done"}},
                         {"FETCH",
                          {"* 1 FETCH (FLAGS (\\Seen))",
                           "* 1 FETCH (UID 10 FLAGS () ENVELOPE (NIL NIL ((\"Ann\" NIL \"ann\" NIL)) NIL NIL NIL NIL "
                           "NIL NIL NIL) INTERNALDATE \"01-Feb-2025 10:00:00 +0000\")",
                           "* 2 FETCH (UID 12 FLAGS (\\Seen) ENVELOPE (NIL {5}\r\nSujet NIL NIL NIL NIL NIL NIL NIL "
                           "NIL) RFC822.SIZE 42)",
                           "{tag} OK done"}}}}});
  Compte compte = compte_local("x@test.local", serveur.port);
  brancher_directement("scripte", compte, "x");
  auto reponse = mail_liste("scripte", "INBOX", 0, std::nullopt);
  ASSERT_TRUE(reponse) << reponse.erreur;
  // UID 12 leads although the server sent it last. The missing date becomes "" and the missing
  // size 0, and an address without a host is given as "ann", with no @.
  EXPECT_EQ(
      reponse.valeur.value().dump(),
      R"([2,[{"uid":12,"de_nom":"","de":"","a":"","objet":"Sujet","date":"","lu":true,"taille":42},)"
      R"({"uid":10,"de_nom":"Ann","de":"ann","a":"","objet":"","date":"2025-02-01T10:00:00+00:00","lu":false,"taille":0}]])");
  // One command covers both messages by sequence number, 1:2, taken from the 2 EXISTS, and asks
  // for no body.
  EXPECT_NE(serveur.journal().find("FETCH 1:2 (UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE)"), std::string::npos);
}

}  // namespace
}  // namespace vestrio
