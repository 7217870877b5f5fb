/*
 * Checks how a received message is sorted for invoices, JSON-LD data and invitations. Tests build
 * raw messages with piece, multipart and message_de, have them parsed by analyser_message, and
 * hand the result to the extractors. drapeau_facture reads the subject and text, and its answer
 * goes to pieces_pour_tri, which lists the attachments and puts base64 content on the likely
 * invoices. json_ld_du_message and calendriers_du_message take the message without that flag. Much
 * of the data sits just on either side of a limit in size, count or position.
 */
#include "mail/detection_tri.hpp"
#include "lib/base64.hpp"
#include "mail/boite_test.hpp"
#include "mail/lecture_mime.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// The length is explicit because the content holds a NUL byte; without it the string would end
// after 9 bytes instead of 23.
const std::string kPdf = std::string("%PDF-1.7\n\x00\xFF corps\n%%EOF", 23);

// One attachment part: its Content-Type header (none when empty), its Content-Disposition filename
// (none when empty) and its content, base64-encoded on the way.
std::string piece(const std::string& type, const std::string& nom, const std::string& contenu) {
  std::string entetes;
  if (!type.empty()) entetes += "Content-Type: " + type + "\r\n";
  // An attachment without a name still gets its disposition, so it counts as a piece and takes a
  // default name.
  entetes += "Content-Disposition: attachment" + (nom.empty() ? std::string() : "; filename=\"" + nom + "\"") + "\r\n";
  return entetes + "Content-Transfer-Encoding: base64\r\n\r\n" + encoder_base64(contenu);
}

// The text part comes first and the attachments follow in the given order, which the index test
// relies on. A parse failure throws, because ASSERT macros cannot be used in a function that
// returns a value.
MessageMime message_de(const std::string& objet, const std::vector<std::string>& parties,
                       const std::string& texte = "Bonjour") {
  std::vector<std::string> toutes{"Content-Type: text/plain; charset=utf-8\r\n\r\n" + texte};
  toutes.insert(toutes.end(), parties.begin(), parties.end());
  auto message = analyser_message("From: a@exemple.fr\r\nSubject: " + objet + "\r\nMIME-Version: 1.0\r\n" +
                                  multipart("mixed", toutes, "limite-tri"));
  if (!message) throw std::runtime_error(message.erreur);
  return std::move(*message);
}

TEST(DetectionTri, MotsDeFacture) {
  const std::string loin = std::string(5990, 'x') + "é";  // 5,991 characters, 5,992 bytes
  struct Cas {
    std::string objet;
    std::string texte;
    bool attendu;
  };
  // Matching ignores case and takes either form of apostrophe. In the limit cases 5,991 characters
  // come first: the word then fills characters 5,992 to 5,997, while nine more characters make it
  // start at 6,001, out of range.
  const Cas cas[] = {
      {"Votre FACTURE de mars", "", true},
      {"", "Ci-joint la Rechnung", true},
      {"Bonjour", "voici votre REÇU DE PAIEMENT", true},
      {"", "Note d’honoraires n°3", true},
      {"", "note d'honoraires", true},
      {"Invoice #12", "", true},
      {"", "Your receipt", true},
      {"", "la fattura", true},
      {"Un avoir", "", true},
      {"Bonjour", "Rendez-vous jeudi", false},
      {"", "fac tur", false},
      // The word must start within the first 6,000 characters (not bytes) of the text.
      {"", loin + "fact" + "ur", true},
      {"", loin + std::string(9, 'y') + "factur", false},
      // The subject and the text are joined by a space, never glued into a word.
      {"fac", "tur", false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(drapeau_facture(c.objet, c.texte), c.attendu) << c.objet << " | " << c.texte.substr(0, 40);
}

TEST(DetectionTri, ContenuDesSeulesFacturesProbables) {
  // The mark is in the root tag, so the three million spaces after it do not hide it, and the file
  // must come back whole.
  const std::string xml_facture =
      "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice>" + std::string(3'000'000, ' ') + "</rsm:CrossIndustryInvoice>";
  // Here the mark comes after more than 4,000 characters, too far in to be found.
  const std::string xml_tardif = "<?xml version=\"1.0\"?><racine>" + std::string(4000, ' ') + "<invoice/></racine>";
  const std::string seize_mo(16 * 1024 * 1024, 'p');
  struct Cas {
    std::string nom_cas;
    std::string objet;
    std::string type;     // the Content-Type header, none when empty
    std::string fichier;  // the Content-Disposition filename, none when empty
    std::string contenu;
    std::string nom;
    std::string type_mime;
    bool garde;
  };
  // An invoice word in the name, the mail's flag or a mark in the content can each keep a PDF:
  // scan001.pdf is dropped in a neutral mail but kept with an invoice subject or an embedded
  // factur-x.xml. A JPEG is dropped whatever its name. An XML file that is not also a PDF is
  // judged by its marks, so facture.xml without one is dropped.
  const Cas cas[] = {
      {"nom de facture", "Bonjour", "application/pdf", "Facture_2025-014.pdf", kPdf, "Facture_2025-014.pdf",
       "application/pdf", true},
      {"scan sans mot", "Bonjour", "application/pdf", "scan001.pdf", kPdf, "scan001.pdf", "application/pdf", false},
      {"scan, objet de facture", "Votre facture", "application/pdf", "scan001.pdf", kPdf, "scan001.pdf",
       "application/pdf", true},
      {"devis, objet de facture", "Votre facture", "application/pdf", "devis.pdf", kPdf, "devis.pdf", "application/pdf",
       true},
      {"scan avec Factur-X", "Bonjour", "application/pdf", "scan001.pdf", kPdf + "/F (FACTUR-X.XML)", "scan001.pdf",
       "application/pdf", true},
      {"scan avec ZUGFeRD", "Bonjour", "application/pdf", "scan001.pdf", kPdf + "zugferd-invoice.xml", "scan001.pdf",
       "application/pdf", true},
      {"scan avec XRechnung", "Bonjour", "application/pdf", "scan001.pdf", kPdf + "XRechnung.XML", "scan001.pdf",
       "application/pdf", true},
      {"nom de reçu en capitales", "Bonjour", "application/pdf", "REÇU DE PAIEMENT.PDF", kPdf, "REÇU DE PAIEMENT.PDF",
       "application/pdf", true},
      {"PDF sans nom, mail de facture", "Votre facture", "application/octet-stream", "", kPdf, "pièce jointe",
       "application/octet-stream", true},
      {"PDF sans nom, mail neutre", "Bonjour", "application/octet-stream", "", kPdf, "pièce jointe",
       "application/octet-stream", false},
      {"%PDF- seul", "Votre facture", "application/octet-stream", "x.bin", "%PDF-", "x.bin", "application/octet-stream",
       true},
      {"%PDF sans tiret", "Votre facture", "application/octet-stream", "x.bin", "%PDF", "x.bin",
       "application/octet-stream", false},
      {"XML CII de 3 Mo", "Bonjour", "application/xml", "f.xml", xml_facture, "f.xml", "application/xml", true},
      {"XML, marque tardive", "Votre facture", "text/xml", "donnees.xml", xml_tardif, "donnees.xml", "text/xml", false},
      {"XML d'avoir", "Bonjour", "application/octet-stream", "a.XML", "<CreditNote/>", "a.XML",
       "application/octet-stream", true},
      {"XML nommé facture, sans marque", "Bonjour", "application/xml", "facture.xml", "<x/>", "facture.xml",
       "application/xml", false},
      // A text/xml part is read as text: its content is kept ASCII so that the bytes stay as they are.
      {"XML sans marque mais PDF", "Bonjour", "text/xml", "facture.pdf", "%PDF-1.4\n%%EOF", "facture.pdf", "text/xml",
       true},
      {"PDF de 16 Mo", "Votre facture", "application/pdf", "facture.pdf", seize_mo, "facture.pdf", "application/pdf",
       false},
      {"photo", "Votre facture", "image/jpeg", "facture.jpg", "JPEG", "facture.jpg", "image/jpeg", false},
      {"type sans sous-type", "Bonjour", "application", "x", "z", "x", "application/", false},
      {"type en capitales", "Bonjour", "Application/PDF", "", kPdf, "pièce jointe", "application/pdf", false},
      {"sans Content-Type", "Votre facture", "", "note.txt", "abc", "note.txt", "", false},
  };
  for (const Cas& c : cas) {
    const MessageMime message = message_de(c.objet, {piece(c.type, c.fichier, c.contenu)});
    // The flag is computed apart from the message, from the same subject and the default text of
    // message_de.
    Json pieces = pieces_pour_tri(message, drapeau_facture(c.objet, "Bonjour"));
    ASSERT_EQ(pieces.size(), 1u) << c.nom_cas;
    const Json& p = pieces[0];
    EXPECT_EQ(p["nom"], c.nom) << c.nom_cas;
    EXPECT_EQ(p["type_mime"], c.type_mime) << c.nom_cas;
    // The size is that of the decoded bytes, not of the longer base64 text.
    EXPECT_EQ(p["taille"], c.contenu.size()) << c.nom_cas;
    // A piece that is not kept still appears in the list, with a null base64.
    if (c.garde)
      EXPECT_EQ(p["base64"], encoder_base64(c.contenu)) << c.nom_cas;
    else
      EXPECT_TRUE(p["base64"].is_null()) << c.nom_cas;
  }
}

TEST(DetectionTri, LimiteDeQuinzeMegaOctets) {
  // 15 × 1024 × 1024 is 15,728,640: that size is still kept, one byte more is not. The file name
  // is enough to make it a likely invoice, so the flag can stay false.
  for (std::size_t taille : {std::size_t{15'728'640}, std::size_t{15'728'641}}) {
    // Subtracting the header's own length gives exactly the wanted total: 23 bytes plus 15,728,617
    // at the lower size.
    const std::string contenu = kPdf + std::string(taille - kPdf.size(), 'z');
    const MessageMime message = message_de("Bonjour", {piece("application/pdf", "facture.pdf", contenu)});
    Json pieces = pieces_pour_tri(message, false);
    EXPECT_EQ(pieces[0]["taille"], taille);
    EXPECT_EQ(pieces[0]["base64"].is_null(), taille > 15'728'640) << taille;
    if (!pieces[0]["base64"].is_null()) {
      EXPECT_EQ(pieces[0]["base64"], encoder_base64(contenu));
    }
  }
}

// Keys come out in the object's own order, so comparing the list checks both which fields exist
// and how they are ordered.
std::vector<std::string> cles(const Json& objet) {
  std::vector<std::string> liste;
  for (const auto& element : objet.items()) liste.push_back(element.key());
  return liste;
}

TEST(DetectionTri, ChaquePieceGardeSonIndexDeLecture) {
  // The attached message in second place is a piece too. If sorting skipped it, the PDF would move
  // from index 2 to 1 and no longer match the index used for reading.
  const MessageMime message =
      message_de("Facture", {piece("image/png", "logo.png", "PNG"),
                             "Content-Type: message/rfc822\r\n\r\nFrom: b@c.fr\r\n\r\ncorps",
                             piece("application/pdf", "f.pdf", kPdf), piece("text/csv", "t.csv", "a;b")});
  Json tri = pieces_pour_tri(message, true);
  Json lecture = pieces_du_message(message);
  ASSERT_EQ(tri.size(), 4u);
  ASSERT_EQ(lecture.size(), 4u);
  for (std::size_t i = 0; i < tri.size(); ++i) {
    EXPECT_EQ(cles(tri[i]), std::vector<std::string>({"index", "nom", "type_mime", "taille", "base64"}));
    for (const char* cle : {"index", "nom", "type_mime", "taille"})
      EXPECT_EQ(tri[i][cle], lecture[i][cle]) << i << " " << cle;
  }
  EXPECT_TRUE(tri[0]["base64"].is_null());
  EXPECT_EQ(tri[2]["base64"], encoder_base64(kPdf));
}

TEST(DetectionTri, BlocsJsonLd) {
  const auto bloc = [](const std::string& contenu, const std::string& type = "application/ld+json") {
    return "<script type=\"" + type + "\">" + contenu + "</script>";
  };
  std::string douze;
  std::vector<std::string> dix;
  for (int i = 0; i < 12; ++i) {
    douze += bloc("{\"n\":" + std::to_string(i) + "}");
    if (i < 10) dix.push_back("{\"n\":" + std::to_string(i) + "}");
  }
  // The limit is strict: 199,999 bytes pass and 200,000 do not. The accepted block is later
  // wrapped in two newlines, 200,001 bytes in all, so the length is measured after trimming.
  const std::string long_garde(199'999, 'a');
  const std::string long_refuse(200'000, 'b');
  // A refused block goes first; the ten after it must still come out, which shows that it uses up
  // no place.
  std::string long_puis_dix = bloc(long_refuse);
  for (int i = 0; i < 10; ++i) long_puis_dix += bloc(std::to_string(i));
  struct Cas {
    std::string nom;
    std::string html;
    std::vector<std::string> attendu;
  };
  // The type is matched whatever its case or quote style. An opening tag without its closing
  // bracket, or a script never closed, yields nothing but leaves the earlier blocks in place.
  const Cas cas[] = {
      {"types et blancs",
       "<html><SCRIPT TYPE='Application/LD+JSON'>\n  {\"@type\":\"Reservation\"}\t\r\n</SCRIPT><script>var "
       "x;</script>" +
           bloc(" [1] ") + "</html>",
       {"{\"@type\":\"Reservation\"}", "[1]"}},
      {"douze blocs", douze, dix},
      {"199 999 octets", bloc("\n" + long_garde + "\n"), {long_garde}},
      {"200 000 octets", bloc(long_refuse), {}},
      {"un refusé ne compte pas", long_puis_dix, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"chevron absent", bloc("{}") + "<script type=\"application/ld+json\" {\"x\":1}", {"{}"}},
      {"jamais fermé", bloc("{}") + "<script type=\"application/ld+json\">{\"ouvert\":1}", {"{}"}},
      {"aucun script", "<p>Bonjour</p>", {}},
  };
  for (const Cas& c : cas) EXPECT_EQ(extraire_json_ld(c.html), c.attendu) << c.nom;
}

TEST(DetectionTri, JsonLdDeChaquePartieHtml) {
  std::string huit;
  // Eight blocks stay under the ten allowed for one HTML text, yet two such parts give sixteen:
  // the limit is not shared across the message. The copy in the plain text part must be ignored.
  for (int i = 0; i < 8; ++i) huit += "<script type=\"application/ld+json\">" + std::to_string(i) + "</script>";
  auto message = analyser_message(
      "From: a@b.fr\r\nMIME-Version: 1.0\r\n" +
      multipart(
          "mixed",
          {multipart("alternative",
                     {"Content-Type: text/plain\r\n\r\n" + huit, "Content-Type: text/html\r\n\r\n" + huit}, "alt"),
           "Content-Type: text/html\r\n\r\n" + huit},
          "mix"));
  ASSERT_TRUE(message);
  std::vector<std::string> attendu;
  for (int tour = 0; tour < 2; ++tour) {
    for (int i = 0; i < 8; ++i) attendu.push_back(std::to_string(i));
  }
  EXPECT_EQ(json_ld_du_message(*message), attendu);
}

std::string invitation(const std::string& uid) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTART:20250310T130000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(DetectionTri, PartiesDeCalendrier) {
  std::string dix_mille = "BEGIN:VCALENDAR\r\n";
  // At about 63 bytes an event the total is some 629,000 bytes, so a large number of events is
  // tested without reaching the size limit.
  for (int i = 0; i < 10'000; ++i)
    dix_mille += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART:20250310T130000Z\r\nEND:VEVENT\r\n";
  dix_mille += "END:VCALENDAR\r\n";
  // One property folded over lines up to a megabyte.
  std::string pliee = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDESCRIPTION:";
  while (pliee.size() < 1'000'000) pliee += std::string(73, 'd') + "\r\n ";
  // Each folded line adds 76 bytes and the loop stops once a million is reached, so this part is
  // too large although it holds one event.
  pliee += "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // Padded to 999,999 bytes, the largest size accepted; the next one is exactly one million and
  // refused. The padding must come back too, since the text is not trimmed.
  const std::string juste = invitation("juste") + std::string(999'999 - invitation("juste").size(), ' ');
  const std::string trop = invitation("trop") + std::string(1'000'000 - invitation("trop").size(), ' ');
  const auto partie = [](const std::string& type, const std::string& contenu) {
    return "Content-Type: " + type + "\r\n\r\n" + contenu;
  };
  // Fifty parts go in and five come out, the first ones in message order.
  std::vector<std::string> cinquante;
  std::vector<std::string> cinq_premiers;
  for (int i = 0; i < 50; ++i) {
    cinquante.push_back(partie("text/calendar; method=REQUEST", invitation("c" + std::to_string(i))));
    if (i < 5) cinq_premiers.push_back(invitation("c" + std::to_string(i)));
  }
  struct Cas {
    std::string nom;
    std::vector<std::string> parties;
    std::vector<std::string> attendu;
  };
  // A part qualifies by its type or by an .ics name, whichever header carries that name; notes.txt
  // is ignored although it contains a calendar. Bytes that are not UTF-8 cost their own part
  // without stopping the next. A declared charset is converted: E9 in ISO-8859-1 becomes é.
  const Cas cas[] = {
      {"types et noms",
       {partie("TEXT/CALENDAR; charset=utf-8", invitation("a")), piece("application/ics", "", invitation("b")),
        piece("application/octet-stream", "Invitation.ICS", invitation("c")),
        "Content-Type: application/octet-stream; name=\"d.ics\"\r\n\r\n" + invitation("d"),
        piece("text/plain", "notes.txt", invitation("e"))},
       {invitation("a"), invitation("b"), invitation("c"), invitation("d")}},
      {"dans une alternative",
       {multipart(
           "alternative",
           {"Content-Type: text/plain\r\n\r\nInvitation", partie("text/calendar; method=REQUEST", invitation("alt"))},
           "alt")},
       {invitation("alt")}},
      {"octets non UTF-8",
       {piece("application/ics", "", invitation("\xFF\xFE")), piece("application/ics", "", invitation("ok"))},
       {invitation("ok")}},
      {"texte converti depuis son jeu",
       {"Content-Type: text/calendar; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
        "quoted-printable\r\n\r\nSUMMARY:R=E9union"},
       {"SUMMARY:Réunion"}},
      {"bornes de taille", {piece("text/calendar", "", trop), piece("text/calendar", "", juste)}, {juste}},
      {"dix mille évènements", {partie("text/calendar", dix_mille)}, {dix_mille}},
      {"lignes pliées sur un mégaoctet",
       {partie("text/calendar", pliee), partie("text/calendar", invitation("apres"))},
       {invitation("apres")}},
      {"cinquante parties", cinquante, cinq_premiers},
  };
  // If the events grew past the size limit, their case would fail for its size rather than its
  // count; this stops the test first.
  ASSERT_LT(dix_mille.size(), 1'000'000u);
  for (const Cas& c : cas) EXPECT_EQ(calendriers_du_message(message_de("Invitation", c.parties)), c.attendu) << c.nom;
}

TEST(DetectionTri, SixInvitationsDontUneTropGrande) {
  // The oversized part comes first and takes none of the five places: i0 to i4 are returned and i5
  // is left out.
  const std::string grande = invitation("grande") + std::string(1'200'000, ' ');
  std::vector<std::string> parties{piece("text/calendar", "grande.ics", grande)};
  std::vector<std::string> attendu;
  for (int i = 0; i < 6; ++i) {
    parties.push_back(piece("text/calendar", "i" + std::to_string(i) + ".ics", invitation("i" + std::to_string(i))));
    if (i < 5) attendu.push_back(invitation("i" + std::to_string(i)));
  }
  EXPECT_EQ(calendriers_du_message(message_de("Invitations", parties)), attendu);
}

TEST(DetectionTri, XRechnung) {
  // The search ignores case and goes past a NUL, hence the explicit length of 14. The dot is
  // literal: an underscore in its place does not match.
  for (const auto& [octets, attendu] :
       std::vector<std::pair<std::string, bool>>{{"...xrechnung.xml...", true},
                                                 {"XRECHNUNG.XML", true},
                                                 {std::string("\0XRechnung.Xml", 14), true},
                                                 {"xrechnung_xml", false},
                                                 {"", false}}) {
    EXPECT_EQ(contient_xrechnung(octets), attendu) << octets;
  }
}

}  // namespace
}  // namespace vestrio
