/*
 * Connects, reads back and removes mailbox accounts. An account lives in two places tied by the
 * firm's key: a JSON file with its settings, and a credential store entry with its password, named
 * from the key and the address. Connecting tries both servers before either place is written.
 */
#include "lib/blancs.hpp"
#include "lib/ecrire_atomiquement.hpp"
#include "mail/boite_ouverte.hpp"
#include "mail/client_smtp.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/trousseau_mail.hpp"

#include <fstream>
#include <sstream>

namespace vestrio {

namespace {

// Also removes the inner spaces that trimming leaves: "abcd efgh" becomes "abcdefgh".
std::string sans_espaces(std::string texte) {
  std::erase(texte, ' ');
  return texte;
}

}  // namespace

// An invalid key, a missing file and a text that does not parse all answer null, not a failure.
ReponseCommande mail_compte(const std::string& entreprise) {
  auto chemin = chemin_compte_mail(entreprise);
  if (!chemin) return ReponseCommande::ok(nullptr);
  std::ifstream flux(*chemin, std::ios::binary);
  if (!flux) return ReponseCommande::ok(nullptr);
  std::ostringstream texte;
  texte << flux.rdbuf();
  auto compte = compte_depuis_texte(texte.str());
  if (!compte) return ReponseCommande::ok(nullptr);
  return ReponseCommande::ok(compte_json(*compte));
}

ReponseCommande mail_comptes(const std::string& entreprise) {
  Json liste = Json::array();
  for (const CompteBranche& branche : lister_comptes_mail(entreprise)) {
    Json entree = Json::object();
    entree["cle"] = branche.cle;
    entree["compte"] = compte_json(branche.compte);
    liste.push_back(std::move(entree));
  }
  return ReponseCommande::ok(std::move(liste));
}

ReponseCommande mail_brancher(const std::string& entreprise, const Reglage& reglage) {
  // A key that cannot name the account file stores nothing, not even the password.
  if (auto faute = verifier_cle_mail(entreprise); !faute) return ReponseCommande::echec(faute.erreur);
  Compte compte;
  compte.email = rogner_blancs(reglage.email);
  compte.nom = rogner_blancs(reglage.nom);
  const std::string utilisateur = reglage.utilisateur.value_or("");
  // A user name that is empty or only blanks falls back to the address, already trimmed above.
  compte.utilisateur = rogner_blancs(utilisateur).empty() ? compte.email : utilisateur;
  compte.imap_hote = rogner_blancs(reglage.imap_hote);
  compte.imap_port = reglage.imap_port;
  compte.smtp_hote = rogner_blancs(reglage.smtp_hote);
  compte.smtp_port = reglage.smtp_port;
  const std::string mot_de_passe = sans_espaces(rogner_blancs(reglage.mot_de_passe));

  // Nothing is written until both server tests have passed, so a refused login leaves an earlier
  // account as it was.
  auto session = connecter_imap(compte, mot_de_passe);
  if (!session) return ReponseCommande::echec(session.erreur);
  if (auto compteurs = imap_select(*session, "INBOX"); !compteurs) return ReponseCommande::echec(compteurs.erreur);
  terminer_session(*session);

  auto transport = transport_smtp(compte, mot_de_passe);
  if (!transport) return ReponseCommande::echec(transport.erreur);
  if (auto faute = tester_smtp(*transport); !faute) {
    return ReponseCommande::echec("La réception marche, mais l'envoi est refusé (" + compte.smtp_hote +
                                  ") : " + faute.erreur);
  }
  // The password goes in before the file: if the store refuses it, no new account file appears
  // that charger_compte would then reject for want of a password.
  if (auto faute = ecrire_mot_de_passe(utilisateur_trousseau(entreprise, compte.email), mot_de_passe); !faute) {
    return ReponseCommande::echec("Trousseau : " + faute.erreur);
  }
  auto chemin = chemin_compte_mail(entreprise);
  if (!chemin) return ReponseCommande::echec(chemin.erreur);
  if (auto ecriture = ecrire_atomiquement(*chemin, compte_en_fichier(compte), 0644); !ecriture) {
    return ReponseCommande::echec(ecriture.erreur);
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande mail_debrancher(const std::string& entreprise) {
  // The address is part of the credential's name, so the account must be loaded before its file
  // goes. When loading fails, only the file is removed.
  if (auto compte = charger_compte(entreprise)) {
    effacer_mot_de_passe(utilisateur_trousseau(entreprise, compte->compte.email));
  }
  auto chemin = chemin_compte_mail(entreprise);
  if (!chemin) return ReponseCommande::echec(chemin.erreur);
  // With an error_code, remove does not throw, and a file already gone is no error, so a second
  // call succeeds too.
  std::error_code ignore;
  std::filesystem::remove(*chemin, ignore);
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
