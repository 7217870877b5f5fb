/*
 * Checks the JSON record that mail_tri builds from one message, the reduced record of
 * mail_tri_trop_gros, and the starting point that recherche_tri chooses for a batch. Everything
 * runs in memory: raw bytes go through analyser_message, then mail_tri, with no server involved.
 * Expected records are compared as text or field by field.
 */
#include "mail/mail_tri.hpp"
#include "lib/base64.hpp"
#include "mail/boite_test.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/lot_tri.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace vestrio {
namespace {

using namespace test;

// Each record gets UID 9. A message that cannot be parsed throws, so the test fails with the
// parser's own error. date_interne is what mail_tri falls back on when the Date header is of no
// use.
Json tri_de(const std::string& octets, const std::string& date_interne = "") {
  auto message = analyser_message(octets);
  if (!message) throw std::runtime_error(message.erreur);
  return mail_tri(*message, 9, date_interne);
}

TEST(MailTri, RechercheDuLot) {
  // Day, month, year: the start expected when there is neither a UID nor a readable date.
  constexpr DateImap kRien{1, 1, 2100};
  struct Cas {
    std::optional<std::uint32_t> uid;
    std::optional<std::string> date;
    std::optional<std::uint32_t> premier_uid;
    DateImap depuis;
  };
  // A known UID wins over a date, and the batch starts just after it: 120 gives 121. The largest
  // 32-bit value stays put, since adding 1 would wrap to 0. Days 1 to 31 are accepted whatever the
  // month, hence 31-SEP. "anf" must be refused although it appears inside "JanFeb", which a bare
  // substring search in a joined month list would accept. Anything after the four-digit year also
  // makes the date unreadable.
  const Cas cas[] = {
      {120, std::nullopt, 121, kRien},
      {0, std::nullopt, 1, kRien},
      {4294967294u, std::nullopt, 4294967295u, kRien},
      {4294967295u, std::nullopt, 4294967295u, kRien},
      {5, "7-Jan-2025", 6, kRien},
      {std::nullopt, "7-Jan-2025", std::nullopt, {7, 1, 2025}},
      {std::nullopt, "07-dec-1999", std::nullopt, {7, 12, 1999}},
      {std::nullopt, "31-SEP-2025", std::nullopt, {31, 9, 2025}},
      {std::nullopt, "7 Jan 2025", std::nullopt, kRien},
      {std::nullopt, "07/01/2025", std::nullopt, kRien},
      {std::nullopt, "2025-01-07", std::nullopt, kRien},
      {std::nullopt, "32-Jan-2025", std::nullopt, kRien},
      {std::nullopt, "0-Jan-2025", std::nullopt, kRien},
      {std::nullopt, "7-Jab-2025", std::nullopt, kRien},
      {std::nullopt, "7-anf-2025", std::nullopt, kRien},
      {std::nullopt, "7-Jan-20251", std::nullopt, kRien},
      {std::nullopt, "7-Jan-2025\r\nX", std::nullopt, kRien},
      {std::nullopt, "", std::nullopt, kRien},
      {std::nullopt, std::nullopt, std::nullopt, kRien},
  };
  for (const Cas& c : cas) {
    const RechercheTri recherche = recherche_tri(c.uid, c.date);
    const std::string nom = std::to_string(c.uid.value_or(0)) + " " + c.date.value_or("(nulle)");
    EXPECT_EQ(recherche.premier_uid, c.premier_uid) << nom;
    // When a UID is expected, depuis is left unchecked; the kRien in those rows only fills the
    // field.
    if (!c.premier_uid) {
      EXPECT_EQ(std::tuple(recherche.depuis.jour, recherche.depuis.mois, recherche.depuis.annee),
                std::tuple(c.depuis.jour, c.depuis.mois, c.depuis.annee))
          << nom;
    }
  }
}

TEST(MailTri, DatesDuMessage) {
  // The header's own offset is kept, with +0000 written as Z. An unreadable or missing header
  // gives the internal date unchanged, which is why its +00:00 does not turn into Z.
  const std::pair<std::string, std::string> cas[] = {
      {"Date: Tue, 7 Jan 2025 09:30:00 +0100\r\n", "2025-01-07T09:30:00+01:00"},
      {"Date: Tue, 7 Jan 2025 09:30:00 +0000\r\n", "2025-01-07T09:30:00Z"},
      {"Date: Tue, 7 Jan 2025 09:30:00 -0500\r\n", "2025-01-07T09:30:00-05:00"},
      {"Date: pas une date\r\n", "2024-12-31T23:00:00+00:00"},
      {"", "2024-12-31T23:00:00+00:00"},
  };
  for (const auto& [entete, attendu] : cas) {
    EXPECT_EQ(tri_de(message_simple("From: a@b.fr\r\n" + entete), "2024-12-31T23:00:00+00:00")["date"], attendu)
        << entete;
  }
  // With neither a header nor an internal date, the field is an empty string.
  EXPECT_EQ(tri_de(message_simple("From: a@b.fr\r\n"))["date"], "");
}

TEST(MailTri, TexteCoupeSurUnCaractere) {
  // One byte under the limit of 40,000. As "é" takes two bytes in UTF-8, adding it reaches 40,001
  // and the whole character must go, leaving 39,999 bytes rather than half a letter.
  const std::string base(39'999, 'a');
  struct Cas {
    std::string texte;
    std::string attendu;
  };
  const Cas cas[] = {
      {base + "é", base},        // 40,001 bytes: "é" would straddle byte 40,000
      {base + "b", base + "b"},  // exactly 40,000 bytes
      {base + "bc", base + "b"},
      {base.substr(1) + "é", base.substr(1) + "é"},  // 40,000 bytes ending on "é"
  };
  for (const Cas& c : cas) {
    Json tri = tri_de(message_simple("From: a@b.fr\r\n", c.texte));
    // Sizes are in bytes, not characters.
    EXPECT_EQ(tri["texte"].get<std::string>().size(), c.attendu.size());
    EXPECT_EQ(tri["texte"], c.attendu);
  }
}

TEST(MailTri, EnregistrementComplet) {
  const std::string pdf = "%PDF-1.4 facture";
  const std::string html =
      "<html><body><p>Votre réservation</p><script "
      "type=\"application/ld+json\">{\"@type\":\"FoodEstablishmentReservation\"}</script></body></html>";
  // The HTML part is the body: its text goes to "texte" and its script to "json_ld", and it is not
  // counted among the pieces. The calendar part has no name and must appear twice, in
  // "calendriers" and as piece 0.
  const std::string octets =
      "From: =?UTF-8?Q?L=C3=A9a?= <lea@exemple.fr>\r\nSubject: =?UTF-8?Q?R=C3=A9servation?=\r\nMessage-ID: "
      "<resa-1@exemple.fr>\r\n"
      "Date: Tue, 7 Jan 2025 09:30:00 +0100\r\nMIME-Version: 1.0\r\n" +
      multipart("mixed",
                {"Content-Type: text/html; charset=utf-8\r\n\r\n" + html,
                 "Content-Type: text/calendar; method=REQUEST\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
                 "Content-Type: application/pdf; name=\"Facture-7.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                     encoder_base64(pdf)},
                "b");
  // Sizes are those of the decoded content: 16 bytes for the PDF, not the 24 characters of its
  // base64. The calendar piece gets a default name and a null "base64", and the Message-ID loses
  // its angle brackets.
  EXPECT_EQ(
      tri_de(octets).dump(),
      R"({"uid":9,"message_id":"resa-1@exemple.fr","de_nom":"Léa","de":"lea@exemple.fr","objet":"Réservation",)"
      R"("date":"2025-01-07T09:30:00+01:00","texte":"Votre réservation","json_ld":["{\"@type\":\"FoodEstablishmentReservation\"}"],)"
      R"("calendriers":["BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"],)"
      R"("pieces":[{"index":0,"nom":"pièce jointe","type_mime":"text/calendar","taille":32,"base64":null},)"
      R"({"index":1,"nom":"Facture-7.pdf","type_mime":"application/pdf","taille":16,)"
      R"("base64":"JVBERi0xLjQgZmFjdHVyZQ=="}],"trop_gros":false})");
  // The same keys in the same order as a full record, so both can be read alike; only the UID and
  // "trop_gros" say anything.
  EXPECT_EQ(mail_tri_trop_gros(41).dump(),
            R"({"uid":41,"message_id":"","de_nom":"","de":"","objet":"","date":"","texte":"",)"
            R"("json_ld":[],"calendriers":[],"pieces":[],"trop_gros":true})");
}

}  // namespace
}  // namespace vestrio
