/*
 * Changes the state of one message on the mail server. Both commands open the message's folder
 * through ouvrir_boite, act on the UID, then end with terminer_session; a refused copy or flag
 * returns its text at once.
 */
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"

namespace vestrio {

ReponseCommande mail_marquer(const std::string& entreprise, const std::string& dossier, std::uint32_t uid, bool lu) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  if (auto faute = imap_marquer(boite->session, uid, Drapeau::Lu, lu); !faute)
    return ReponseCommande::echec(faute.erreur);
  terminer_session(boite->session);
  return ReponseCommande::ok(nullptr);
}

ReponseCommande mail_corbeille(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                               const std::string& corbeille) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  // The copy comes first so that a refused copy leaves the original untouched. IMAP expunges only
  // messages flagged deleted, hence the flag before imap_effacer.
  if (auto faute = imap_copier(boite->session, uid, corbeille); !faute)
    return ReponseCommande::echec("Déplacement impossible : " + faute.erreur);
  if (auto faute = imap_marquer(boite->session, uid, Drapeau::Supprime, true); !faute)
    return ReponseCommande::echec(faute.erreur);
  imap_effacer(boite->session, uid);
  terminer_session(boite->session);
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
