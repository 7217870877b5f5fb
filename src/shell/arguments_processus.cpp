/*
 * Reads the kernel's copy of the command line and splits it at its NUL bytes.
 */
#include "shell/arguments_processus.hpp"

#include <fstream>
#include <iterator>

namespace vestrio {

std::vector<std::string> arguments_du_processus() {
  std::ifstream fichier("/proc/self/cmdline", std::ios::binary);
  std::string brut((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t debut = 0;
  while (debut < brut.size()) {
    std::size_t fin = brut.find('\0', debut);
    if (fin == std::string::npos) fin = brut.size();
    arguments.push_back(brut.substr(debut, fin - debut));
    // Steps over the NUL: "a\0\0b\0" gives "a", "" and "b", so an empty argument is kept and the
    // last NUL adds none.
    debut = fin + 1;
  }
  return arguments;
}

}  // namespace vestrio
