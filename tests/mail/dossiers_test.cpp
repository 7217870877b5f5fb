/*
 * Checks how a folder's role is chosen from its name and server attributes, how folders are
 * ordered by that role, and how mail_dossiers carries both into its JSON answer. The rules are
 * tried directly on names, then on a Dovecot account, then on scripted LIST answers that bring in
 * unusual syntax and a refusal. Names stay in IMAP's modified UTF-7 throughout, where &AOk- stands
 * for é.
 */
#include "mail/boite_test.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/roles_dossiers.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

using namespace test;

TEST(MailDossiers, RolesParNomEtAttributs) {
  // A role attribute wins over the name: Drafts flagged \Sent is sent. Otherwise words are
  // searched inside the name, so Absents counts as sent because it contains those letters.
  // Ind&AOk-sirables is not recognised by name and needs \Junk.
  const std::tuple<const char*, std::vector<std::string>, const char*> cas[] = {
      {"INBOX", {}, "inbox"},
      {"inBoX", {"\\HasNoChildren"}, "inbox"},
      {"INBOX.Sent", {}, "sent"},
      {"Drafts", {"\\Sent"}, "sent"},
      {"Absents", {}, "sent"},
      {"Envoy&AOk-s", {}, "sent"},
      {"&AMk-l&AOk-ments envoy&AOk-s", {}, "sent"},
      {"Brouillons", {}, "drafts"},
      {"Corbeille", {"\\HasChildren"}, "trash"},
      {"Deleted Items", {}, "trash"},
      {"Ind&AOk-sirables", {}, "autre"},
      {"Ind&AOk-sirables", {"\\Junk"}, "junk"},
      {"Spam", {}, "junk"},
      {"Archives", {}, "archive"},
      {"Factures", {"\\Marked", "\\Unmarked", "\\Noinferiors"}, "autre"},
  };
  for (const auto& [nom, attributs, role] : cas) EXPECT_EQ(role_dossier({nom, attributs}), role) << nom;

  // Given out of order on purpose; the folder marked \Noselect cannot be opened and is left out.
  std::vector<DossierListe> liste = {{"Archives", {}},   {"Spam", {}}, {"Corbeille", {}},          {"INBOX", {}},
                                     {"Brouillons", {}}, {"Sent", {}}, {"[Gmail]", {"\\Noselect"}}};
  std::vector<std::string> noms;
  for (const auto& dossier : classer_dossiers(liste)) noms.push_back(dossier.nom);
  EXPECT_EQ(noms, (std::vector<std::string>{"INBOX", "Sent", "Brouillons", "Archives", "Spam", "Corbeille"}));
}

TEST(MailDossiers, ListeDeDovecot) {
  BoiteTest boite;
  {
    // The block closes this session before mail_dossiers makes its own connection.
    auto session = boite.session();
    for (const char* nom : {"Archives", "Brouillons", "Parent/Enfant", "Ind&AOk-sirables", "Envoy&AOk-s"})
      session.creer(nom);
  }
  auto reponse = mail_dossiers(boite.cle);
  ASSERT_TRUE(reponse) << reponse.erreur;
  std::map<std::string, std::string> roles;
  int rang = -1;
  for (const auto& dossier : reponse.valeur.value()) {
    roles[dossier["nom"]] = dossier["role"];
    int suivant = rang_role_dossier(dossier["role"].get<std::string>());
    // Ranks may repeat, since two folders can share a role, but must not go down.
    EXPECT_GE(suivant, rang) << reponse.valeur.value().dump();
    rang = suivant;
  }
  // Parent exists only as the container of Parent/Enfant: the server flags it \Noselect.
  EXPECT_EQ(reponse.valeur.value()[0].dump(), R"({"nom":"INBOX","role":"inbox"})");
  EXPECT_EQ(roles, (std::map<std::string, std::string>{{"INBOX", "inbox"},
                                                       {"Sent", "sent"},
                                                       {"Envoy&AOk-s", "sent"},
                                                       {"Drafts", "drafts"},
                                                       {"Brouillons", "drafts"},
                                                       {"Archives", "archive"},
                                                       {"Junk", "junk"},
                                                       {"Trash", "trash"},
                                                       {"Parent/Enfant", "autre"},
                                                       {"Ind&AOk-sirables", "autre"}}));
}

TEST(MailDossiers, ServeurScripte) {
  // The first answer mixes three ways to write a name: quoted, bare, and as a literal whose {7}
  // counts the bytes of Bo"te 2, quote and space included.
  const std::pair<std::vector<std::string>, std::string> cas[] = {
      {{"* LIST (\\Noselect \\HasChildren) \".\" \"[Gmail]\"",
        "* LIST (\\HasNoChildren \\Sent) \".\" \"[Gmail].Drafts\"", "* LIST (\\HasNoChildren) \".\" INBOX",
        "* LIST () \".\" {7}\r\nBo\"te 2", "{tag} OK done"},
       R"([{"nom":"INBOX","role":"inbox"},{"nom":"[Gmail].Drafts","role":"sent"},{"nom":"Bo\"te 2","role":"autre"}])"},
      {{"* LIST (\\Noselect) \"/\" Top", "{tag} OK done"}, "[]"},
      {{"{tag} NO list refused"}, "No Response: list refused"},
  };
  for (const auto& [lignes, attendu] : cas) {
    ProfilTemporaire profil;
    ImapScripte serveur({{"accueil", "* OK pret"}, {"reponses", {{"LIST", lignes}}}});
    Compte compte = compte_local("x@test.local", serveur.port);
    brancher_directement("scripte", compte, "x");
    auto reponse = mail_dossiers("scripte");
    // One string holds either outcome, so a refused LIST is compared by its error text.
    EXPECT_EQ(reponse ? reponse->dump() : reponse.erreur, attendu);
    // A successful listing, even an empty one, ends with LOGOUT; a refused one does not.
    bool deconnecte = serveur.journal().find("LOGOUT") != std::string::npos;
    EXPECT_EQ(deconnecte, static_cast<bool>(reponse)) << serveur.journal();
  }
}

}  // namespace
}  // namespace vestrio
