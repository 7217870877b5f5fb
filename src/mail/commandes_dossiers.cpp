#include "lib/utf8.hpp"
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/roles_dossiers.hpp"

#include <algorithm>

namespace vestrio {

ReponseCommande mail_dossiers(const std::string& entreprise) {
  auto boite = ouvrir_boite(entreprise, nullptr);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  auto reponse = executer_imap(boite->session, {"LIST \"\" *"});
  if (!reponse) return ReponseCommande::echec(reponse.erreur);
  std::vector<DossierListe> dossiers;
  for (const LigneImap& ligne : *reponse) {
    const auto& v = ligne.valeurs;
    if (v.size() < 4 || !v[0].est("LIST") || v[1].genre != ValeurImap::Genre::Liste) continue;
    std::vector<std::string> attributs;
    for (const ValeurImap& attribut : v[1].elements) attributs.emplace_back(attribut.chaine());
    dossiers.push_back({utf8_avec_remplacement(v[3].chaine()), std::move(attributs)});
  }
  terminer_session(boite->session);
  Json liste = Json::array();
  for (const DossierMail& dossier : classer_dossiers(dossiers)) {
    Json entree = Json::object();
    entree["nom"] = dossier.nom;
    entree["role"] = dossier.role;
    liste.push_back(std::move(entree));
  }
  return ReponseCommande::succes(std::move(liste));
}

}  // namespace vestrio
