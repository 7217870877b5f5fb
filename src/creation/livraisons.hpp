#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vestrio {

// Appends the pictures (png, jpg, jpeg, webp) or videos (mp4, mov, m4v) found in the folder and its
// sub-folders down to `profondeur` levels: names sorted by bytes at each level, dot folders never
// entered, links followed.
void chercher_images(const std::filesystem::path& dossier, int profondeur, std::vector<std::string>& trouves);
void chercher_videos(const std::filesystem::path& dossier, int profondeur, std::vector<std::string>& trouves);

// Commands `livraisons` and `images_recentes`.
ReponseCommande livraisons(const std::string& marque);
ReponseCommande images_recentes(const std::string& marque, std::uint64_t depuis);

}  // namespace vestrio
