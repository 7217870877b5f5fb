#pragma once

#include "lib/resultat.hpp"

#include <filesystem>

namespace vestrio {

// The application's resource folder: `ressources` beside the running program (holding the brand
// folders prepared in advance, `marques`, and the template skill, `modele/post-reseaux`).
Resultat<std::filesystem::path> dossier_ressources();

}  // namespace vestrio
