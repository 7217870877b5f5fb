#pragma once

#include "lib/reponse_commande.hpp"
#include "mail/client_imap.hpp"

#include <string>
#include <string_view>

namespace vestrio {

// The MailResume of one FETCH item (UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE).
Json resume_fetch(const ValeurImap& attributs);

// "17-Jul-1996 02:44:25 -0700" as "1996-07-17T02:44:25-07:00"; "" when unreadable.
std::string date_interne_rfc3339(std::string_view texte);

// The value that follows an item name in a FETCH attribute list, or null.
const ValeurImap* attribut_fetch(const ValeurImap& attributs, std::string_view nom);

}  // namespace vestrio
