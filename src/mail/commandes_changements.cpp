#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"

namespace vestrio {

ReponseCommande mail_marquer(const std::string& entreprise, const std::string& dossier, std::uint32_t uid, bool lu) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  std::string commande = "UID STORE " + std::to_string(uid) + (lu ? " +FLAGS (\\Seen)" : " -FLAGS (\\Seen)");
  if (auto reponse = executer_imap(boite->session, {commande}); !reponse) return ReponseCommande::echec(reponse.erreur);
  terminer_session(boite->session);
  return ReponseCommande::succes(nullptr);
}

ReponseCommande mail_corbeille(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                               const std::string& corbeille) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  const std::string numero = std::to_string(uid);
  auto destination = chaine_imap(corbeille);
  if (!destination) return ReponseCommande::echec("Déplacement impossible : " + destination.erreur);
  if (auto reponse = executer_imap(boite->session, {"UID COPY " + numero + " " + *destination}); !reponse) {
    return ReponseCommande::echec("Déplacement impossible : " + reponse.erreur);
  }
  if (auto reponse = executer_imap(boite->session, {"UID STORE " + numero + " +FLAGS (\\Deleted)"}); !reponse) {
    return ReponseCommande::echec(reponse.erreur);
  }
  executer_imap(boite->session, {"UID EXPUNGE " + numero});
  terminer_session(boite->session);
  return ReponseCommande::succes(nullptr);
}

}  // namespace vestrio
