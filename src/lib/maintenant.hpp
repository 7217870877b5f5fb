#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>

namespace vestrio {

// The system clock in whole seconds since 1970-01-01 UTC, 0 when it reads earlier.
std::uint64_t secondes_unix();

// Command `maintenant`: answers `secondes_unix()` as a JSON number.
ReponseCommande maintenant();

}  // namespace vestrio
