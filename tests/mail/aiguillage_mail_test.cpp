/*
 * Sends mail commands as JSON through the dispatcher to a test mailbox holding one message, and
 * checks the reply, the number of replies and the thread that answered. The commands run in
 * sequence on the same mailbox, so each one sees what the earlier ones changed.
 */
#include "commandes/appel.hpp"
#include "mail/boite_test.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

// The mail commands through the dispatcher: the blocking ones answer from a pool thread (a quick
// one may answer before the dispatcher has returned); the account ones answer at once, on the
// calling thread, before the dispatcher returns.
TEST(MailAiguillage, CommandesParLeDispatcheur) {
  BoiteTest boite;
  boite.session().deposer("INBOX", message_simple("From: Ann <ann@exemple.fr>\r\nSubject: Bonjour\r\n"), "",
                          "05-Mar-2024 14:07:09 +0000");
  struct Cas {
    std::string nom;
    std::string corps;
    std::string attendu;
    bool bloquante;
  };
  // The order matters: the list must come before the marking to show `lu` as false, the message is
  // read before it goes to the trash, and unplugging the account comes near the end so that the
  // last command finds no mailbox. The attachment request fails because the message has none.
  const Cas cas[] = {
      {"mail_comptes", R"({"entreprise":"boutique"})",
       "ok [{\"cle\":\"boutique\",\"compte\":" + compte_json(boite.compte).dump() + "}]", false},
      {"mail_compte", R"({"entreprise":"boutique"})", "ok " + compte_json(boite.compte).dump(), false},
      {"mail_liste", R"({"entreprise":"boutique","dossier":"INBOX","page":0,"recherche":null})",
       R"(ok [1,[{"uid":1,"de_nom":"Ann","de":"ann@exemple.fr","a":"","objet":"Bonjour",)"
       R"("date":"2024-03-05T14:07:09+00:00","lu":false,"taille":)",
       true},
      {"mail_marquer", R"({"entreprise":"boutique","dossier":"INBOX","uid":1,"lu":true})", "ok null", true},
      {"mail_lire", R"({"entreprise":"boutique","dossier":"INBOX","uid":1})",
       R"(ok {"uid":1,"de_nom":"Ann","de":"ann@exemple.fr","a":[],"cc":[],"objet":"Bonjour",)", true},
      {"mail_piece", R"({"entreprise":"boutique","dossier":"INBOX","uid":1,"index":0})",
       "erreur Pièce jointe introuvable.", true},
      {"mail_dossiers", R"({"entreprise":"boutique"})",
       R"(ok [{"nom":"INBOX","role":"inbox"},{"nom":"Sent","role":"sent"})", true},
      {"mail_corbeille", R"({"entreprise":"boutique","dossier":"INBOX","uid":1,"corbeille":"Trash"})", "ok null", true},
      {"mail_debrancher", R"({"entreprise":"boutique"})", "ok null", false},
      {"mail_dossiers", R"({"entreprise":"boutique"})", "erreur Aucune boîte mail branchée.", true},
  };
  for (const Cas& c : cas) {
    Appel appel = appeler_json(c.nom, c.corps);
    EXPECT_TRUE(appel.traitee);
    EXPECT_EQ(appel.reponses, 1);
    // Only the start is compared, which leaves out parts such as the message size and the
    // remaining folders.
    EXPECT_TRUE(appel.texte().starts_with(c.attendu)) << c.nom << " : " << appel.texte();
    // Nothing is asserted for blocking commands here, since either order is allowed for them.
    if (!c.bloquante) {
      EXPECT_TRUE(appel.repondue_avant_retour) << c.nom;
    }
    // Checks both directions: an account command must answer on this thread, a blocking one must
    // not.
    EXPECT_EQ(appel.fil_reponse == std::this_thread::get_id(), !c.bloquante) << c.nom;
  }
}

}  // namespace
}  // namespace vestrio
