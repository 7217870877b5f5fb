#pragma once

#include "mail/flux_tls.hpp"
#include "mail/resultat.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One value of a server answer: an atom (flags, numbers, BODY[] and the like), a string
// (quoted or literal, bytes as sent), NIL, or a parenthesised list.
struct ValeurImap {
  enum class Genre { Atome, Chaine, Nil, Liste };
  Genre genre = Genre::Nil;
  std::string texte;
  std::vector<ValeurImap> elements;

  bool est(std::string_view atome) const;  // an atom equal to `atome`, letter case ignored
  std::string_view chaine() const;         // the text of an atom or a string, "" for NIL and lists
};

// One untagged answer line after "*": its values, in order. Status lines (OK, NO, BAD, BYE)
// hold the status word, then the bracketed response code when there is one.
struct LigneImap {
  std::vector<ValeurImap> valeurs;
};

struct SessionImap {
  std::unique_ptr<Connexion> connexion;
  unsigned numero = 0;
};

// A command to send: plain parts and literals, alternately (parts at even positions are sent as
// they are, those at odd positions as synchronising literals).
using CommandeImap = std::vector<std::string>;

// Sends one tagged command and reads its whole answer. The failures are the client's texts:
// "No Response: " / "Bad Response: " with the server's text, "Connection Lost", or the
// system's or TLS layer's text.
Resultat<std::vector<LigneImap>> executer_imap(SessionImap& session, const CommandeImap& commande);

// Reads the server's greeting.
Echec lire_accueil(SessionImap& session);

// The text as an IMAP quoted string (backslash and double quote escaped); refused when it holds
// a carriage return or a line feed.
Resultat<std::string> chaine_imap(std::string_view texte);

// Parses one whole answer (lines joined by CR LF, literals inline) into its values.
Resultat<std::vector<ValeurImap>> analyser_valeurs(std::string_view texte);

}  // namespace vestrio
