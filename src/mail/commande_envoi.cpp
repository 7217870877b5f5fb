/*
 * Sends one message over SMTP, then files a copy of it in a folder over IMAP. A failure in loading
 * the account, building the message or sending it ends the command with that error. Once the
 * server has taken the message the answer is ok, whatever becomes of the copy.
 */
#include "mail/client_smtp.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/compte_mail.hpp"
#include "mail/ecriture_mime.hpp"
#include "mail/session_imap.hpp"

#include <ctime>

namespace vestrio {

namespace {

// The sent copy: every failure of it is ignored, the message has left already.
void deposer_copie(const CompteCharge& compte, const std::string& dossier, const std::string& octets) {
  auto session = connecter_imap(compte.compte, compte.mot_de_passe);
  if (!session) return;
  if (!imap_deposer_lu(*session, dossier, octets)) return;
  terminer_session(*session);
}

}  // namespace

ReponseCommande mail_envoyer(const std::string& entreprise, const Envoi& envoi) {
  auto compte = charger_compte(entreprise);
  if (!compte) return ReponseCommande::echec(compte.erreur);
  auto message = construire_message(compte->compte, envoi, std::time(nullptr));
  if (!message) return ReponseCommande::echec(message.erreur);
  auto transport = transport_smtp(compte->compte, compte->mot_de_passe);
  if (!transport) return ReponseCommande::echec(transport.erreur);
  if (auto faute = envoyer_smtp(*transport, message->expediteur, message->destinataires, message->octets); !faute) {
    return ReponseCommande::echec("Envoi refusé par le serveur : " + faute.erreur);
  }
  // The copy is the very bytes that were sent. No folder, an empty folder name or an account
  // turned down by garde_copie_envoyee means no copy.
  if (envoi.dossier_envoyes && !envoi.dossier_envoyes->empty() && garde_copie_envoyee(compte->compte)) {
    deposer_copie(*compte, *envoi.dossier_envoyes, message->octets);
  }
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
