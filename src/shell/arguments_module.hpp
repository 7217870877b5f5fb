#pragma once

#include "lib/resultat.hpp"
#include "shell/module.hpp"

#include <optional>
#include <string>

namespace vestrio {

// Reads the built-in calls' arguments; a missing or mistyped value gives the commands' argument text.
Resultat<std::string> texte_argument(const AppelModule& appel, const char* cle);
// The text when it is given as one, nothing otherwise.
std::optional<std::string> texte_optionnel(const AppelModule& appel, const char* cle);
bool booleen_optionnel(const AppelModule& appel, const char* cle);

}  // namespace vestrio
