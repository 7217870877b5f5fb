#include "mail/boite_ouverte.hpp"

#include <glib.h>

namespace vestrio {

Resultat<BoiteOuverte> ouvrir_boite(std::string_view cle, const std::string* dossier) {
  using R = Resultat<BoiteOuverte>;
  auto compte = charger_compte(cle);
  if (!compte) return R::echec(compte.erreur);
  auto session = connecter_imap(compte->compte, compte->mot_de_passe);
  if (!session) return R::echec(session.erreur);
  BoiteOuverte boite{std::move(*compte), std::move(*session), {}};
  if (dossier) {
    auto compteurs = imap_select(boite.session, *dossier);
    if (!compteurs) return R::echec(compteurs.erreur);
    boite.compteurs = *compteurs;
  }
  return R::ok(std::move(boite));
}

std::string rogner_blancs(std::string_view texte) {
  std::string copie(texte);
  if (!g_utf8_validate(copie.data(), static_cast<gssize>(copie.size()), nullptr)) return copie;
  const char* debut = copie.data();
  const char* fin = copie.data() + copie.size();
  while (debut < fin && g_unichar_isspace(g_utf8_get_char(debut))) debut = g_utf8_next_char(debut);
  while (fin > debut) {
    const char* precedent = g_utf8_find_prev_char(debut, fin);
    if (!precedent || !g_unichar_isspace(g_utf8_get_char(precedent))) break;
    fin = precedent;
  }
  return std::string(debut, fin);
}

}  // namespace vestrio
