#pragma once

// Reading a message, stage by stage: the split into parts (decoupage_mime), their spread over
// bodies and attachments (repartition_mime), transfer decoding (decodage_transfert), charsets
// (jeux_caracteres), headers (entetes_mime), addresses (adresses_mail), dates (dates_mail),
// HTML and text (html_texte); this file makes the record the reading pane shows.

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"
#include "mail/adresses_mail.hpp"
#include "mail/message_mime.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// Fails only when the bytes hold no header block at all.
Resultat<MessageMime> analyser_message(std::string octets);

// A part's content: decoded text as UTF-8 for text parts, decoded bytes for other leaves, the
// raw bytes of an attached message, nothing for a container.
std::string contenu_partie(const MessageMime& message, std::size_t partie);

// What the message's own headers say: the first From address, the decoded Subject, the Date in
// RFC 3339 form ("" when it does not read) and the Message-ID without its angle brackets; each
// empty when its header is missing.
struct EntetesMessage {
  AdresseMail de;
  std::string objet;
  std::string date;
  std::string message_id;
};
EntetesMessage entetes_du_message(const MessageMime& message);

// The first text body as plain text (an HTML body converted to text); "" without one.
std::string texte_du_message(const MessageMime& message);

// One attachment, by its index among the message's attachments: its name (the Content-Disposition
// filename, else the Content-Type name, else "pièce jointe"), its media type in lower case ("" without
// a Content-Type header) and its content as contenu_partie gives it.
struct PieceLue {
  std::string nom;
  std::string type_mime;
  std::string contenu;
};
PieceLue lire_piece(const MessageMime& message, std::size_t index);

// The attachments without content (index, nom, type_mime, taille).
Json pieces_du_message(const MessageMime& message);

// Everything the reading pane shows, for the UID asked for.
Json mail_complet(const MessageMime& message, std::uint32_t uid);

}  // namespace vestrio
