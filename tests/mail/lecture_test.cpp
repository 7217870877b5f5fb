/*
 * Checks how a message becomes the JSON shown to the user, first in memory and then through a
 * server. analyser_message builds the parsed message and mail_complet turns it into JSON, whose
 * attachment indexes match the parsed list used by contenu_partie. The server tests deposit
 * messages and read them by UID, in order of deposit, with mail_lire and mail_piece. Downloading
 * leaves a mail unread while reading marks it read, so the order of those calls matters. A last
 * test scripts the IMAP answers to cover replies that a normal server rarely gives.
 */
#include "lib/base64.hpp"
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/lecture_mime.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

const std::string kPdf = std::string("%PDF-1.4\n\x00\x01\x02\xFF binaire\n%%EOF", 29);

// A complete message with its own text and PDF, used as an attachment. It has to stay one
// message/rfc822 part: cache.pdf must not be listed beside the outer attachments.
const std::string kMessageJoint =
    "From: interne@exemple.fr\r\nSubject: Joint\r\nContent-Type: multipart/mixed; boundary=in\r\n\r\n--in\r\n"
    "Content-Type: text/plain\r\n\r\ndedans\r\n--in\r\nContent-Type: application/pdf\r\nContent-Disposition: "
    "attachment; filename=cache.pdf\r\n\r\nxx\r\n--in--\r\n";

// The quoted sender name contains a comma, which must not split it into two addresses, whereas the
// comma in To does separate two. The block ends without a blank line so that the content headers
// can follow.
std::string entetes(const std::string& sujet) {
  return "From: \"Dupont, Jean\" <jean@exemple.fr>\r\nTo: Bob <bob@exemple.fr>, c@d.fr\r\nSubject: " + sujet +
         "\r\nDate: Tue, 5 Mar 2024 14:07:09 +0100\r\nMessage-ID: <id-1@exemple.fr>\r\nMIME-Version: 1.0\r\n";
}

struct CasLecture {
  std::string nom;
  std::string message;
  std::string texte;
  Json html;
  Json pieces;  // [nom, type_mime] pairs
};

std::vector<CasLecture> cas_lecture() {
  // Whichever body is missing is derived from the other: text is escaped and wrapped in a page,
  // and HTML loses its style and puts a line break between paragraphs. A part with a name is an
  // attachment even as text/plain, and so is the image in the related part. Without a name it is
  // called "pièce jointe", but an explicit filename="" stays empty. Digest parts declare no type,
  // so theirs is the empty string. Types and dispositions are read in any letter case.
  return {
      {"texte seul", message_simple(entetes("Texte"), "a < b\r\nc"), "a < b\r\nc",
       "<html><body>a &lt; b<br/>c</body></html>", Json::array()},
      {"alternative",
       entetes("Alt") + multipart("alternative",
                                  {"Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
                                   "quoted-printable\r\n\r\nCaf=E9 cr=E8me",
                                   "Content-Type: text/html; charset=utf-8\r\n\r\n<p>Café <b>crème</b> &amp; thé</p>"},
                                  "b1"),
       "Café crème", "<p>Café <b>crème</b> &amp; thé</p>", Json::array()},
      {"html seul",
       entetes("Html") + "Content-Type: "
                         "text/html\r\n\r\n<html><head><style>p{}</style></head><body><p>Un&nbsp;&lt;deux&gt;</"
                         "p><p>trois</p></body></html>",
       "Un\xC2\xA0<deux>\ntrois",
       "<html><head><style>p{}</style></head><body><p>Un&nbsp;&lt;deux&gt;</p><p>trois</p></body></html>",
       Json::array()},
      {"pièces seules",
       entetes("Pieces") +
           multipart(
               "mixed",
               {"Content-Type: application/pdf; name=\"facture.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                encoder_base64(kPdf)},
               "b2"),
       "", nullptr, Json::array({Json::array({"facture.pdf", "application/pdf"})})},
      {"related, noms et digest",
       entetes("Tout") +
           multipart(
               "mixed",
               {multipart("related",
                          {"Content-Type: text/html\r\n\r\n<img src=\"cid:logo\">",
                           "Content-Type: image/png\r\nContent-ID: <logo>\r\n\r\nPNG"},
                          "b3"),
                "Content-Type: text/plain; name=\"notes.txt\"\r\n\r\nnotes",
                "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                "filename*=UTF-8''r%C3%A9sum%C3%A9.pdf\r\n\r\nR",
                "Content-Type: application/x-vide\r\nContent-Disposition: attachment; filename=\"\"\r\n\r\nV",
                "Content-Type: application/x-anonyme\r\n\r\nA", "Content-Type: message/rfc822\r\n\r\n" + kMessageJoint,
                multipart("digest",
                          {"\r\nFrom: d1@exemple.fr\r\nSubject: un\r\n\r\nun", "\r\nFrom: d2@exemple.fr\r\n\r\ndeux"},
                          "b4"),
                "Content-Type: TEXT/CSV\r\nContent-Disposition: ATTACHMENT\r\n\r\na;b"},
               "b5"),
       "", "<img src=\"cid:logo\">",
       Json::array({Json::array({"pièce jointe", "image/png"}), Json::array({"notes.txt", "text/plain"}),
                    Json::array({"résumé.pdf", "application/octet-stream"}), Json::array({"", "application/x-vide"}),
                    Json::array({"pièce jointe", "application/x-anonyme"}),
                    Json::array({"pièce jointe", "message/rfc822"}), Json::array({"pièce jointe", ""}),
                    Json::array({"pièce jointe", ""}), Json::array({"pièce jointe", "text/csv"})})},
  };
}

TEST(MailLecture, ArbresMultipart) {
  for (const CasLecture& c : cas_lecture()) {
    auto message = analyser_message(c.message);
    ASSERT_TRUE(message) << c.nom;
    Json mail = mail_complet(*message, 7);
    EXPECT_EQ(mail["texte"], c.texte) << c.nom;
    EXPECT_EQ(mail["html"], c.html) << c.nom;
    Json noms = Json::array();
    // Keeps only name and type, the pair in which the cases state their attachments.
    for (const auto& piece : mail["pieces"]) noms.push_back(Json::array({piece["nom"], piece["type_mime"]}));
    EXPECT_EQ(noms, c.pieces) << c.nom;
    for (std::size_t i = 0; i < mail["pieces"].size(); ++i) {
      EXPECT_EQ(mail["pieces"][i]["index"], i);
      // The announced size has to match the decoded content, and reading both through the same
      // index also checks that the two lists are in the same order.
      EXPECT_EQ(mail["pieces"][i]["taille"], contenu_partie(*message, message->pieces[i]).size()) << c.nom << " " << i;
    }
  }
}

TEST(MailLecture, EntetesDuMessage) {
  const std::pair<std::string, std::string> dates[] = {
      {"Tue, 5 Mar 2024 14:07:09 +0100", "2024-03-05T14:07:09+01:00"},
      {"Tue, 5 Mar 2024 14:07:09 +0000", "2024-03-05T14:07:09Z"},
      {"Tue, 5 Mar 2024 14:07:09 -0500", "2024-03-05T14:07:09-05:00"},
      {"n'importe quoi", ""},
  };
  // The date goes through the whole message here, so this also covers finding the header; an
  // unreadable date gives an empty string and does not make the message fail.
  for (const auto& [date, attendu] : dates) {
    auto message = analyser_message("From: a@b.fr\r\nDate: " + date + "\r\n\r\nx");
    ASSERT_TRUE(message);
    EXPECT_EQ(mail_complet(*message, 1)["date"], attendu) << date;
  }
  // From is a named group, whose member gives the sender. To is an empty group and gives no
  // address at all. Subject appears twice, the first time folded over two lines, and the last one
  // wins. The encoded words use two charsets.
  auto message = analyser_message(
      "From: Equipe: =?UTF-8?Q?Ma=C3=AFa?= <maia@exemple.fr>;\r\nTo: undisclosed-recipients:;\r\n"
      "Cc: =?ISO-8859-1?Q?Ren=E9e?= <renee@exemple.fr>, bare@exemple.fr\r\n"
      "Subject: =?UTF-8?B?R3LDvMOf?=\r\n =?ISO-8859-1?Q?_d=E9cal=E9e?=\r\nSubject: "
      "=?UTF-8?Q?Dernier_=C3=A9t=C3=A9?=\r\n"
      "Message-ID: <abc@exemple.fr>\r\nReferences: <r1@x.fr>\r\n <r2@x.fr>\r\n\r\ncorps");
  ASSERT_TRUE(message);
  Json mail = mail_complet(*message, 3);
  EXPECT_EQ(mail["de_nom"], "Maïa");
  EXPECT_EQ(mail["de"], "maia@exemple.fr");
  EXPECT_EQ(mail["a"], Json::array());
  EXPECT_EQ(mail["cc"], Json::array({"Renée <renee@exemple.fr>", "bare@exemple.fr"}));
  EXPECT_EQ(mail["objet"], "Dernier été");
  EXPECT_EQ(mail["message_id"], "abc@exemple.fr");
  // References holds two ids on folded lines; only the last one is kept, without its brackets,
  // like the Message-ID.
  EXPECT_EQ(mail["references"], "r2@x.fr");
  // Empty input is the case where the analysis gives no message at all.
  EXPECT_FALSE(analyser_message(""));
}

TEST(MailLecture, LectureEtPiecesSurLeServeur) {
  BoiteTest boite;
  std::string avec_pieces =
      entetes("=?UTF-8?B?RmFjdHVyZSBkJ8OpdMOp?=") +
      multipart("mixed",
                {"Content-Type: text/plain; charset=utf-8\r\n\r\nVoici la facture.",
                 "Content-Type: application/pdf\r\nContent-Disposition: attachment; "
                 "filename=\"facture.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                     encoder_base64(kPdf),
                 "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Disposition: attachment; "
                 "filename=\"note.txt\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nd=E9j=E0 vu",
                 "Content-Type: message/rfc822\r\nContent-Disposition: attachment\r\n\r\n" + kMessageJoint},
                "limite");
  {
    // The block closes this session before the commands below open theirs. The deposits become
    // UIDs 1 and 2.
    auto session = boite.session();
    session.deposer("INBOX", avec_pieces);
    // This second message has no attachment, so any index on it has to be refused.
    session.deposer("INBOX", message_simple("From: a@b.fr\r\n"));
  }
  // Downloading leaves the message unread.
  const std::pair<std::uint64_t, std::string> pieces[] = {{0, kPdf}, {1, "déjà vu"}, {2, kMessageJoint}};
  // A text attachment is converted to UTF-8 before it is encoded in base64: "déjà vu" is 7 bytes
  // in iso-8859-1 and 9 once converted, the size listed further down. The attached message comes
  // back whole, headers included.
  for (const auto& [index, contenu] : pieces) {
    auto reponse = mail_piece(boite.cle, "INBOX", 1, index);
    ASSERT_TRUE(reponse) << reponse.erreur;
    EXPECT_EQ(reponse.valeur.value(), encoder_base64(contenu)) << index;
  }
  EXPECT_EQ(mail_piece(boite.cle, "INBOX", 1, 3).erreur, "Pièce jointe introuvable.");
  // This is the largest 64-bit value, which would wrap to 0 if the bounds check added one to it.
  EXPECT_EQ(mail_piece(boite.cle, "INBOX", 2, 18446744073709551615ull).erreur, "Pièce jointe introuvable.");
  // The list has the newest message first, so entry 1 is UID 1, the one whose attachments were
  // just downloaded. This check has to come before mail_lire, which changes the flag.
  EXPECT_EQ(mail_liste(boite.cle, "INBOX", 0, std::nullopt).valeur.value()[1][1]["lu"], false);

  auto lu = mail_lire(boite.cle, "INBOX", 1);
  ASSERT_TRUE(lu) << lu.erreur;
  // Comparing the dumped text also fixes the order of the keys and rules out extra ones, which
  // comparing fields one by one would miss.
  EXPECT_EQ(
      lu.valeur.value().dump(),
      R"({"uid":1,"de_nom":"Dupont, Jean","de":"jean@exemple.fr","a":["Bob <bob@exemple.fr>","c@d.fr"],"cc":[],"objet":"Facture d'été",)"
      R"("date":"2024-03-05T14:07:09+01:00","texte":"Voici la facture.","html":"<html><body>Voici la facture.</body></html>","pieces":[)"
      R"({"index":0,"nom":"facture.pdf","type_mime":"application/pdf","taille":29},)"
      R"({"index":1,"nom":"note.txt","type_mime":"text/plain","taille":9},)"
      R"({"index":2,"nom":"pièce jointe","type_mime":"message/rfc822","taille":)" +
          std::to_string(kMessageJoint.size()) + R"(}],"message_id":"id-1@exemple.fr","references":""})");
  EXPECT_EQ(mail_liste(boite.cle, "INBOX", 0, std::nullopt).valeur.value()[1][1]["lu"], true);
  // Reading a mail that is already marked as read has to work just the same.
  EXPECT_TRUE(mail_lire(boite.cle, "INBOX", 1));
  EXPECT_EQ(mail_lire(boite.cle, "INBOX", 99).erreur, "Mail introuvable.");
  EXPECT_EQ(mail_piece(boite.cle, "INBOX", 99, 0).erreur, "Mail introuvable.");
}

TEST(MailLecture, LignesDuServeurAvantLeCorps) {
  ProfilTemporaire profil;
  // The FETCH reply starts with a line about another message, UID 4, which has no body; the reader
  // has to skip it and take UID 5. The {20} is the exact length of the literal: 11 bytes of
  // subject, 4 for the two line breaks and 5 of "corps". Marking the mail as read is refused.
  ImapScripte serveur({{"accueil", "* OK pret"},
                       {"reponses",
                        {{"SELECT", {"* 2 EXISTS", "{tag} OK done"}},
                         {"UID FETCH",
                          {"* 1 FETCH (FLAGS (\\Seen) UID 4)",
                           "* 2 FETCH (UID 5 BODY[] {20}\r\nSubject: ok\r\n\r\ncorps)", "{tag} OK done"}},
                         {"UID STORE", {"{tag} NO store refused"}}}}});
  Compte compte = compte_local("x@test.local", serveur.port);
  brancher_directement("scripte", compte, "x");
  auto lu = mail_lire("scripte", "INBOX", 5);
  // The refused STORE must not cost the user the mail, whose content has already been received.
  ASSERT_TRUE(lu) << lu.erreur;
  EXPECT_EQ(lu.valeur.value()["objet"], "ok");
  EXPECT_EQ(lu.valeur.value()["texte"], "corps");
  std::string journal = serveur.journal();
  // PEEK fetches the body without setting \Seen, so the read mark depends entirely on the STORE
  // command checked next.
  EXPECT_NE(journal.find("UID FETCH 5 BODY.PEEK[]"), std::string::npos);
  EXPECT_NE(journal.find("UID STORE 5 +FLAGS (\\Seen)"), std::string::npos);
  // The session has to be closed properly even though one of its commands was refused.
  EXPECT_NE(journal.find("LOGOUT"), std::string::npos);
}

}  // namespace
}  // namespace vestrio
