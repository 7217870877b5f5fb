#pragma once

#include <filesystem>

namespace vestrio {

// Whether this computer has a graphics device the web view can composite with: a DRM render node
// (`renderD*`) in the given folder, `/dev/dri` on Linux. Without one, the GL stack can only draw in
// software on the web process's own threads.
bool a_un_rendu_materiel(const std::filesystem::path& dossier_dri = "/dev/dri");

}  // namespace vestrio
