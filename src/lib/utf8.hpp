#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vestrio {

bool est_utf8_valide(std::string_view texte);

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string utf8_avec_remplacement(std::string_view texte);

// The first `nombre` characters (code points) of a valid UTF-8 text.
std::string_view premiers_caracteres(std::string_view texte, std::size_t nombre);

// The longest start of a valid UTF-8 text that is at most `octets` bytes long and ends on a
// character boundary.
std::string_view debut_utf8(std::string_view texte, std::size_t octets);

}  // namespace vestrio
