/*
 * Lists a mailbox's folders with their roles. The session is opened without naming a folder and
 * ended once the server's list is in hand; the answer keeps the order classer_dossiers gives.
 */
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/roles_dossiers.hpp"

namespace vestrio {

ReponseCommande mail_dossiers(const std::string& entreprise) {
  auto boite = ouvrir_boite(entreprise, nullptr);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  auto dossiers = imap_lister(boite->session);
  if (!dossiers) return ReponseCommande::echec(dossiers.erreur);
  terminer_session(boite->session);
  Json liste = Json::array();
  for (const DossierMail& dossier : classer_dossiers(*dossiers)) {
    Json entree = Json::object();
    entree["nom"] = dossier.nom;
    entree["role"] = dossier.role;
    liste.push_back(std::move(entree));
  }
  return ReponseCommande::ok(std::move(liste));
}

}  // namespace vestrio
