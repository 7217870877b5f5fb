#pragma once

#include "lib/resultat.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace vestrio {

// Mailbox passwords in the credential store: service "Brenmoor mail", user = key ":" address.
// The Secret Service (libsecret) holds them; tests may switch to a 0600 file store instead. A
// Secret Service call that does not answer within 30 s fails with "Le trousseau du système ne
// répond pas : déverrouille-le puis réessaie.". Reading gives no value when there is no entry.
Resultat<std::optional<std::string>> lire_mot_de_passe(const std::string& utilisateur);
// The store's text of the failure when it refuses the password.
Resultat<void> ecrire_mot_de_passe(const std::string& utilisateur, const std::string& mot_de_passe);
Resultat<void> effacer_mot_de_passe(const std::string& utilisateur);

// Test setting only: keep the passwords in this file (mode 0600) instead of the Secret Service.
// An empty path goes back to the Secret Service.
void utiliser_trousseau_fichier_pour_tests(const std::filesystem::path& fichier);

}  // namespace vestrio
