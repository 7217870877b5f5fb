#pragma once

#include <string>
#include <system_error>

namespace vestrio {

// The system's description of an error number followed by " (os error N)",
// e.g. "No such file or directory (os error 2)". Every command that passes on a system error uses it.
std::string texte_erreur_systeme(int numero);
std::string texte_erreur_systeme(const std::error_code& erreur);

}  // namespace vestrio
