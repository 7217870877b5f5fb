#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <string>

namespace vestrio {

// Caps on what one archive may unpack to.
inline constexpr std::uint64_t kEntreesArchiveMaximum = 10000;
inline constexpr std::uint64_t kTailleDecompresseeMaximum = 1024ULL * 1024 * 1024;

// Command `skill_importer`: unpacks the skill folder of a zip archive (`.zip` or `.skill`) into the
// brand's skills folder and answers its name.
ReponseCommande skill_importer(const std::string& marque, const std::string& chemin);

}  // namespace vestrio
