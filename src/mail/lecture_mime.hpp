#pragma once

// Reading a message, stage by stage: the split into parts (decoupage_mime), their spread over
// bodies and attachments (repartition_mime), transfer decoding (decodage_transfert), charsets
// (jeux_caracteres), headers (entetes_mime), addresses (adresses_mail), dates (dates_mail),
// HTML and text (html_texte); this file makes the record the reading pane shows.

#include "lib/reponse_commande.hpp"
#include "mail/message_mime.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// Fails only when the bytes hold no header block at all.
Resultat<MessageMime> analyser_message(std::string octets);

// A part's content: decoded text as UTF-8 for text parts, decoded bytes for other leaves, the
// raw bytes of an attached message, nothing for a container.
std::string contenu_partie(const MessageMime& message, std::size_t partie);

// The attachments without content (index, nom, type_mime, taille).
Json pieces_du_message(const MessageMime& message);

// Everything the reading pane shows, for the UID asked for.
Json mail_complet(const MessageMime& message, std::uint32_t uid);

}  // namespace vestrio
