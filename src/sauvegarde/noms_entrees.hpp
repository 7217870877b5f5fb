#pragma once

#include "lib/resultat.hpp"

#include <set>
#include <string>
#include <string_view>

namespace vestrio {

// Every "%" followed by two hexadecimal digits becomes the byte they give, any other "%" stays;
// the bytes are then read as UTF-8, each invalid sequence becoming U+FFFD.
std::string decoder_pourcents(std::string_view texte);

// The name an entry is written under: split on "/" and "\", the empty, "." and ".." pieces dropped,
// joined with "/"; when taken, " (2)", " (3)" … before the extension. The name is recorded in `noms`
// before anything is written, so a failed write still reserves it. "Nom de fichier vide" when
// nothing is left; a NUL byte is refused as a path would be.
Resultat<std::string> nom_entree(std::set<std::string>& noms, std::string_view nom);

}  // namespace vestrio
