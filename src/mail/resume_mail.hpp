#pragma once

#include "lib/reponse_commande.hpp"

#include <libetpan/libetpan.h>

#include <string>

namespace vestrio {

// The MailResume of one FETCH item (UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE).
Json resume_fetch(const mailimap_msg_att& message);

// Whether the item carries an envelope: lines a server adds of its own accord (flag changes)
// have none and are not summaries.
bool porte_enveloppe(const mailimap_msg_att& message);

// An internal date as "1996-07-17T02:44:25-07:00".
std::string date_interne_rfc3339(const mailimap_date_time& date);

}  // namespace vestrio
