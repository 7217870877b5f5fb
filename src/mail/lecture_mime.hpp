#pragma once

#include "lib/reponse_commande.hpp"
#include "mail/resultat.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One part of a message: where its bytes are, what its headers say, what it is.
struct PartieMime {
  enum class Genre { Texte, Html, AutreTexte, Media, Message, Conteneur, Autre };
  std::size_t debut = 0;         // offset of the part's headers in the message
  std::size_t debut_corps = 0;   // offset of its body
  std::size_t fin = 0;           // end of its body
  std::string type;              // lower case; empty without a Content-Type header
  std::string sous_type;
  bool type_present = false;
  Genre genre = Genre::Texte;
  std::vector<std::size_t> enfants;
};

// A parsed message: its bytes, its parts (the first is the message itself), and the text
// bodies, HTML bodies and attachments as part numbers in the message's order.
struct MessageMime {
  std::string octets;
  std::vector<PartieMime> parties;
  std::vector<std::size_t> corps_texte;
  std::vector<std::size_t> corps_html;
  std::vector<std::size_t> pieces;
};

// Fails only when the bytes hold no header block at all.
Resultat<MessageMime> analyser_message(std::string octets);

// A part's content: decoded text as UTF-8 for text parts, decoded bytes for other leaves, the
// raw bytes of an attached message, nothing for a container.
std::string contenu_partie(const MessageMime& message, std::size_t partie);

// The attachments without content (index, nom, type_mime, taille).
Json pieces_du_message(const MessageMime& message);

// Everything the reading pane shows, for the UID asked for.
Json mail_complet(const MessageMime& message, std::uint32_t uid);

// Decoding of header words (RFC 2047) of a raw header value; the display name of the first
// address of a raw address list.
std::string decoder_texte_entete(std::string_view brut);
std::string decoder_nom_adresse(std::string_view brut);

// A plain-text rendering of an HTML text.
std::string html_en_texte(std::string_view html);

}  // namespace vestrio
