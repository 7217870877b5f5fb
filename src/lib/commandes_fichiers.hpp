#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vestrio {

// The largest file `lire_fichier` hands to the page: 15 MiB.
inline constexpr std::size_t kTailleMaximaleLecture = 15 * 1024 * 1024;

// Command `ecrire_fichier`: decodes strict standard base64 and writes the bytes to `chemin`, which
// must be inside the own folder or granted this run ("Chemin non autorisé." otherwise). Answers null.
ReponseCommande ecrire_fichier(const std::string& chemin, const std::string& base64);

// Command `lire_fichier`: the whole content of the file at `chemin` (same path rule) as base64 text;
// "Fichier trop lourd (15 Mo maximum)." above 15 MiB, checked before reading.
ReponseCommande lire_fichier(const std::string& chemin);

// The largest piece `lire_morceau` hands to the page at once: 4 MiB.
inline constexpr std::uint64_t kTailleMaximaleMorceau = 4 * 1024 * 1024;

// Command `lire_morceau`: at most `taille` bytes (4 MiB at most) of the regular file at
// `chemin` (same path rule) from byte `debut`, as base64 text; shorter only at the file's end, empty
// past it. A large file is read piece by piece, never held whole by the command.
ReponseCommande lire_morceau(const std::string& chemin, std::uint64_t debut, std::uint64_t taille);

}  // namespace vestrio
