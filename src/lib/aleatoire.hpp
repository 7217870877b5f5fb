#pragma once

#include "lib/resultat.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace vestrio {

// Fills `octets` from the system's random source; the system's text of the error when it fails.
Resultat<void> octets_aleatoires(std::span<std::uint8_t> octets);

// A version 4 UUID from the system's random source, in its 36-character lower-case form.
Resultat<std::string> identifiant_v4();

}  // namespace vestrio
