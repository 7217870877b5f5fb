/*
 * Opens a mailbox in a fixed order, account, connection, then folder, and stops at the first step
 * that fails.
 */
#include "mail/boite_ouverte.hpp"

namespace vestrio {

Resultat<BoiteOuverte> ouvrir_boite(std::string_view cle, const std::string* dossier) {
  using R = Resultat<BoiteOuverte>;
  auto compte = charger_compte(cle);
  if (!compte) return R::echec(compte.erreur);
  auto session = connecter_imap(compte->compte, compte->mot_de_passe);
  if (!session) return R::echec(session.erreur);
  BoiteOuverte boite{std::move(*compte), std::move(*session), {}};
  // Without a folder the counters keep their initial values, and a folder must be selected before
  // commands on messages.
  if (dossier) {
    auto compteurs = imap_select(boite.session, *dossier);
    if (!compteurs) return R::echec(compteurs.erreur);
    boite.compteurs = *compteurs;
  }
  return R::ok(std::move(boite));
}

}  // namespace vestrio
