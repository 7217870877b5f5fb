#pragma once

#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vestrio {

// Checks a minisign signature of `contenu` with libsodium: the key id, the Ed25519 signature (of the
// content itself for "Ed", of its BLAKE2b-512 hash for "ED") and the global signature over the
// trusted comment. `cle_publique` is the public-key file or its base64; `signature` is the signature
// file or its base64. The failure is the French reason.
Resultat<void> verifier_signature(const Octets& contenu, std::string_view signature, std::string_view cle_publique);

}  // namespace vestrio
