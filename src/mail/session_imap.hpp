#pragma once

#include "lib/resultat.hpp"
#include "mail/client_imap.hpp"
#include "mail/enregistrements_mail.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vestrio {

// The limit on connecting, and on every read and write, of IMAP and SMTP connections.
std::chrono::seconds delai_mail();
// Test setting only: a shorter limit, so that silent servers can be tested quickly.
void definir_delai_mail_pour_tests(std::chrono::seconds delai);

// Counters of the selected folder.
struct CompteursDossier {
  std::uint32_t existants = 0;
  std::optional<std::uint32_t> uidvalidity;
  std::optional<std::uint32_t> uidnext;
};

// Connects over TLS, reads the greeting and logs in. The failures carry the two sentences the
// page shows ("Impossible de joindre le serveur de réception (...) : ..." and "La boîte refuse
// la connexion : ...").
Resultat<SessionImap> connecter_imap(const Compte& compte, const std::string& mot_de_passe);

// SELECT of a folder given by its server name; the failure is the client's text alone.
Resultat<CompteursDossier> imap_select(SessionImap& session, const std::string& dossier);

// LOGOUT, whose outcome does not matter, then the connection is closed.
void terminer_session(SessionImap& session);

}  // namespace vestrio
