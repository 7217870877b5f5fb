#pragma once

#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// The body of a GET over https only (redirections too), certificate chain and host name checked,
// at most `taille_max` bytes; a status other than 2xx is a failure. `fichier_ac`: the authorities
// to trust instead of the system's store (tests only; empty: the system's store).
Resultat<Octets> telecharger_https(const std::string& adresse, const std::string& fichier_ac, std::uint64_t taille_max);

}  // namespace vestrio
