#pragma once

#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <filesystem>
#include <string>

namespace vestrio {

// The running program's executable (/proc/self/exe, followed to its file).
std::filesystem::path executable_courant();

// Replaces `cible` by `contenu` atomically: the bytes go to a temporary file beside it, are flushed
// to disk, take the old file's permissions, then the temporary file is renamed over the old one.
// On any failure the old file stays as it was and the temporary file is removed; the failure is the
// French reason.
Resultat<void> remplacer_executable(const Octets& contenu, const std::filesystem::path& cible);

}  // namespace vestrio
