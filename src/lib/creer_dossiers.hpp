#pragma once

#include "lib/resultat.hpp"

#include <filesystem>

namespace vestrio {

// Creates the folder and every missing parent, from the outermost down. A folder that already exists
// is fine; anything else standing at one of those names fails with the system's text of creating a
// folder there ("File exists (os error 17)"). The parents created before a failure stay.
Resultat<void> creer_dossiers(const std::filesystem::path& dossier);

}  // namespace vestrio
