#pragma once

#include "lib/blancs.hpp"
#include "mail/compte_mail.hpp"
#include "mail/session_imap.hpp"

#include <string>
#include <string_view>

namespace vestrio {

// A mailbox's account loaded, its session logged in and, when asked, a folder selected.
struct BoiteOuverte {
  CompteCharge compte;
  SessionImap session;
  CompteursDossier compteurs;
};

// Loads the account, connects and selects `dossier` (none when null); failures carry the
// account's, the opening's or the client's text unchanged.
Resultat<BoiteOuverte> ouvrir_boite(std::string_view cle, const std::string* dossier);

}  // namespace vestrio
