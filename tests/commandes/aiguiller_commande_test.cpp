/*
 * Drives the command dispatcher through the appeler helpers, which send it a name and a body, and
 * compares the reply text, the number of replies and the thread that answered. kTable is the
 * expected command list: it is compared with the real table position by position and also supplies
 * the names for the tests on unknown commands. The argument tests pick commands whose bodies give
 * a fixed answer in an empty home. A text such as "ok []" or kSansBoite therefore shows that the
 * arguments were accepted, while a text built by refus shows that they were refused. Each test
 * gets a fresh fixture, so the tests can run in any order.
 */
#include "app/table_commandes.hpp"
#include "appel.hpp"
#include "lib/commande.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace vestrio {
namespace {

using test::appeler;
using test::appeler_json;

// What the mail commands answer for a key that has no connected mailbox.
const std::string kSansBoite = "erreur Aucune boîte mail branchée.";

// Builds the full refusal as it is compared, down to the backquotes: key uid, command mail_lire
// and reason R give "erreur invalid args `uid` for command `mail_lire`: R". A change of wording in
// the dispatcher has to be carried over here and to the reasons in the tests.
std::string refus(const std::string& cle, const std::string& commande, const std::string& raison) {
  return "erreur invalid args `" + cle + "` for command `" + commande + "`: " + raison;
}

// Every call here runs in a home of its own, since some bodies create the own folder.
struct Aiguillage : ::testing::Test {
  // Declared before environnement because members are built in this order and destroyed in
  // reverse: the home exists when the constructor derives PATH from it, and it outlives the
  // changed environment.
  test::ProfilTemporaire profil;
  // Commands reach outside programs (the engine tool, Python) through PATH: here nothing is found.
  test::EnvironnementTemporaire environnement;
  Aiguillage() { environnement.definir("PATH", (profil.home() / "vide").string()); }
};

struct Rangee {
  const char* nom;
  // 'S' stands for Voie::synchrone and 'A' for any other value, which is how the table test
  // translates the real entries.
  char voie;
};

// The 45 commands in the dispatcher's order, with their way.
constexpr Rangee kTable[] = {
    {"skills", 'S'},
    {"lancer", 'S'},
    {"marques", 'S'},
    {"dossier", 'S'},
    {"arreter", 'S'},
    {"mail_lire", 'A'},
    {"skill_lire", 'S'},
    {"livraisons", 'S'},
    {"mail_liste", 'A'},
    {"mail_piece", 'A'},
    {"maintenant", 'S'},
    {"claude_code", 'S'},
    {"mail_compte", 'S'},
    {"skill_ecrire", 'S'},
    {"lire_fichier", 'S'},
    {"mail_comptes", 'S'},
    {"mail_marquer", 'A'},
    {"mail_envoyer", 'A'},
    {"mail_tri_lot", 'A'},
    {"lire_morceau", 'S'},
    {"claude_statut", 'A'},
    {"ecrire_upload", 'S'},
    {"mail_brancher", 'A'},
    {"mail_dossiers", 'A'},
    {"skill_importer", 'S'},
    {"ajouter_images", 'S'},
    {"ecrire_fichier", 'S'},
    {"mail_corbeille", 'A'},
    {"journal_erreur", 'S'},
    {"preparer_marque", 'S'},
    {"images_recentes", 'S'},
    {"verifier_outils", 'A'},
    {"mail_debrancher", 'S'},
    {"claude_connexion", 'S'},
    {"claude_installer", 'A'},
    {"installer_outils", 'A'},
    {"sauvegarde_texte", 'A'},
    {"sauvegarde_ouvrir", 'A'},
    {"sauvegarde_fermer", 'A'},
    {"sauvegarde_ranger", 'S'},
    {"claude_deconnexion", 'A'},
    {"sauvegarde_dossier", 'S'},
    {"sauvegarde_ajouter", 'A'},
    {"sauvegarde_annuler", 'A'},
    {"sauvegardes_locales", 'S'},
};

// A new command needs a row in kTable at the same position as in the real table. The position is
// free only among names of equal length, since the lengths may not decrease.
TEST_F(Aiguillage, LaTableSuitLOrdreDesLongueursEtDesVoies) {
  const auto table = table_commandes();
  // An assertion that stops the test, because the loop below uses the same index in both tables
  // and would run past the end of kTable if the real one were longer.
  ASSERT_EQ(table.size(), std::size(kTable));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].nom, kTable[i].nom) << i;
    EXPECT_EQ(table[i].voie == Voie::synchrone ? 'S' : 'A', kTable[i].voie) << kTable[i].nom;
    if (i > 0) {
      // Equal lengths are allowed, as with skills and lancer at 6 letters each, so the comparison
      // is not strict.
      EXPECT_LE(table[i - 1].nom.size(), table[i].nom.size()) << kTable[i].nom;
    }
  }
}

// Sends an empty object to each command. Where a required key is missing the answer is a refusal,
// and that still counts as handled and as the single reply. What the test rules out is a command
// that stays silent, answers twice or answers on the wrong thread.
TEST_F(Aiguillage, ChaqueCommandeRepondUneFoisParSaVoie) {
  for (const auto& [nom, voie] : kTable) {
    const auto appel = appeler(nom, Json::object());
    EXPECT_TRUE(appel.traitee) << nom;
    EXPECT_EQ(appel.reponses, 1) << nom;
    const bool sur_ce_fil = appel.fil_reponse == std::this_thread::get_id();
    if (voie == 'A') {
      // A command of the other way has to answer from a thread other than the caller's.
      EXPECT_FALSE(sur_ce_fil) << nom;
    } else if (std::string(nom) != "lire_fichier" && std::string(nom) != "lire_morceau") {
      // The two reading commands are left out of this check: they are marked 'S' in the table, yet
      // their reply may come from another thread. The next test shows this for lire_fichier.
      EXPECT_TRUE(appel.repondue_avant_retour) << nom;
      EXPECT_TRUE(sur_ce_fil) << nom;
    }
  }
}

// The path is refused, and even this refusal has to come from another thread. The table entry
// alone would suggest an answer on the calling thread.
TEST_F(Aiguillage, LireFichierNeTientPasLeFilPrincipal) {
  const auto appel = appeler_json("lire_fichier", R"({"chemin":"/nulle/part"})");
  EXPECT_EQ(appel.reponses, 1);
  EXPECT_NE(appel.fil_reponse, std::this_thread::get_id());
  EXPECT_EQ(appel.texte(), "erreur Chemin non autorisé.");
}

std::set<std::string> noms_connus() {
  std::set<std::string> noms;
  for (const auto& rangee : kTable) noms.insert(rangee.nom);
  return noms;
}

// Names have to match exactly. From skills the loop makes SKILLS, Skills, skillt, skillss, skill,
// the name after a space and the name followed by a NUL character. Each of them has to be left
// unhandled and without a reply.
TEST_F(Aiguillage, UnNomRetoucheEstInconnu) {
  const auto connus = noms_connus();
  for (const std::string& nom : connus) {
    std::string majuscules = nom, initiale = nom, change = nom, allonge = nom + "s", raccourci = nom;
    // toupper is only defined for values of unsigned char and EOF, hence the cast before the call.
    for (auto& c : majuscules) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    initiale[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(initiale[0])));
    // Moves the last letter one step forward and wraps z round to a, so the length stays the same
    // and only the content differs.
    change.back() = change.back() == 'z' ? 'a' : static_cast<char>(change.back() + 1);
    raccourci.pop_back();
    // Adding the character '\0' to a std::string makes it one longer. A comparison that stopped at
    // the first NUL would take this variant for the real name.
    for (const auto& variante : {majuscules, initiale, change, allonge, raccourci, " " + nom, nom + '\0'}) {
      // A variant can be another real command: mail_compte with an s added is mail_comptes, and
      // the reverse when the last letter is dropped.
      if (connus.contains(variante)) continue;
      const auto appel = appeler(variante, Json::object());
      EXPECT_FALSE(appel.traitee) << variante;
      EXPECT_EQ(appel.reponses, 0) << variante;
    }
  }
}

// Goes from the empty name to 21 letters. The known names have 6 to 19, so the range covers
// lengths with no command on both sides, as well as lengths where only the content can tell that
// the name is unknown.
TEST_F(Aiguillage, LesLongueursNonTraiteesSontInconnues) {
  for (std::size_t longueur = 0; longueur <= 21; ++longueur) {
    const auto appel = appeler(std::string(longueur, 'q'), Json::object());
    EXPECT_FALSE(appel.traitee) << longueur;
    EXPECT_EQ(appel.reponses, 0) << longueur;
  }
}

// One row of an argument test. The body is JSON text, which lets a row choose the exact spelling
// of a number, such as 2.0 or 1e3. The expected text is a std::string because most rows compute it
// with refus.
struct CasArgument {
  const char* commande;
  const char* corps;
  std::string attendu;
};

// Uses a non-fatal check, so one failing row does not hide the following ones. The command and
// body are printed to identify the row.
void verifier(const std::vector<CasArgument>& cas) {
  for (const auto& [commande, corps, attendu] : cas) {
    EXPECT_EQ(appeler_json(commande, corps).texte(), attendu) << commande << " " << corps;
  }
}

TEST_F(Aiguillage, ArgumentTexte) {
  // Fixes the key, the command and the expected type, so that a row only states what was found.
  const auto raison = [](const std::string& trouve) {
    return refus("marque", "skills", "invalid type: " + trouve + ", expected a string");
  };
  // The empty string is a valid string: it passes the argument reading and is then refused with
  // another text, without "invalid args". Numbers and booleans are quoted in the reason, while
  // null, sequences and maps are only named. Keys are case-sensitive, so Marque does not count as
  // marque. A body that is not an object is reported as a missing key and not as a wrong type.
  verifier({
      {"skills", R"({"marque":"acme"})", "ok []"},
      {"skills", R"({"marque":""})", "erreur Marque invalide"},
      {"skills", R"({"marque":1})", raison("integer `1`")},
      {"skills", R"({"marque":-3})", raison("integer `-3`")},
      {"skills", R"({"marque":1.5})", raison("floating point `1.5`")},
      {"skills", R"({"marque":true})", raison("boolean `true`")},
      {"skills", R"({"marque":null})", raison("null")},
      {"skills", R"({"marque":["a"]})", raison("sequence")},
      {"skills", R"({"marque":{"a":1}})", raison("map")},
      {"skills", R"({})", refus("marque", "skills", "command skills missing required key marque")},
      {"skills", R"({"Marque":"acme"})", refus("marque", "skills", "command skills missing required key marque")},
      {"skills", R"(["acme"])", refus("marque", "skills", "command skills missing required key marque")},
      {"skills", R"(null)", refus("marque", "skills", "command skills missing required key marque")},
      {"skills", R"("acme")", refus("marque", "skills", "command skills missing required key marque")},
  });
}

// An absent key and null both mean no search, and the call goes on to the mailbox lookup. Optional
// does not mean lenient: a value of another type is refused with the same reason as for a required
// string.
TEST_F(Aiguillage, ArgumentTexteOptionnel) {
  const auto raison = [](const std::string& trouve) {
    return refus("recherche", "mail_liste", "invalid type: " + trouve + ", expected a string");
  };
  verifier({
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0})", kSansBoite},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":null})", kSansBoite},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":"été"})", kSansBoite},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":5})", raison("integer `5`")},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":false})", raison("boolean `false`")},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":[]})", raison("sequence")},
      {"mail_liste", R"({"entreprise":"a","dossier":"INBOX","page":0,"recherche":{}})", raison("map")},
  });
}

// Two kinds of refusal are told apart. An integer outside 0 to 4294967295 has the right type and
// an invalid value, while anything that is not an integer has an invalid type. So 4294967296 and
// -1 fall in the first group, and 2.0 falls in the second although it is a whole number.
TEST_F(Aiguillage, ArgumentU32) {
  const auto type = [](const std::string& trouve) {
    return refus("uid", "mail_lire", "invalid type: " + trouve + ", expected u32");
  };
  const auto valeur = [](const std::string& trouve) {
    return refus("uid", "mail_lire", "invalid value: " + trouve + ", expected u32");
  };
  verifier({
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":0})", kSansBoite},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":4294967295})", kSansBoite},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":4294967296})", valeur("integer `4294967296`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":-1})", valeur("integer `-1`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":1.5})", type("floating point `1.5`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":2.0})", type("floating point `2.0`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":"3"})", type("string `3`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":null})", type("null")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":true})", type("boolean `true`")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":[1]})", type("sequence")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b","uid":{}})", type("map")},
      {"mail_lire", R"({"entreprise":"a","dossier":"b"})",
       refus("uid", "mail_lire", "command mail_lire missing required key uid")},
      {"mail_liste", R"({"entreprise":"a","dossier":"b","page":-1})",
       refus("page", "mail_liste", "invalid value: integer `-1`, expected u32")},
      {"mail_liste", R"({"entreprise":"a","dossier":"b","page":1.5})",
       refus("page", "mail_liste", "invalid type: floating point `1.5`, expected u32")},
  });
}

// The upper bound differs from the u32 case. 18446744073709551615 is accepted, but one more no
// longer fits a 64-bit integer and is read as a floating-point number. The refusal is thus about
// the type, and it quotes the rounded 18446744073709552000.0. Negative integers down to the
// smallest signed 64-bit value remain integers and are refused for their value.
TEST_F(Aiguillage, ArgumentU64) {
  const auto type = [](const std::string& trouve) {
    return refus("depuis", "images_recentes", "invalid type: " + trouve + ", expected u64");
  };
  const auto valeur = [](const std::string& trouve) {
    return refus("depuis", "images_recentes", "invalid value: " + trouve + ", expected u64");
  };
  verifier({
      {"images_recentes", R"({"marque":"m","depuis":0})", "ok []"},
      {"images_recentes", R"({"marque":"m","depuis":18446744073709551615})", "ok []"},
      {"images_recentes", R"({"marque":"m","depuis":18446744073709551616})",
       type("floating point `18446744073709552000.0`")},
      {"images_recentes", R"({"marque":"m","depuis":-1})", valeur("integer `-1`")},
      {"images_recentes", R"({"marque":"m","depuis":-9223372036854775808})", valeur("integer `-9223372036854775808`")},
      {"images_recentes", R"({"marque":"m","depuis":1e3})", type("floating point `1000.0`")},
      {"images_recentes", R"({"marque":"m","depuis":0.25})", type("floating point `0.25`")},
      {"images_recentes", R"({"marque":"m","depuis":"1"})", type("string `1`")},
      {"images_recentes", R"({"marque":"m","depuis":null})", type("null")},
      {"images_recentes", R"({"marque":"m"})",
       refus("depuis", "images_recentes", "command images_recentes missing required key depuis")},
      {"mail_piece", R"({"entreprise":"a","dossier":"b","uid":1,"index":-2})",
       refus("index", "mail_piece", "invalid value: integer `-2`, expected u64")},
      {"sauvegarde_ranger", R"({"slug":"a","prefixe":"auto","garder":false})",
       refus("garder", "sauvegarde_ranger", "invalid type: boolean `false`, expected u64")},
  });
}

TEST_F(Aiguillage, ArgumentU32Optionnel) {
  // The fragment goes in before the closing brace, so it has to start with a comma or be empty.
  // The other arguments are valid, which leaves depuisUid as the only possible reason for a
  // refusal.
  const auto corps = [](const std::string& depuis) {
    return R"({"entreprise":"a","dossier":"b","depuisDate":null,"max":10)" + depuis + "}";
  };
  // Absent, null and the largest u32 all reach the mailbox lookup. The string 7 is not converted
  // to a number.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"", kSansBoite},
      {R"(,"depuisUid":null)", kSansBoite},
      {R"(,"depuisUid":4294967295)", kSansBoite},
      {R"(,"depuisUid":4294967296)",
       refus("depuisUid", "mail_tri_lot", "invalid value: integer `4294967296`, expected u32")},
      {R"(,"depuisUid":-1)", refus("depuisUid", "mail_tri_lot", "invalid value: integer `-1`, expected u32")},
      {R"(,"depuisUid":"7")", refus("depuisUid", "mail_tri_lot", "invalid type: string `7`, expected u32")},
      {R"(,"depuisUid":7.5)", refus("depuisUid", "mail_tri_lot", "invalid type: floating point `7.5`, expected u32")},
  };
  for (const auto& [ajout, attendu] : cas)
    EXPECT_EQ(appeler_json("mail_tri_lot", corps(ajout)).texte(), attendu) << ajout;
}

// Nothing is converted to a boolean: 0 and the text true are both refused. The rows with true and
// false give the same answer, so they show that both are accepted and not what each one does.
TEST_F(Aiguillage, ArgumentBooleen) {
  const auto type = [](const std::string& trouve) {
    return refus("lu", "mail_marquer", "invalid type: " + trouve + ", expected a boolean");
  };
  verifier({
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":true})", kSansBoite},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":false})", kSansBoite},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":0})", type("integer `0`")},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":"true"})", type("string `true`")},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":null})", type("null")},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1,"lu":[]})", type("sequence")},
      {"mail_marquer", R"({"entreprise":"a","dossier":"b","uid":1})",
       refus("lu", "mail_marquer", "command mail_marquer missing required key lu")},
  });
}

// The container is checked first, then its elements. A list with a valid string followed by null
// is refused for the null, and the reason gives neither its position nor a key other than chemins.
// The list of two strings is well formed, so its answer comes from the path check and not from the
// argument reading.
TEST_F(Aiguillage, ArgumentListeDeTextes) {
  const auto raison = [](const std::string& texte) { return refus("chemins", "ajouter_images", texte); };
  verifier({
      {"ajouter_images", R"({"marque":"m","chemins":[]})", "ok []"},
      {"ajouter_images", R"({"marque":"m","chemins":["a","b"]})", "erreur Chemin non autorisé."},
      {"ajouter_images", R"({"marque":"m","chemins":"a"})", raison("invalid type: string `a`, expected a sequence")},
      {"ajouter_images", R"({"marque":"m","chemins":{}})", raison("invalid type: map, expected a sequence")},
      {"ajouter_images", R"({"marque":"m","chemins":null})", raison("invalid type: null, expected a sequence")},
      {"ajouter_images", R"({"marque":"m","chemins":[1]})", raison("invalid type: integer `1`, expected a string")},
      {"ajouter_images", R"({"marque":"m","chemins":["a",null]})", raison("invalid type: null, expected a string")},
      {"ajouter_images", R"({"marque":"m"})", raison("command ajouter_images missing required key chemins")},
  });
}

// The argument is a whole record, and each fault inside it is reported under the key reglage, with
// the field named in the reason only when it is missing or duplicated. The record is written as
// text so that a field can appear twice.
TEST_F(Aiguillage, ArgumentReglage) {
  const auto raison = [](const std::string& texte) { return refus("reglage", "mail_brancher", texte); };
  // Holds all the required fields except the password, so each call decides whether to add it. The
  // expected connection error below carries number 111, which is the Linux code for a refused
  // connection.
  const std::string complet =
      R"("email":"a@b.fr","nom":"A","utilisateur":"a","imap_hote":"127.0.0.1","imap_port":9,"smtp_hote":"h","smtp_port":465)";
  // The body runs once the record is read: nothing listens on the discard port of the loopback.
  const std::string injoignable =
      "erreur Impossible de joindre le serveur de réception (127.0.0.1) : Connection refused (os error 111)";
  const auto appel = [&](const std::string& reglage) {
    return appeler_json("mail_brancher", R"({"entreprise":"acme","reglage":)" + reglage + "}").texte();
  };
  EXPECT_EQ(appel("{" + complet + R"(,"mot_de_passe":"s"})"), injoignable);
  // Unknown fields are ignored, even when repeated. Only a repeated known field is an error, as a
  // later line checks with email.
  EXPECT_EQ(appel("{" + complet + R"(,"mot_de_passe":"s","autre":1,"autre":2})"), injoignable);
  EXPECT_EQ(appel("{" + complet + "}"), raison("missing field `mot_de_passe`"));
  // With several fields missing, the reason names just one, email.
  EXPECT_EQ(appel("{}"), raison("missing field `email`"));
  EXPECT_EQ(appel("{" + complet + R"(,"mot_de_passe":"s","email":"c@d.fr"})"), raison("duplicate field `email`"));
  // A bad value is reported even though the other fields are missing, so the values present are
  // judged before completeness.
  EXPECT_EQ(appel(R"({"imap_port":65536})"), raison("invalid value: integer `65536`, expected u16"));
  // 65535 is the largest port accepted. As it passes, the refusal falls on the field after it.
  EXPECT_EQ(appel(R"({"imap_port":65535,"smtp_port":-1})"), raison("invalid value: integer `-1`, expected u16"));
  EXPECT_EQ(appel(R"({"smtp_port":"465"})"), raison("invalid type: string `465`, expected u16"));
  EXPECT_EQ(appel(R"({"mot_de_passe":null})"), raison("invalid type: null, expected a string"));
  // For the password the reason gives the type alone, whereas the port above has its value quoted.
  // This keeps a mistyped password out of the error text, and a change to the shared wording has
  // to preserve the difference.
  EXPECT_EQ(appel(R"({"mot_de_passe":123456})"), raison("invalid type: integer, expected a string"));
  EXPECT_EQ(appel(R"({"mot_de_passe":true})"), raison("invalid type: boolean, expected a string"));
  EXPECT_EQ(appel(R"({"mot_de_passe":["s3cret"]})"), raison("invalid type: sequence, expected a string"));
  // Anything other than an object is refused as a whole. An empty list is a sequence here and is
  // not taken for a record with no fields.
  EXPECT_EQ(appel(R"("x")"), raison("invalid type: string `x`, expected struct Reglage"));
  EXPECT_EQ(appel("[]"), raison("invalid type: sequence, expected struct Reglage"));
  EXPECT_EQ(appel("null"), raison("invalid type: null, expected struct Reglage"));
  EXPECT_EQ(appeler_json("mail_brancher", R"({"entreprise":"acme"})").texte(),
            raison("command mail_brancher missing required key reglage"));
}

// Checks a record that itself contains a list of records. The refusal keeps the outer key envoi at
// any depth, so a field missing from an attachment is named without saying which attachment it
// belongs to.
TEST_F(Aiguillage, ArgumentEnvoi) {
  const auto raison = [](const std::string& texte) { return refus("envoi", "mail_envoyer", texte); };
  const auto appel = [&](const std::string& envoi) {
    return appeler_json("mail_envoyer", R"({"entreprise":"acme","envoi":)" + envoi + "}").texte();
  };
  // Leaves out pieces, so that each call can supply it in a valid form, in a faulty form or not at
  // all.
  const std::string base = R"("a":["x@y.fr"],"cc":[],"objet":"o","texte":"t")";
  EXPECT_EQ(appel("{" + base + R"(,"pieces":[]})"), kSansBoite);
  // The reply fields may be null or absent, and both forms reach the mailbox lookup.
  EXPECT_EQ(appel("{" + base + R"(,"pieces":[],"repond_a":null,"references":null,"dossier_envoyes":"Sent"})"),
            kSansBoite);
  EXPECT_EQ(appel("{" + base + "}"), raison("missing field `pieces`"));
  EXPECT_EQ(appel("{" + base + R"(,"pieces":[{"nom":"a","type_mime":"text/plain"}]})"),
            raison("missing field `base64`"));
  // The duplicate check also applies inside each attachment, where nom appears twice.
  EXPECT_EQ(appel("{" + base + R"(,"pieces":[{"nom":"a","type_mime":"t","base64":"","nom":"b"}]})"),
            raison("duplicate field `nom`"));
  EXPECT_EQ(appel("{" + base + R"(,"pieces":{}})"), raison("invalid type: map, expected a sequence"));
  EXPECT_EQ(appel("{" + base + R"(,"pieces":["a"]})"), raison("invalid type: string `a`, expected struct PieceJointe"));
  // An optional field still has to be a string when it is present and not null.
  EXPECT_EQ(appel("{" + base + R"(,"pieces":[],"repond_a":5})"),
            raison("invalid type: integer `5`, expected a string"));
  // A single address is not accepted in place of a list, and this is reported before the missing
  // fields.
  EXPECT_EQ(appel(R"({"a":"x@y.fr"})"), raison("invalid type: string `x@y.fr`, expected a sequence"));
  EXPECT_EQ(appel("true"), raison("invalid type: boolean `true`, expected struct Envoi"));
}

// Arguments are read in the command's own order, whatever their order in the body, and the first
// fault ends the reading. In the first row page and recherche are both wrong, but the absent
// entreprise comes earlier and is the one reported. An absent optional argument is no fault: with
// only entreprise and dossier, mail_tri_lot passes over depuisUid and depuisDate and stops at max.
TEST_F(Aiguillage, LePremierArgumentEnFauteDecide) {
  verifier({
      {"mail_liste", R"({"page":-1,"recherche":1})",
       refus("entreprise", "mail_liste", "command mail_liste missing required key entreprise")},
      {"mail_liste", R"({"entreprise":"a","page":-1})",
       refus("dossier", "mail_liste", "command mail_liste missing required key dossier")},
      {"mail_liste", R"({"entreprise":"a","dossier":"b","page":-1,"recherche":1})",
       refus("page", "mail_liste", "invalid value: integer `-1`, expected u32")},
      {"mail_liste", R"({"entreprise":"a","dossier":"b","page":1,"recherche":1})",
       refus("recherche", "mail_liste", "invalid type: integer `1`, expected a string")},
      {"mail_tri_lot", R"({"entreprise":"a","dossier":"b","depuisUid":"x","depuisDate":1})",
       refus("depuisUid", "mail_tri_lot", "invalid type: string `x`, expected u32")},
      {"mail_tri_lot", R"({"entreprise":"a","dossier":"b","depuisDate":1})",
       refus("depuisDate", "mail_tri_lot", "invalid type: integer `1`, expected a string")},
      {"mail_tri_lot", R"({"entreprise":"a","dossier":"b"})",
       refus("max", "mail_tri_lot", "command mail_tri_lot missing required key max")},
      {"lancer", R"({"marque":1})", refus("marque", "lancer", "invalid type: integer `1`, expected a string")},
      {"lancer", R"({"marque":"m","session":1})",
       refus("message", "lancer", "command lancer missing required key message")},
      {"sauvegarde_ouvrir", R"({"slug":"s","nom":"n","chemin":2})",
       refus("chemin", "sauvegarde_ouvrir", "invalid type: integer `2`, expected a string")},
      {"skill_ecrire", R"({"marque":"m","contenu":1})",
       refus("nom", "skill_ecrire", "command skill_ecrire missing required key nom")},
  });
}

// Sends each kind of body to commands that expect the other. A JSON command given bytes refuses on
// its first argument, with a reason that repeats the command and the key.
TEST_F(Aiguillage, CorpsBrutContreArgumentsJson) {
  const Octets octets{1, 2, 3};
  const auto octets_pour = [](const std::string& cle, const std::string& commande) {
    return refus(cle, commande,
                 "command " + commande + " expected a value for key " + cle + " but the IPC call used a bytes payload");
  };
  EXPECT_EQ(appeler("skills", octets).texte(), octets_pour("marque", "skills"));
  EXPECT_EQ(appeler("dossier", octets).texte(), octets_pour("marque", "dossier"));
  EXPECT_EQ(appeler("mail_liste", octets).texte(), octets_pour("entreprise", "mail_liste"));
  EXPECT_EQ(appeler("journal_erreur", octets).texte(), octets_pour("texte", "journal_erreur"));
  // For the byte commands a JSON body counts as an empty file. No header is given here, yet the
  // answer concerns the file, so the content is checked before the headers.
  EXPECT_EQ(appeler("ecrire_upload", Json::object()).texte(), "erreur Fichier vide");
  EXPECT_EQ(appeler("ecrire_upload", Json::object(), {{"marque", "m"}, {"nom", "n"}}).texte(), "erreur Fichier vide");
  EXPECT_EQ(appeler("sauvegarde_ajouter", Json::array()).texte(), "erreur Fichier vide");
}

TEST_F(Aiguillage, EntetesDesCommandesAOctets) {
  // One byte is enough to get past the empty-file check and reach the headers.
  const Octets octets{'x'};
  using Entetes = std::map<std::string, std::string>;
  // A header whose value holds a line feed or raw non-ASCII bytes is treated as missing, while a
  // tab, a space and a tilde are accepted. Header names ignore case. The rows with the file name
  // "." show that both headers were read, since the refusal is then about the name itself. An
  // unreadable compresser does not stop the call, which goes on to look for the backup.
  const std::vector<std::tuple<std::string, Entetes, std::string>> cas = {
      {"ecrire_upload", {}, "erreur marque manquant"},
      {"ecrire_upload", {{"marque", "m"}}, "erreur nom manquant"},
      {"ecrire_upload", {{"nom", "n"}}, "erreur marque manquant"},
      {"ecrire_upload", {{"marque", "m\n"}, {"nom", "n"}}, "erreur marque manquant"},
      {"ecrire_upload", {{"marque", "m"}, {"nom", "%C3%A9t\xC3\xA9"}}, "erreur nom manquant"},
      {"ecrire_upload", {{"marque", "m\tn ~"}, {"nom", "."}}, "erreur Nom de fichier invalide"},
      {"ecrire_upload", {{"Marque", "m"}, {"NOM", "."}}, "erreur Nom de fichier invalide"},
      {"sauvegarde_ajouter", {}, "erreur id manquant"},
      {"sauvegarde_ajouter", {{"id", "i"}}, "erreur nom manquant"},
      {"sauvegarde_ajouter", {{"id", "i"}, {"nom", "n"}}, "erreur Sauvegarde introuvable"},
      {"sauvegarde_ajouter", {{"id", "i"}, {"nom", "n"}, {"compresser", "\x01"}}, "erreur Sauvegarde introuvable"},
  };
  for (const auto& [commande, entetes, attendu] : cas) {
    EXPECT_EQ(appeler(commande, octets, entetes).texte(), attendu) << commande << " " << entetes.size();
  }
}

TEST_F(Aiguillage, LesCommandesSansArgumentAcceptentToutCorps) {
  // Covers an object, a string, a list, null and raw bytes. The bytes matter most, since a command
  // that reads a JSON argument would refuse them.
  const std::vector<std::variant<Json, Octets>> corps = {Json::object(), Json("x"), Json::array({1}), Json(nullptr),
                                                         Octets{1, 2}};
  // No engine tool and no Python on this PATH: each body answers that, whatever the body sent.
  const std::vector<std::pair<const char*, std::string>> reponses = {
      {"marques", "ok []"},
      {"claude_statut", R"(ok {"installe":false,"connecte":false,"compte":null,"methode":null})"},
      {"verifier_outils", R"(ok {"python":null,"images":false})"},
      {"claude_connexion", "erreur Claude n'est pas installé sur cet ordinateur."},
      {"claude_installer", "erreur L'installation n'a pas abouti."},
      {"installer_outils", "erreur Python n'est pas installé : installe-le d'abord depuis le site officiel de Python."},
      {"claude_deconnexion", "erreur Claude n'est pas installé."},
  };
  for (const auto& [nom, attendu] : reponses) {
    // The fixed replies also show that no argument error slips in, whichever body is sent.
    for (const auto& un_corps : corps) EXPECT_EQ(appeler(nom, un_corps).texte(), attendu) << nom;
  }
  // This answer is not compared with a fixed text: the test only requires an unsigned number for
  // each body.
  for (const auto& un_corps : corps)
    EXPECT_TRUE(appeler("maintenant", un_corps).reponse->valeur.value().is_number_unsigned());
}

}  // namespace
}  // namespace vestrio
