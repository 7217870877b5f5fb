// Real-world and hostile messages read through mail_lire and mail_piece from Dovecot: the
// files of corpus/ with the answers attendus.json gives them, then big messages made here.

#include "lib/base64.hpp"
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/messages_hostiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace vestrio {
namespace {

using namespace test;

const std::filesystem::path kCorpus = std::filesystem::path(kSourcesMail) / "corpus";

// Reads the message at `uid` and each of its attachments, and compares them with `attendu`
// ({texte, html, date?, pieces: [{nom, type_mime, contenu (base64)}]}).
void verifier_lecture(const BoiteTest& boite, std::uint32_t uid, const nlohmann::json& attendu,
                      const std::string& nom) {
  // A failed ASSERT leaves only this function, so the callers' loops go on to the next message;
  // `nom` in each failure tells which one it was.
  auto lu = mail_lire(boite.cle, "INBOX", uid);
  ASSERT_TRUE(lu) << nom << " : " << lu.erreur;
  EXPECT_EQ(lu.valeur.value()["texte"].get<std::string>(), attendu["texte"].get<std::string>()) << nom;
  // A null html means that the message has no body to show, which differs from an empty string.
  // Calling get<std::string>() on null would throw, hence the separate branch.
  if (attendu["html"].is_null()) {
    EXPECT_TRUE(lu.valeur.value()["html"].is_null()) << nom;
  } else {
    EXPECT_EQ(lu.valeur.value()["html"].get<std::string>(), attendu["html"].get<std::string>()) << nom;
  }
  // The date is optional in the expectations; the messages built in this file leave it out.
  if (attendu.contains("date")) {
    EXPECT_EQ(lu.valeur.value()["date"].get<std::string>(), attendu["date"].get<std::string>()) << nom;
  }
  const auto& pieces = attendu["pieces"];
  // Has to stop here on a mismatch, because the loop below uses the same index in both lists.
  ASSERT_EQ(lu.valeur.value()["pieces"].size(), pieces.size()) << nom;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const auto& piece = lu.valeur.value()["pieces"][index];
    EXPECT_EQ(piece["nom"].get<std::string>(), pieces[index]["nom"].get<std::string>()) << nom << " " << index;
    EXPECT_EQ(piece["type_mime"].get<std::string>(), pieces[index]["type_mime"].get<std::string>())
        << nom << " " << index;
    const std::string contenu = pieces[index]["contenu"].get<std::string>();
    // The position in the list returned by mail_lire is also the index that mail_piece expects.
    auto telecharge = mail_piece(boite.cle, "INBOX", uid, index);
    ASSERT_TRUE(telecharge) << nom << " " << index << " : " << telecharge.erreur;
    EXPECT_EQ(telecharge.valeur.value().get<std::string>(), contenu) << nom << " " << index;
    // The announced size counts decoded bytes, not base64 characters, so the expected content is
    // decoded before comparing.
    auto octets = decoder_base64(contenu);
    ASSERT_TRUE(octets) << nom << " " << index << " : " << octets.erreur;
    EXPECT_EQ(piece["taille"].get<std::uint64_t>(), octets->size()) << nom << " " << index;
  }
  // One past the last index has to be refused. For a message without attachments this tries index
  // 0.
  EXPECT_EQ(mail_piece(boite.cle, "INBOX", uid, pieces.size()).erreur, "Pièce jointe introuvable.") << nom;
}

TEST(MailLectureCorpus, MessagesDuCorpus) {
  BoiteTest boite;
  const auto attendus = nlohmann::json::parse(lire_tout(kCorpus / "attendus.json"));
  std::vector<std::string> noms;
  {
    // The session sits in its own block so that it is closed before the messages are read back.
    auto session = boite.session();
    for (const auto& [nom, attendu] : attendus.items()) {
      session.deposer("INBOX", lire_tout(kCorpus / nom));
      // Records the order of deposit, since the server numbers messages in that order and the loop
      // below finds each one by its rank.
      noms.push_back(nom);
    }
  }
  for (std::size_t rang = 0; rang < noms.size(); ++rang) {
    // UIDs start at 1 in a new mailbox, so the file at rank 0 is read as UID 1. Any other deposit
    // in INBOX before these would shift them all.
    verifier_lecture(boite, static_cast<std::uint32_t>(rang + 1), attendus[noms[rang]], noms[rang]);
  }
}

// Ends without a blank line, so that each message can add its own Content-Type before the body.
const std::string kEntetes = "From: a@exemple.fr\r\nTo: boutique@exemple.fr\r\nSubject: Gros\r\nMIME-Version: 1.0\r\n";

struct GrosMessage {
  std::string nom;
  std::string octets;
  nlohmann::json attendu;
};

// Each expectation has the shape that verifier_lecture reads, without a date.
std::vector<GrosMessage> gros_messages() {
  const std::string page = page_de_styles(60000);
  // None of these ampersands starts an entity, so all three million have to come back unchanged in
  // the text.
  const std::string esperluettes(3'000'000, '&');
  const std::string fond = encoder_base64("octets du fond");
  // The text and the attachment sit in the innermost of 200 multiparts, so both are lost if the
  // reading stops early. The attachment decodes to "octets du fond", 14 bytes, which is the size
  // it has to announce. With no HTML part, the expected html is the text wrapped in a minimal
  // page.
  const std::string imbrique =
      kEntetes +
      multiparts_imbriques(
          200, {"Content-Type: text/plain; charset=utf-8\r\n\r\nAu 200e niveau",
                "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=fond.bin\r\n"
                "Content-Transfer-Encoding: base64\r\n\r\n" +
                    fond});
  return {
      {"60 000 balises style",
       kEntetes + "Content-Type: text/html\r\n\r\n" + page,
       {{"texte", "Lisible"}, {"html", page}, {"pieces", nlohmann::json::array()}}},
      {"3 Mo d'esperluettes",
       kEntetes + "Content-Type: text/html\r\n\r\n<p>" + esperluettes + "</p>",
       {{"texte", esperluettes}, {"html", "<p>" + esperluettes + "</p>"}, {"pieces", nlohmann::json::array()}}},
      {"200 multiparts imbriqués",
       imbrique,
       {{"texte", "Au 200e niveau"},
        {"html", "<html><body>Au 200e niveau</body></html>"},
        {"pieces", {{{"nom", "fond.bin"}, {"type_mime", "application/octet-stream"}, {"contenu", fond}}}}}},
  };
}

TEST(MailLectureCorpus, GrosMessagesHostiles) {
  BoiteTest boite;
  const auto messages = gros_messages();
  {
    auto session = boite.session();
    for (const auto& message : messages) session.deposer("INBOX", message.octets);
  }
  // Rank plus one is the UID again, as the messages were deposited in this order in a new mailbox.
  for (std::size_t rang = 0; rang < messages.size(); ++rang) {
    verifier_lecture(boite, static_cast<std::uint32_t>(rang + 1), messages[rang].attendu, messages[rang].nom);
  }
}

}  // namespace
}  // namespace vestrio
