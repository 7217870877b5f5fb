#pragma once

#include "lib/lecture_json.hpp"
#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vestrio {

// What the interface sends to connect a mailbox: the stored account's members, in their order,
// then the password (which goes to the credential store only). The login name may be left out or
// null: the address then stands for it.
struct Reglage {
  std::string email;
  std::string nom;
  std::optional<std::string> utilisateur;
  std::string imap_hote;
  std::uint16_t imap_port = 0;
  std::string smtp_hote;
  std::uint16_t smtp_port = 0;
  std::string mot_de_passe;
};

// One attachment of an outgoing message; `base64` is standard padded base64.
struct PieceJointe {
  std::string nom;
  std::string type_mime;
  std::string base64;
};

// One outgoing message. The last three members may be left out or null.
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

// Decode one record from its JSON object, member by member in the object's order: unknown members
// are ignored, a repeated one gives "duplicate field `x`", a missing required one "missing field `x`",
// a mistyped one the JSON reader's reason.
Resultat<Reglage> lire_json(const Json& valeur, std::type_identity<Reglage>);
Resultat<PieceJointe> lire_json(const Json& valeur, std::type_identity<PieceJointe>);
Resultat<Envoi> lire_json(const Json& valeur, std::type_identity<Envoi>);
Resultat<std::vector<PieceJointe>> lire_json(const Json& valeur, std::type_identity<std::vector<PieceJointe>>);

}  // namespace vestrio
