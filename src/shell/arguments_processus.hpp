#pragma once

#include <string>
#include <vector>

namespace vestrio {

// The program's own command line, argv[0] first, read from the system (run() takes no arguments).
std::vector<std::string> arguments_du_processus();

}  // namespace vestrio
