#pragma once

#include "mail/resultat.hpp"

#include <string>
#include <string_view>

namespace vestrio {

// Standard padded base64 without line breaks.
std::string encoder_base64(std::string_view octets);
// Standard alphabet, padding required; the failure names the first fault.
Resultat<std::string> decoder_base64(std::string_view texte);

}  // namespace vestrio
