#pragma once

#include "lib/resultat.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace vestrio {

// Replaces the whole file or leaves it as it was: the bytes go to a temporary file in the same
// folder, written to the end and synced, then renamed over `chemin` (a link is followed: its target
// is replaced). A file that already stands there keeps its permission bits; a new one gets `mode`
// less the umask. The failure is the system's text of the error, and no temporary file stays.
Resultat<void> ecrire_atomiquement(const std::filesystem::path& chemin, std::string_view octets, mode_t mode);

}  // namespace vestrio
