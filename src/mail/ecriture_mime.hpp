#pragma once

#include "lib/resultat.hpp"
#include "mail/enregistrements_mail.hpp"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// A mailbox read from "address" or "Display name <address>".
struct BoiteMail {
  std::string nom;
  std::string adresse;
};
std::optional<BoiteMail> analyser_boite(std::string_view texte);

// The finished message and its envelope.
struct MessageConstruit {
  std::string octets;
  std::string expediteur;
  std::vector<std::string> destinataires;
};

// Builds the multipart/mixed message of an outgoing mail (text part, then the attachments),
// with every header value taken from user text stripped of CR and LF.
Resultat<MessageConstruit> construire_message(const Compte& compte, const Envoi& envoi, std::time_t maintenant);

// "7bit", "quoted-printable" or "base64", by the rule shared by the text and the attachments.
std::string encodage_transfert(std::string_view octets, bool piece);

}  // namespace vestrio
