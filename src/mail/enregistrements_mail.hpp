#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vestrio {

// A stored mailbox account; the password is never part of it.
struct Compte {
  std::string email;
  std::string nom;
  std::string utilisateur;
  std::string imap_hote;
  std::uint16_t imap_port = 993;
  std::string smtp_hote;
  std::uint16_t smtp_port = 465;
};

// What the page sends to connect a mailbox.
struct Reglage {
  std::string email;
  std::string nom;
  std::optional<std::string> utilisateur;
  std::string imap_hote;
  std::uint16_t imap_port = 993;
  std::string smtp_hote;
  std::uint16_t smtp_port = 465;
  std::string mot_de_passe;
};

struct PieceJointe {
  std::string nom;
  std::string type_mime;
  std::string base64;
};

// One outgoing message.
struct Envoi {
  std::vector<std::string> a;
  std::vector<std::string> cc;
  std::string objet;
  std::string texte;
  std::vector<PieceJointe> pieces;
  std::optional<std::string> repond_a;
  std::optional<std::string> references;
  std::optional<std::string> dossier_envoyes;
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
