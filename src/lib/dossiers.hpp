#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vestrio {

// The user's known folders on Linux. A folder whose path is not valid UTF-8 counts as unresolved.
// Documents: XDG_DOCUMENTS_DIR from user-dirs.dirs, else $HOME/Documents. Profile: $HOME.
std::optional<std::filesystem::path> dossier_documents();
std::optional<std::filesystem::path> dossier_profil();

// The own folder: Documents/Brenmoor, else profile/Brenmoor, else the relative path "Brenmoor".
// Never fails and touches nothing on disk.
std::filesystem::path dossier_propre();

// The application data folder ($XDG_CONFIG_HOME, else $HOME/.config, then "fr.brenmoor.app"),
// which holds the mailbox account files; nothing when no base can be resolved.
std::optional<std::filesystem::path> dossier_donnees_application();

// A path as commands answer it: UTF-8 with "/" separators, invalid sequences replaced by U+FFFD.
std::string chemin_texte(const std::filesystem::path& chemin);

}  // namespace vestrio
