#pragma once

#include <filesystem>
#include <string_view>

namespace vestrio {

// Paths the page may hand to the native side: those inside the own folder, and those that the
// shell's open or save dialog or a file drop returned during this run (a folder returned that way
// covers what lies under it). Both sides are compared on canonical paths, links resolved, so a link
// inside the own folder cannot lead outside it.
void accorder_chemin(const std::filesystem::path& chemin);

// False for a text holding a NUL byte, an empty text, and any path outside the rule above.
bool chemin_accepte(std::string_view chemin);

// Forgets every path granted during this run (tests use it between cases).
void oublier_chemins_accordes();

}  // namespace vestrio
