/*
 * Holds a mail account's identity and server settings and copies them, field for field, into a
 * JSON object.
 */
#pragma once

#include "lib/enregistrements.hpp"
#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// A stored mailbox account; the password is never part of it.
struct Compte {
  std::string email;
  std::string nom;
  std::string utilisateur;
  std::string imap_hote;
  // 993 and 465 are the standard ports for IMAP and mail submission with TLS from the first byte.
  std::uint16_t imap_port = 993;
  std::string smtp_hote;
  std::uint16_t smtp_port = 465;
};

inline Json compte_json(const Compte& compte) {
  Json objet = Json::object();
  objet["email"] = compte.email;
  objet["nom"] = compte.nom;
  objet["utilisateur"] = compte.utilisateur;
  objet["imap_hote"] = compte.imap_hote;
  objet["imap_port"] = compte.imap_port;
  objet["smtp_hote"] = compte.smtp_hote;
  objet["smtp_port"] = compte.smtp_port;
  return objet;
}

}  // namespace vestrio
