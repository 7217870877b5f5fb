#pragma once

#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <string>
#include <string_view>

namespace vestrio {

// Standard padded base64 (A–Z, a–z, 0–9, "+", "/", "=" padding, no line breaks).
std::string encoder_base64(std::string_view octets);
std::string encoder_base64(const Octets& octets);

// Strict decoding: canonical padding required, no white space, the unused low bits of the last
// symbol must be zero. The bytes, or the decoder's description of the fault
// ("Invalid symbol 32, offset 4.", "Invalid padding", "Invalid last symbol 66, offset 2.",
// "Invalid input length: 5").
Resultat<Octets> decoder_base64(std::string_view texte);

}  // namespace vestrio
