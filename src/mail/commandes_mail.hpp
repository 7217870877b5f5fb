#pragma once

#include "lib/reponse_commande.hpp"
#include "mail/enregistrements_mail.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vestrio {

// The bodies of the mail commands, arguments already read. Each runs to its end on the calling
// thread and answers one value or one text; the ones that talk to a server block and belong on
// the runtime's blocking pool. Nothing is kept between calls.

// Synchronous: the stored account or null; the firm's connected mailboxes; removal.
ReponseCommande mail_compte(const std::string& entreprise);
ReponseCommande mail_comptes(const std::string& entreprise);
ReponseCommande mail_debrancher(const std::string& entreprise);

// Blocking.
ReponseCommande mail_brancher(const std::string& entreprise, const Reglage& reglage);
ReponseCommande mail_dossiers(const std::string& entreprise);
ReponseCommande mail_liste(const std::string& entreprise, const std::string& dossier, std::uint32_t page,
                           const std::optional<std::string>& recherche);
ReponseCommande mail_lire(const std::string& entreprise, const std::string& dossier, std::uint32_t uid);
ReponseCommande mail_piece(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                           std::uint64_t index);
ReponseCommande mail_marquer(const std::string& entreprise, const std::string& dossier, std::uint32_t uid, bool lu);
ReponseCommande mail_corbeille(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                               const std::string& corbeille);
ReponseCommande mail_envoyer(const std::string& entreprise, const Envoi& envoi);

// The sorting's next batch of a folder, left unread: {uid_validity, uid_suivant, mails, reste}, the
// oldest `max` messages (1 for 0, at most 100) after the cursor, else since the date.
ReponseCommande mail_tri_lot(const std::string& entreprise, const std::string& dossier,
                             std::optional<std::uint32_t> depuis_uid, const std::optional<std::string>& depuis_date,
                             std::uint32_t max);

}  // namespace vestrio
