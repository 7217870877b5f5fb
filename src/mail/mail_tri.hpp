#pragma once

#include "lib/reponse_commande.hpp"
#include "mail/message_mime.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// The sorting's record of one parsed message (uid, message_id, de_nom, de, objet, date, texte,
// json_ld, calendriers, pieces, trop_gros): the date as its Date header writes it, else
// `date_interne` (already in RFC 3339 form, "" when the server gave none); the text cut to at most
// 40,000 bytes on a character boundary.
Json mail_tri(const MessageMime& message, std::uint32_t uid, const std::string& date_interne);

// The record standing for a message too large to fetch: its uid, trop_gros true, the rest empty.
Json mail_tri_trop_gros(std::uint32_t uid);

}  // namespace vestrio
