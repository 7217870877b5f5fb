// The stages of reading a message, each on its own: header values, the split into parts and
// their spread over bodies and attachments, dates, HTML to text.

#include "mail/dates_mail.hpp"
#include "mail/decoupage_mime.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/html_texte.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/messages_hostiles.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

struct CasCorps {
  std::string nom;
  std::string message;
  std::string texte;
  // Null when the message has no body at all, as opposed to an HTML part that is present but
  // displays nothing.
  Json html;
  Json pieces;  // type_mime of each attachment, in order
};

// Keeps only the types, in order, so that a case can state which parts became attachments without
// listing names and sizes.
Json types_des_pieces(const Json& mail) {
  Json types = Json::array();
  for (const auto& piece : mail["pieces"]) types.push_back(piece["type_mime"]);
  return types;
}

const std::string kEntetes = "From: a@exemple.fr\r\nMIME-Version: 1.0\r\n";

TEST(MailLectureEtapes, LignesDeDelimiteur) {
  // The inner limit "=_abc_alt" starts with the outer one, "=_abc". Comparing only the start of
  // the line would take "--=_abc_alt" for an outer delimiter and cut the alternative short.
  const std::string alternative =
      "Content-Type: multipart/alternative; boundary=\"=_abc_alt\"\r\n\r\n--=_abc_alt\r\nContent-Type: "
      "text/plain\r\n\r\nBonjour\r\n"
      "--=_abc_alt\r\nContent-Type: text/html\r\n\r\n<p>Bonjour</p>\r\n--=_abc_alt--\r\n";
  // A delimiter may be followed only by blanks, or by "--" and blanks for the closing one: "--b
  // \t" splits, while "--bis" and "--b--x" stay in the text. What follows the closing delimiter is
  // ignored, so its text/csv is not listed. When both levels use limit b, the outer one takes the
  // second "--b"; the alternative ends up empty and the text becomes its sibling. Empty sections
  // between repeated delimiters yield neither text nor attachment.
  const std::vector<CasCorps> cas = {
      {"limite intérieure qui commence par l'extérieure",
       kEntetes + "Content-Type: multipart/mixed; boundary=\"=_abc\"\r\n\r\n--=_abc\r\n" + alternative +
           "--=_abc\r\nContent-Type: application/pdf\r\n\r\nPDF\r\n--=_abc--\r\n",
       "Bonjour", "<p>Bonjour</p>", Json::array({"application/pdf"})},
      {"blancs après le délimiteur et la fermeture",
       kEntetes +
           "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b \t\r\nContent-Type: text/plain\r\n\r\nun\r\n--b\t\r\n"
           "Content-Type: image/png\r\n\r\nPNG\r\n--b-- \r\nContent-Type: text/csv\r\n\r\népilogue\r\n",
       "un", "<html><body>un</body></html>", Json::array({"image/png"})},
      {"la limite suivie d'autre chose n'est pas un délimiteur",
       kEntetes + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: "
                  "text/plain\r\n\r\nun\r\n--bis\r\n--b--x\r\ndeux\r\n--b--\r\n",
       "un\r\n--bis\r\n--b--x\r\ndeux", "<html><body>un<br/>--bis<br/>--b--x<br/>deux</body></html>", Json::array()},
      {"même limite à deux niveaux : l'extérieur la prend",
       kEntetes + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: multipart/alternative; "
                  "boundary=b\r\n\r\n"
                  "--b\r\nContent-Type: text/plain\r\n\r\ntexte\r\n--b--\r\n",
       "texte", "<html><body>texte</body></html>", Json::array()},
      {"délimiteurs répétés avant le texte",
       kEntetes + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n--b\r\n\r\n--b\r\nContent-Type: "
                  "text/plain\r\n\r\nLe vrai texte\r\n"
                  "--b\r\n--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
                  "filename=a.pdf\r\n\r\nPDF\r\n--b--\r\n",
       "Le vrai texte", "<html><body>Le vrai texte</body></html>", Json::array({"application/pdf"})},
      {"délimiteurs répétés et rien que des pièces",
       kEntetes + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n--b\r\n \t\r\n--b\r\nContent-Type: "
                  "application/pdf\r\n\r\nPDF\r\n--b\r\n--b--\r\n",
       "", nullptr, Json::array({"application/pdf"})},
      {"seule partie, un HTML vide mais présent",
       kEntetes + "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body></body></html>\r\n", "",
       "<html><body></body></html>\r\n", Json::array()},
      {"alternative dont le HTML est vide mais présent",
       kEntetes + "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\nContent-Type: "
                  "text/html\r\n\r\n<html><body></body></html>\r\n--b--\r\n",
       "", "<html><body></body></html>", Json::array()},
      {"délimiteurs répétés dans une alternative",
       kEntetes + "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n--b\r\nContent-Type: "
                  "text/plain\r\n\r\nTexte\r\n--b\r\n--b\r\n"
                  "Content-Type: text/html\r\n\r\n<b>Html</b>\r\n--b--\r\n",
       "Texte", "<b>Html</b>", Json::array()},
  };
  // The two cases with an empty HTML page differ by their last CRLF. In a message with a single
  // part it belongs to the body and is kept; before a delimiter it belongs to the delimiter and is
  // removed.
  for (const CasCorps& c : cas) {
    auto message = analyser_message(c.message);
    ASSERT_TRUE(message) << c.nom;
    Json mail = mail_complet(*message, 1);
    EXPECT_EQ(mail["texte"], c.texte) << c.nom;
    // When only plain text exists, the html is made from it, with each line break turned into
    // <br/>. With attachments alone it has to be null.
    EXPECT_EQ(mail["html"], c.html) << c.nom;
    EXPECT_EQ(types_des_pieces(mail), c.pieces) << c.nom;
  }
}

TEST(MailLectureEtapes, CommentairesDansLesEntetes) {
  // Comments in parentheses are removed and the value is put in lower case. They may nest, an
  // escaped "\)" does not close one, and a ";" inside does not end the value. A comment that is
  // never closed runs to the end, which leaves "attachment".
  const std::pair<std::string, std::string> principales[] = {
      {"text/plain (commentaire)", "text/plain"},
      {"(avant) TEXT/(milieu)HTML ; charset=utf-8", "text/html"},
      {"text/plain (a; b (imbriqué) \\) c); charset=x", "text/plain"},
      {"attachment (non fermé", "attachment"},
  };
  for (const auto& [valeur, attendu] : principales) EXPECT_EQ(valeur_principale(valeur), attendu) << valeur;
  struct CasParametre {
    std::string valeur;
    const char* nom;
    // True for values of Content-Disposition, false for those of Content-Type.
    bool disposition;
    std::optional<std::string> attendu;
  };
  // Parentheses inside quotes are data, so the boundary "a(b)c" keeps them, while those outside
  // are dropped even when they touch the value, as in "(d)abc(e)". The filename* form is looked up
  // under the plain name and percent-decoded: %C3%A9 gives "é". "(sans nom)" must not be mistaken
  // for a name parameter.
  const CasParametre parametres[] = {
      {"text/plain (commentaire); charset=iso-8859-1 (latin)", "charset", false, "iso-8859-1"},
      {"multipart/mixed;(c) boundary=(d)abc(e)", "boundary", false, "abc"},
      {"multipart/mixed; boundary=\"a(b)c\" (vrai commentaire)", "boundary", false, "a(b)c"},
      {"attachment (pièce); filename=\"devis.pdf\" (x)", "filename", true, "devis.pdf"},
      {"attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf (encodé)", "filename", true, "résumé.pdf"},
      {"text/plain (sans nom)", "name", false, std::nullopt},
  };
  for (const auto& c : parametres) EXPECT_EQ(parametre_entete(c.valeur, c.nom, c.disposition), c.attendu) << c.valeur;

  // Through the whole reading: the text stays the text, the attachment keeps its name.
  auto message = analyser_message(kEntetes +
                                  "Content-Type: multipart/mixed (conteneur); boundary=\"b\" (limite)\r\n\r\n--b\r\n"
                                  "Content-Type: text/plain (corps du mail); charset=iso-8859-1 (latin)\r\n"
                                  "Content-Transfer-Encoding: quoted-printable (qp)\r\n\r\nCaf=E9\r\n--b\r\n"
                                  "Content-Type: text/plain (note)\r\nContent-Disposition: attachment (pièce); "
                                  "filename=\"note.txt\" (nom)\r\n\r\nnote\r\n--b--\r\n");
  ASSERT_TRUE(message);
  Json mail = mail_complet(*message, 1);
  // Needs both the charset and the transfer encoding to be read past their comments: =E9 is the
  // single byte for "é" in iso-8859-1.
  EXPECT_EQ(mail["texte"], "Café");
  // Both parts are text/plain; the disposition makes the second one an attachment. Its size is the
  // 4 bytes of "note", without the CRLF before the delimiter.
  EXPECT_EQ(mail["pieces"], Json::parse(R"([{"index":0,"nom":"note.txt","type_mime":"text/plain","taille":4}])"));
}

// A message of `profondeur` multiparts, the text and an attachment in the innermost.
std::string imbrique(std::size_t profondeur) {
  // The alternative adds one more level at the bottom, so a reading that stops early loses the
  // text and the HTML as well as the PDF.
  return kEntetes +
         test::multiparts_imbriques(profondeur, {"Content-Type: multipart/alternative; boundary=alt\r\n\r\n--alt\r\n"
                                                 "Content-Type: text/plain\r\n\r\nTout au fond\r\n--alt\r\n"
                                                 "Content-Type: text/html\r\n\r\n<p>Tout au fond</p>\r\n--alt--",
                                                 "Content-Type: application/pdf\r\n\r\nPDF"});
}

TEST(MailLectureEtapes, ImbricationsProfondes) {
  // Both depths have to be opened down to the bottom, so lowering kProfondeurMaximale below 3000
  // would break this loop.
  for (std::size_t profondeur : {200u, 3000u}) {
    auto message = analyser_message(imbrique(profondeur));
    ASSERT_TRUE(message) << profondeur;
    Json mail = mail_complet(*message, 1);
    EXPECT_EQ(mail["texte"], "Tout au fond") << profondeur;
    EXPECT_EQ(mail["html"], "<p>Tout au fond</p>") << profondeur;
    EXPECT_EQ(types_des_pieces(mail), Json::array({"application/pdf"})) << profondeur;
    // `pieces` on the parsed message follows the same order as the JSON list, so entry 0 is the
    // PDF in both.
    EXPECT_EQ(contenu_partie(*message, message->pieces[0]), "PDF") << profondeur;
  }
  // Past the bound, the rest of the tree is one opaque part: read, never a crash.
  auto message = analyser_message(imbrique(kProfondeurMaximale + 50));
  ASSERT_TRUE(message);
  Json mail = mail_complet(*message, 1);
  EXPECT_EQ(mail["texte"], "");
  // The multipart at which the descent stops is itself listed as an attachment, and the text
  // beneath it stays out of reach.
  EXPECT_EQ(types_des_pieces(mail), Json::array({"multipart/mixed"}));
}

TEST(MailLectureEtapes, Dates) {
  // The offset is kept as written, not converted to UTC, and a zero offset is shown as Z. Missing
  // seconds become 00, and the zone may touch the time. Two-digit years give 2024 for 24 and 1999
  // for 99. EST and PDT become -05:00 and -07:00, and a date without a zone is taken as UTC. A
  // date that cannot exist, such as 31 February or 25:07, gives an empty string rather than a
  // corrected one.
  const std::pair<std::string, std::string> dates[] = {
      {"01 Jan 2001 00:01+0000", "2001-01-01T00:01:00Z"},
      {"01 Jan 2001 00:01 +0000", "2001-01-01T00:01:00Z"},
      {"Mon, 1 Jan 2001 23:59-0130", "2001-01-01T23:59:00-01:30"},
      {"Tue, 5 Mar 2024 14:07:09 +0100 (CET)", "2024-03-05T14:07:09+01:00"},
      {"Tue,5 Mar 2024 14:07:09+0100", "2024-03-05T14:07:09+01:00"},
      {"(envoyé) 5 (jour) mar 2024 14:07 GMT", "2024-03-05T14:07:00Z"},
      {"5 Mar 24 14:07:09 EST", "2024-03-05T14:07:09-05:00"},
      {"5 Mar 99 14:07:09 PDT", "1999-03-05T14:07:09-07:00"},
      {"29 Feb 2024 08:00:00 +0000", "2024-02-29T08:00:00Z"},
      {"Tue Mar  5 14:07:09 2024", "2024-03-05T14:07:09Z"},
      {"31 Feb 2024 10:00 +0000", ""},
      {"5 Mar 2024 25:07 +0000", ""},
      {"n'importe quoi", ""},
      {"", ""},
  };
  for (const auto& [brut, attendu] : dates) EXPECT_EQ(date_rfc3339(brut), attendu) << brut;
}

TEST(MailLectureEtapes, HtmlEnTexteSurDeGrandsTextes) {
  std::string styles;
  // Even steps open a style; odd ones add "<STYLE>p{}" as raw content and close it in another
  // letter case. The 60,000 steps thus make 30,000 complete elements, and the "</style>" added in
  // the first case closes nothing and has to leave no text.
  for (int i = 0; i < 60000; ++i) styles += i % 2 ? "<STYLE>p{}</Style>" : "<style>";
  const std::string esperluettes(3'000'000, '&');
  // No tag here ever closes. Searching to the end for each "<" would take about 500 billion steps,
  // so the conversion must not start its search afresh each time.
  const std::string sans_fin(1'000'000, '<');
  // Known entities are decoded, decimal or hexadecimal, and &nbsp; becomes the two bytes C2 A0.
  // Unknown or unterminated ones stay as typed. The expected literal is split after \xA0 because
  // the next letter, "c", is a hexadecimal digit and would be absorbed into the escape. In the
  // last case "</p>" does not end the script, only "</script>" does.
  const std::pair<std::string, std::string> cas[] = {
      {"<html><body>" + styles + "</style><p>Bonjour</p></body></html>", "Bonjour"},
      {"<p>" + esperluettes + "</p>", esperluettes},
      {"<p>a &amp; b &#233; &#x20AC; &nbsp;c &inconnu; &amp</p>",
       "a & b é € \xC2\xA0"
       "c &inconnu; &amp"},
      {"<p>avant</p>" + sans_fin, "avant"},
      {"<script>x</p></script><style>y</style>suite", "suite"},
  };
  for (const auto& [html, attendu] : cas) EXPECT_EQ(html_en_texte(html), attendu) << html.substr(0, 60);
}

}  // namespace
}  // namespace vestrio
