#pragma once

#include "lib/reponse_commande.hpp"

namespace vestrio {

// The script that imports both image packages and starts and closes a headless Chromium.
extern const char* const kScriptVerificationImages;

// Commands `verifier_outils` (`StatutOutils`: python, images) and `installer_outils`.
ReponseCommande verifier_outils();
ReponseCommande installer_outils();

}  // namespace vestrio
