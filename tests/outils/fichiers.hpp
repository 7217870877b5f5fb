#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vestrio::test {

// The whole file's bytes, or the empty text when it cannot be read.
inline std::string lire_fichier_texte(const std::filesystem::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream tampon;
  tampon << flux.rdbuf();
  return tampon.str();
}

}  // namespace vestrio::test
