#pragma once

#include "lib/possede.hpp"
#include "lib/resultat.hpp"
#include "mail/roles_dossiers.hpp"

#include <libetpan/libetpan.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One IMAP connection: the mail library's session, and the tail of the bytes received, from
// which the status word of a refused command is read (the library gives the same result for
// a tagged NO and a tagged BAD).
// The library would say LOGOUT on the way out: a session is closed without it unless asked.
void fermer_imap_sans_logout(mailimap* imap);

struct EtatImap {
  Possede<mailimap, fermer_imap_sans_logout> imap;
  std::string recu;
};

struct SessionImap {
  std::unique_ptr<EtatImap> etat;
  mailimap* imap() const { return etat ? etat->imap.get() : nullptr; }
};

// FETCH results of the library (lists of struct mailimap_msg_att), freed with the value.
using ReponseFetch = Possede<clist, mailimap_fetch_list_free>;

// TLS connection with the certificate checks, then the greeting. The failure is the client's
// text alone: the system's, the TLS layer's, "Connection Lost" for a greeting that says BYE.
Resultat<SessionImap> ouvrir_session_imap(const std::string& hote, std::uint16_t port, std::chrono::seconds delai);

// The client's text for a library result other than success: "No Response: " or
// "Bad Response: " with the server's text of the tagged answer, "Connection Lost", the
// system's text for a limit reached, or "Unable to parse answer".
std::string faute_imap(const SessionImap& session, int code);

// The library's session, ready for one command (the bytes of the previous one are dropped).
mailimap* imap_pour_commande(SessionImap& session);

// Texts go to the server as quoted strings (or atoms): one holding a carriage return, a line
// feed or a NUL byte is refused before anything is sent.
Resultat<void> verifier_chaine_imap(std::string_view texte);

// Each command below fails with faute_imap's text, or verifier_chaine_imap's for a text that
// cannot be sent.
Resultat<void> imap_login(SessionImap& session, const std::string& utilisateur, const std::string& mot_de_passe);

// LIST "" * : the folders with their attribute flags as the server wrote them (\Noselect, \Sent…).
Resultat<std::vector<DossierListe>> imap_lister(SessionImap& session);

// UID SEARCH OR OR SUBJECT <texte> FROM <texte> TO <texte>, no charset named: the text goes as
// its UTF-8 bytes.
Resultat<std::vector<std::uint32_t>> imap_chercher(SessionImap& session, const std::string& texte);

// FETCH of UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE, by sequence range or by UIDs.
Resultat<ReponseFetch> imap_resumes_sequence(SessionImap& session, std::uint32_t premier, std::uint32_t dernier);
Resultat<ReponseFetch> imap_resumes_uids(SessionImap& session, const std::vector<std::uint32_t>& uids);

// UID FETCH <uid> BODY.PEEK[]: the bytes of the message, or none when no item carries them.
Resultat<std::optional<std::string>> imap_corps(SessionImap& session, std::uint32_t uid);

// A date of a search, as IMAP writes it: 7-Jan-2025.
struct DateImap {
  int jour = 1;
  int mois = 1;
  int annee = 2100;
};
// UID SEARCH UID <premier>:*, and UID SEARCH SINCE <date>: the UIDs in the server's order.
Resultat<std::vector<std::uint32_t>> imap_chercher_apres(SessionImap& session, std::uint32_t premier);
Resultat<std::vector<std::uint32_t>> imap_chercher_depuis(SessionImap& session, const DateImap& date);

// UID FETCH <uids joined by ","> (UID RFC822.SIZE), and the same with (UID BODY.PEEK[]), which
// leaves the messages unread.
Resultat<ReponseFetch> imap_tailles_uids(SessionImap& session, const std::vector<std::uint32_t>& uids);
Resultat<ReponseFetch> imap_corps_uids(SessionImap& session, const std::vector<std::uint32_t>& uids);

// What one FETCH item carries of UID, RFC822.SIZE, the message's bytes and INTERNALDATE; the bytes
// stay in the item.
struct ElementFetch {
  std::optional<std::uint32_t> uid;
  std::optional<std::uint32_t> taille;
  std::optional<std::string_view> corps;
  const mailimap_date_time* date_interne = nullptr;
};
ElementFetch lire_element_fetch(const mailimap_msg_att& message);

enum class Drapeau { Lu, Supprime };
// UID STORE <uid> +FLAGS (<drapeau>) or -FLAGS.
Resultat<void> imap_marquer(SessionImap& session, std::uint32_t uid, Drapeau drapeau, bool ajouter);
Resultat<void> imap_copier(SessionImap& session, std::uint32_t uid, const std::string& dossier);
// UID EXPUNGE <uid>.
Resultat<void> imap_effacer(SessionImap& session, std::uint32_t uid);
// APPEND with the flag list (\Seen) and no internal date.
Resultat<void> imap_deposer_lu(SessionImap& session, const std::string& dossier, const std::string& octets);

void imap_logout(SessionImap& session);

}  // namespace vestrio
