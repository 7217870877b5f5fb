/*
 * Opens an IMAP session, selects folders in it and closes it again, turning client errors into
 * Resultat failures. A caller goes through connecter_imap, then imap_select, then
 * terminer_session, which drops the session's state.
 */
#include "mail/session_imap.hpp"

#include <atomic>

namespace vestrio {

namespace {

std::atomic<long> delai_test{0};

// 0 stands for a counter the server did not give, as valid IMAP values start at 1.
std::optional<std::uint32_t> si_present(std::uint32_t valeur) {
  return valeur == 0 ? std::nullopt : std::optional<std::uint32_t>(valeur);
}

}  // namespace

std::chrono::seconds delai_mail() {
  long test = delai_test.load();
  // A test value of 0 or less brings back the 30 s limit.
  return std::chrono::seconds(test > 0 ? test : 30);
}

void definir_delai_mail_pour_tests(std::chrono::seconds delai) { delai_test = static_cast<long>(delai.count()); }

Resultat<SessionImap> connecter_imap(const Compte& compte, const std::string& mot_de_passe) {
  using R = Resultat<SessionImap>;
  auto session = ouvrir_session_imap(compte.imap_hote, compte.imap_port, delai_mail());
  if (!session)
    return R::echec("Impossible de joindre le serveur de réception (" + compte.imap_hote + ") : " + session.erreur);
  if (auto faute = imap_login(*session, compte.utilisateur, mot_de_passe); !faute) {
    return R::echec("La boîte refuse la connexion : vérifie l'adresse et le mot de passe d'application (" +
                    faute.erreur + ").");
  }
  return session;
}

Resultat<CompteursDossier> imap_select(SessionImap& session, const std::string& dossier) {
  using R = Resultat<CompteursDossier>;
  // The name is checked before it goes into a command; a rejected name sends no SELECT.
  if (auto faute = verifier_chaine_imap(dossier); !faute) return R::echec(faute.erreur);
  int code = mailimap_select(imap_pour_commande(session), dossier.c_str());
  if (code != MAILIMAP_NO_ERROR) return R::echec(faute_imap(session, code));
  const mailimap_selection_info* selection = session.imap()->imap_selection_info;
  CompteursDossier compteurs;
  // Without selection data existants stays 0 and both UID counters stay absent.
  if (selection) {
    compteurs.existants = selection->sel_exists;
    compteurs.uidvalidity = si_present(selection->sel_uidvalidity);
    compteurs.uidnext = si_present(selection->sel_uidnext);
  }
  return R::ok(compteurs);
}

void terminer_session(SessionImap& session) {
  // Logout needs the open connection, so it comes before reset.
  imap_logout(session);
  session.etat.reset();
}

}  // namespace vestrio
