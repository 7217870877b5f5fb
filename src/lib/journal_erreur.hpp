#pragma once

#include "lib/reponse_commande.hpp"

#include <cstddef>
#include <string>

namespace vestrio {

// Texts longer than this many characters (code points, not bytes) are cut in the journal.
inline constexpr std::size_t kCaracteresJournal = 8000;

// Command `journal_erreur`: appends "[<Unix seconds>] <text cut to 8000 characters>\n" to
// `erreurs.log` in the own folder, creating the folder and the file when missing. Every failure
// of the journal itself is silent: the answer is always null.
ReponseCommande journal_erreur(const std::string& texte);

}  // namespace vestrio
