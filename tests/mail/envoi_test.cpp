/*
 * Sends mails through mail_envoyer to a local SMTP sink, then checks what arrived: the envelope as
 * the sink recorded it and the message as Python's email parser reads it. BoiteEnvoi connects a
 * test account to one of the sink's listeners, and envoi_simple gives a valid mail that tests
 * alter field by field. The sink keeps the messages of earlier tests, so tests compare counts
 * before and after, or take the last message once a send has succeeded. The implicit TLS port and
 * the mail delay are process-wide settings, which have to be put back after use.
 */
#include "lib/base64.hpp"
#include "mail/boite_test.hpp"
#include "mail/client_smtp.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/ecriture_mime.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vestrio {
namespace {

using namespace test;

// Uses EXPECT because ASSERT can only return from a void function. A decoding failure is recorded
// and an empty string returned, so the caller's comparison still runs.
std::string decode(const std::string& texte) {
  const auto octets = decoder_base64(texte);
  EXPECT_TRUE(octets) << octets.erreur;
  return octets ? std::string(octets->begin(), octets->end()) : std::string();
}

// What Python's email package reads in a message file.
Json lu_par_python(const std::string& octets) {
  DossierTemporaire dossier;
  // The temporary folder lives until this function returns, so the script has to finish reading
  // before then; the read loop below runs to the end of its output.
  ecrire_tout(dossier.chemin() / "m.eml", octets);
  // The command goes through a shell, and the single quotes keep a path with spaces in one
  // argument.
  std::string commande =
      "/usr/bin/python3 '" + kSourcesMail + "/analyser_eml.py' '" + (dossier.chemin() / "m.eml").string() + "'";
  FILE* flux = ::popen(commande.c_str(), "r");
  std::string sortie;
  char tampon[4096];
  while (std::size_t n = std::fread(tampon, 1, sizeof(tampon), flux)) sortie.append(tampon, n);
  ::pclose(flux);
  // Parsing throws when the script printed no valid JSON, so a script that breaks down fails the
  // test instead of yielding an empty result.
  return Json::parse(sortie);
}

// A mailbox whose SMTP side is one of the sink's listeners.
struct BoiteEnvoi : BoiteTest {
  explicit BoiteEnvoi(const std::string& ecoute = "implicite") {
    // The implicit listener's port is declared as the implicit TLS port whichever listener is
    // chosen. With "starttls", for example, the account's port differs from it, and the connection
    // does not start in TLS.
    definir_port_tls_implicite_pour_tests(puits_smtp().ports.at("implicite"));
    compte.smtp_port = puits_smtp().ports.at(ecoute);
    // Connects the account under `cle`. Tests that change `compte` or the password have to call
    // this again with the same key for the change to count.
    brancher_directement(cle, compte, kMotDePasseTest);
  }
  // The override would outlive this object, so 465, the standard port for SMTP over TLS, is put
  // back for the tests that follow.
  ~BoiteEnvoi() { definir_port_tls_implicite_pour_tests(465); }
};

Envoi envoi_simple() {
  Envoi envoi;
  envoi.a = {"Bob <bob@exemple.fr>"};
  envoi.objet = "Bonjour";
  envoi.texte = "Salut";
  return envoi;
}

TEST(MailEnvoi, CodagesDeTransfert) {
  // Each case gives the bytes, whether they are an attachment, and the expected encoding. The
  // length limit is tighter after a line break: 75 characters alone stay 7bit, but behind "a\n" 74
  // pass and 75 become quoted-printable. Non-ASCII text depends on its share: "Café crème" is
  // mostly ASCII and goes quoted-printable, "ééééé" goes base64. An attachment with non-ASCII
  // bytes takes base64 even for "Café", while control characters alone remain 7bit.
  const std::tuple<std::string, bool, const char*> cas[] = {
      {"court\r\nlignes", false, "7bit"},
      {std::string(75, 'a'), false, "7bit"},
      {std::string(76, 'a'), false, "quoted-printable"},
      {"a\n" + std::string(74, 'b'), false, "7bit"},
      {"a\n" + std::string(75, 'b'), false, "quoted-printable"},
      {"Café crème", false, "quoted-printable"},
      {"ééééé", false, "base64"},
      {"Café", true, "base64"},
      {std::string("\x01\x02\x03z", 4), true, "7bit"},
      {std::string("\x01\x02\x03\xFF", 4), true, "base64"},
      {std::string(80, 'x'), true, "quoted-printable"},
      {"", false, "7bit"},
  };
  for (const auto& [octets, piece, attendu] : cas) EXPECT_EQ(encodage_transfert(octets, piece), attendu) << octets;
}

TEST(MailEnvoi, EnvoiEtCopieIdentique) {
  BoiteEnvoi boite;
  std::string binaire;
  // 7 and 256 share no factor, so the first 256 steps already produce every byte value, including
  // NUL, CR and LF.
  for (int i = 0; i < 3000; ++i) binaire += static_cast<char>(i * 7 % 256);
  Envoi envoi;
  // Blank entries have to disappear and outer spaces be trimmed: these four entries yield two
  // recipients in the envelope and in To.
  envoi.a = {"  Bob Dupont <bob@exemple.fr> ", "", "  ", "carla@exemple.fr"};
  envoi.cc = {"Édouard Lévêque <edouard@exemple.fr>"};
  envoi.objet =
      "Facture d'été n° 12 — très longue ligne d'objet qui doit être repliée correctement par le constructeur\r\nBcc: "
      "evil@x.fr";
  // A line holding only "." ends the message in SMTP unless it is escaped on the way, so it has to
  // come back intact. The final line is too long for 7bit and pushes the body to quoted-printable.
  envoi.texte = "Bonjour,\nvoici la facture.\n.\nUne ligne finale très longue : " + std::string(90, 'x') + "\n";
  // "pas un type" is no valid MIME type and has to fall back to application/octet-stream, without
  // failing the send.
  envoi.pieces = {{"facture été 2024 avec un nom vraiment très long pour tenir sur une seule ligne.pdf",
                   "application/pdf", encoder_base64(binaire)},
                  {"notes.txt", "pas un type", encoder_base64("ligne 1\r\nligne 2")}};
  envoi.dossier_envoyes = "Sent";
  std::size_t avant = puits_smtp().messages().size();
  auto reponse = mail_envoyer(boite.cle, envoi);
  ASSERT_TRUE(reponse) << reponse.erreur;
  EXPECT_TRUE(reponse.valeur.value().is_null());
  auto messages = puits_smtp().messages();
  ASSERT_EQ(messages.size(), avant + 1);
  const auto& [octets, enveloppe] = messages.back();
  EXPECT_EQ(enveloppe["mail_from"], boite.utilisateur);
  // The envelope holds bare addresses, those of To first and then those of Cc, without display
  // names.
  EXPECT_EQ(enveloppe["rcpt_tos"], nlohmann::json::array({"bob@exemple.fr", "carla@exemple.fr", "edouard@exemple.fr"}));
  EXPECT_EQ(enveloppe["ehlo"], nom_ehlo_local());

  Json lu = lu_par_python(octets);
  EXPECT_EQ(lu["defauts"], Json::array());
  EXPECT_EQ(lu["type"], "multipart/mixed");
  EXPECT_EQ(lu["entetes"]["From"], "Alice Test <" + boite.utilisateur + ">");
  EXPECT_EQ(lu["entetes"]["To"], "Bob Dupont <bob@exemple.fr>, carla@exemple.fr");
  EXPECT_EQ(lu["entetes"]["Cc"], "Édouard Lévêque <edouard@exemple.fr>");
  EXPECT_EQ(lu["entetes"]["Subject"],
            "Facture d'été n° 12 — très longue ligne d'objet qui doit être repliée correctement par le "
            "constructeurBcc: evil@x.fr");
  EXPECT_FALSE(lu["entetes"].contains("Bcc"));
  const std::string domaine = boite.utilisateur.substr(boite.utilisateur.find('@') + 1);
  // The dots of the domain are escaped, since a bare dot in the pattern would match any character.
  // The part before "@" has to be exactly 32 letters or digits.
  EXPECT_TRUE(
      std::regex_match(lu["entetes"]["Message-ID"].get<std::string>(),
                       std::regex("<[A-Za-z0-9]{32}@" + std::regex_replace(domaine, std::regex("\\."), "\\.") + ">")))
      << lu["entetes"]["Message-ID"];
  EXPECT_EQ(lu["entetes"]["MIME-Version"], "1.0");
  EXPECT_TRUE(lu["entetes"]["Date"].get<std::string>().ends_with(" +0000"));
  ASSERT_EQ(lu["parties"].size(), 3u);
  EXPECT_EQ(lu["parties"][0]["type"], "text/plain");
  EXPECT_EQ(lu["parties"][0]["encodage"], "quoted-printable");
  EXPECT_EQ(decode(lu["parties"][0]["contenu"].get<std::string>()),
            "Bonjour,\nvoici la facture.\n.\nUne ligne finale très longue : " + std::string(90, 'x') + "\n");
  EXPECT_EQ(lu["parties"][1]["nom"], envoi.pieces[0].nom);
  EXPECT_EQ(lu["parties"][1]["type"], "application/pdf");
  EXPECT_EQ(lu["parties"][1]["encodage"], "base64");
  // The script gives contents in base64, so they compare directly with the attachment as it was
  // supplied.
  EXPECT_EQ(lu["parties"][1]["contenu"], envoi.pieces[0].base64);
  EXPECT_EQ(lu["parties"][2]["nom"], "notes.txt");
  EXPECT_EQ(lu["parties"][2]["type"], "application/octet-stream");
  EXPECT_EQ(lu["parties"][2]["encodage"], "7bit");
  // Looks at the raw bytes, which the parser's view would hide: the 7bit attachment starts right
  // after the blank line, keeps its CRLF, and only the delimiter's own line break follows it.
  EXPECT_NE(octets.find("7bit\r\n\r\nligne 1\r\nligne 2\r\n--"), std::string::npos);

  auto session = boite.session();
  auto [copie, vu] = session.seul_message("Sent");
  // The filed copy has to be byte for byte what was sent. Building the message twice would break
  // this, as each build would get its own Message-ID.
  EXPECT_EQ(copie, octets);
  EXPECT_TRUE(vu);
}

TEST(MailEnvoi, EntetesDeReponse) {
  BoiteEnvoi boite;
  const std::tuple<std::optional<std::string>, std::optional<std::string>, const char*, const char*> cas[] = {
      {"<id@x.fr>", "<r0@x.fr>", "<id@x.fr>", "<r0@x.fr> <id@x.fr>"},
      {"<<id@x.fr>>", std::nullopt, "<id@x.fr>", "<id@x.fr>"},
      {"id@x.fr", "  ", "<id@x.fr>", "<id@x.fr>"},
      {"", "<r0@x.fr>", nullptr, nullptr},
      {std::nullopt, "<r0@x.fr>", nullptr, nullptr},
  };
  std::set<std::string> identifiants;
  for (const auto& [repond_a, references, en_reponse, refs] : cas) {
    Envoi envoi = envoi_simple();
    envoi.repond_a = repond_a;
    envoi.references = references;
    ASSERT_TRUE(mail_envoyer(boite.cle, envoi));
    // The last message in the sink is this iteration's mail only because the send above was
    // asserted to succeed.
    Json entetes = lu_par_python(puits_smtp().messages().back().first)["entetes"];
    identifiants.insert(entetes["Message-ID"].get<std::string>());
    if (en_reponse) {
      EXPECT_EQ(entetes["In-Reply-To"], en_reponse);
      EXPECT_EQ(entetes["References"], refs);
    } else {
      EXPECT_FALSE(entetes.contains("In-Reply-To"));
      EXPECT_FALSE(entetes.contains("References"));
    }
  }
  // Every message has an identifier of its own.
  EXPECT_EQ(identifiants.size(), std::size(cas));
}

TEST(MailEnvoi, RefusAvantEnvoi) {
  BoiteEnvoi boite;
  struct Cas {
    std::string nom;
    Envoi envoi;
    std::string erreur;
  };
  // Blank entries are dropped, which leaves the mail without any recipient.
  Envoi vide = envoi_simple();
  vide.a = {"  ", ""};
  Envoi invalide = envoi_simple();
  // The error quotes the address as typed: one space from the message itself plus the two leading
  // ones, and the trailing ones kept.
  invalide.cc = {"  pas une adresse  "};
  Envoi mauvais_base64 = envoi_simple();
  // "abc" has three characters, and padded base64 comes in groups of four.
  mauvais_base64.pieces = {{"a.bin", "application/pdf", "abc"}};
  std::vector<Cas> cas = {
      {"aucun destinataire", vide, "missing destination address, invalid envelope"},
      {"adresse invalide", invalide, "Adresse invalide :   pas une adresse  "},
      {"base64 illisible", mauvais_base64, "Invalid padding"},
  };
  std::size_t avant = puits_smtp().messages().size();
  for (const Cas& c : cas) EXPECT_EQ(mail_envoyer(boite.cle, c.envoi).erreur, c.erreur) << c.nom;
  // None of the three refusals may have put a message in the sink; all are decided before anything
  // is delivered.
  EXPECT_EQ(puits_smtp().messages().size(), avant);
  EXPECT_EQ(mail_envoyer("inconnue", envoi_simple()).erreur, "Aucune boîte mail branchée.");

  Compte sans_nom = boite.compte;
  // Without an account name the address doubles as display name, and it needs quotes because "@"
  // is not allowed in an unquoted name.
  sans_nom.nom = "";
  brancher_directement(boite.cle, sans_nom, kMotDePasseTest);
  ASSERT_TRUE(mail_envoyer(boite.cle, envoi_simple()));
  EXPECT_EQ(lu_par_python(puits_smtp().messages().back().first)["entetes"]["From"],
            "\"" + boite.utilisateur + "\" <" + boite.utilisateur + ">");
  Compte mauvais = boite.compte;
  // Connecting accepts this address as it is; the refusal only comes when a mail is sent.
  mauvais.email = "pas-une-adresse";
  brancher_directement("autre", mauvais, kMotDePasseTest);
  EXPECT_EQ(mail_envoyer("autre", envoi_simple()).erreur, "Adresse d'envoi invalide.");
}

TEST(MailEnvoi, TransportsSmtp) {
  const std::string refus = "Envoi refusé par le serveur : ";
  struct Cas {
    std::string ecoute;
    std::string mot_de_passe;
    std::string erreur;  // empty: sent
  };
  // The first three listeners accept the mail. The others fail at different stages: no STARTTLS
  // offered, a wrong password answered with 535, and no authentication mechanism in common. The
  // server's code and text have to reach the user behind the fixed prefix.
  const Cas cas[] = {
      {"implicite", kMotDePasseTest, ""},
      {"starttls", kMotDePasseTest, ""},
      {"login_seul", kMotDePasseTest, ""},
      {"sans_starttls", kMotDePasseTest, refus + "internal client error: STARTTLS is not supported by this server"},
      {"starttls", "faux", refus + "permanent error (535): 5.7.8 Authentication credentials invalid"},
      {"sans_mecanisme", kMotDePasseTest,
       refus + "internal client error: No compatible authentication mechanism was found"},
  };
  for (const Cas& c : cas) {
    BoiteEnvoi boite(c.ecoute);
    // Replaces the connection made by the constructor, which used the right password.
    brancher_directement(boite.cle, boite.compte, c.mot_de_passe);
    auto reponse = mail_envoyer(boite.cle, envoi_simple());
    // A success is turned into an empty string, so that one comparison covers both sent and
    // refused cases and prints the error when they differ.
    EXPECT_EQ(reponse ? std::string() : reponse.erreur, c.erreur) << c.ecoute;
  }
}

TEST(MailEnvoi, DestinatairesRefuses) {
  BoiteEnvoi boite;
  // A 4xx reply is reported as transient and a 5xx as permanent, each with the server's own
  // wording.
  const std::pair<const char*, const char*> cas[] = {
      {"temporaire@exemple.fr", "Envoi refusé par le serveur : transient error (451): 4.3.0 Essayez plus tard"},
      {"inconnu@exemple.fr", "Envoi refusé par le serveur : permanent error (550): 5.1.1 Unknown user"},
  };
  const std::size_t recus = puits_smtp().messages().size();
  for (const auto& [destinataire, attendu] : cas) {
    Envoi envoi = envoi_simple();
    // The valid recipient comes first, so the server has already accepted one address when it
    // refuses the second. A single refusal has to abandon the whole mail, as the unchanged message
    // count confirms.
    envoi.a = {"bob@exemple.fr", destinataire};
    EXPECT_EQ(mail_envoyer(boite.cle, envoi).erreur, attendu) << destinataire;
  }
  EXPECT_EQ(puits_smtp().messages().size(), recus);
}

TEST(MailEnvoi, AccueilsQuiArretentLEnvoi) {
  // Greetings sent by a plain-text server. After a correct 220 the error comes from the closed
  // connection; 554 and 421 are refusals in themselves. A reply spread over several lines has its
  // codes removed and its texts joined with a space. A line without a code cannot be parsed.
  const std::pair<const char*, const char*> cas[] = {
      {"220 pret\r\n", "network error: connection closed by the server"},
      {"554 5.3.2 Pas de place\r\n", "permanent error (554): 5.3.2 Pas de place"},
      {"421-4.3.2 Trop de monde\r\n421 4.3.2 Revenez plus tard\r\n",
       "transient error (421): 4.3.2 Trop de monde 4.3.2 Revenez plus tard"},
      {"bonjour\r\n", "response error: could not parse response"},
  };
  for (const auto& [accueil, attendu] : cas) {
    BoiteEnvoi boite;
    EcouteEnClair serveur(accueil);
    // This port is not the declared implicit TLS port, so the client reads the greeting in clear
    // instead of starting a TLS handshake.
    boite.compte.smtp_port = serveur.port;
    brancher_directement(boite.cle, boite.compte, kMotDePasseTest);
    EXPECT_EQ(mail_envoyer(boite.cle, envoi_simple()).erreur, std::string("Envoi refusé par le serveur : ") + attendu)
        << accueil;
  }
}

TEST(MailEnvoi, PasDeCopieChezGmail) {
  // The second value says whether a copy is kept. "gmail" anywhere in the IMAP host turns it off,
  // and case counts: "imap.GMAIL.com" still keeps one. An empty host keeps one too.
  const std::pair<const char*, bool> cas[] = {
      {"imap.gmail.com", false}, {"gmail", false},          {"mx.gmail.example", false},
      {"imap.GMAIL.com", true},  {"imap.exemple.fr", true}, {"", true},
  };
  for (const auto& [hote, garde] : cas) {
    Compte compte;
    compte.imap_hote = hote;
    EXPECT_EQ(garde_copie_envoyee(compte), garde) << hote;
  }
}

TEST(MailEnvoi, ServeurMuetEtCopieRefusee) {
  BoiteEnvoi boite;
  // This IMAP server answers NO to APPEND, as if the folder did not exist.
  ImapScripte refuse({{"accueil", "* OK pret"}, {"reponses", {{"APPEND", {"{tag} NO [TRYCREATE] no such folder"}}}}});
  Compte compte = boite.compte;
  compte.imap_port = refuse.port;
  brancher_directement("copie", compte, kMotDePasseTest);
  Envoi envoi = envoi_simple();
  envoi.dossier_envoyes = "Absent";
  // By the time the copy is refused the mail has already gone out, so the send still counts as a
  // success. Reporting an error here would invite the user to send it twice.
  EXPECT_TRUE(mail_envoyer("copie", envoi));
  // Shows that the copy was really attempted, already marked as read, and not silently skipped.
  EXPECT_NE(refuse.journal().find("APPEND Absent (\\Seen) {"), std::string::npos);

  // A null greeting makes a server that accepts the connection and then says nothing.
  ImapScripte muet(nlohmann::json{{"accueil", nullptr}});
  compte.smtp_port = muet.port;
  // The destructor of `boite` resets this port, even if an assertion fails before the end.
  definir_port_tls_implicite_pour_tests(muet.port);
  brancher_directement("muet", compte, kMotDePasseTest);
  // Shortens the wait to one second so that the silence is noticed quickly. The setting is shared,
  // so it is replaced right after the call, before the result is checked.
  definir_delai_mail_pour_tests(std::chrono::seconds(1));
  auto reponse = mail_envoyer("muet", envoi_simple());
  definir_delai_mail_pour_tests(std::chrono::seconds(0));
  // 110 is the Linux number for a timed-out connection, so the expected text is tied to that
  // platform.
  EXPECT_EQ(reponse.erreur, "Envoi refusé par le serveur : network error: Connection timed out (os error 110)");
}

}  // namespace
}  // namespace vestrio
