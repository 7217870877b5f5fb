#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vestrio {

// True when the file lies inside one of the scope's allow patterns ("$DOCUMENT" and "$HOME" stand
// for the Documents and profile folders, a final "/**" for any depth below). Both the file and the
// pattern's folder are compared as canonical paths with links resolved, so a link cannot lead out;
// a file that does not exist, or a pattern whose folder cannot be resolved, matches nothing.
bool dans_portee_fichiers(const std::filesystem::path& fichier, const std::vector<std::string>& motifs);

}  // namespace vestrio
