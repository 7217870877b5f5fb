#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestrio {

// A child process still to be started: the program, its arguments, its whole environment (in the
// program's own order) and its current folder.
struct CommandeEnfant {
  std::filesystem::path programme;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environnement;
  std::optional<std::filesystem::path> dossier;

  // Sets a variable, replacing the one of that name.
  void definir(const std::string& nom, const std::string& valeur);
};

// The search path given to every child and used to find the engine tool and Python: the profile's
// `.local/bin`, then the program's own PATH when it is set, joined with ":".
std::string chemin_enrichi();

// Names of the program's environment that never reach a child: CLAUDECODE, CLAUDE_PID,
// CLAUDE_EFFORT, ANTHROPIC_BASE_URL and every name beginning with CLAUDE_CODE_ or CLAUDE_AGENT_SDK,
// compared byte for byte, in the environment's order.
std::vector<std::string> variables_a_retirer();

// The program's environment less those names, PATH set to the search path, no argument yet.
CommandeEnfant commande_outil(const std::filesystem::path& programme);

// The first regular, executable file of that plain name along the search path.
std::optional<std::filesystem::path> trouver_executable(const std::string& nom);

// The engine tool: `claude` in the profile's `.local/bin` when anything stands there, else along
// the search path.
std::optional<std::filesystem::path> trouver_claude();

// The first of python3 and python found on the search path whose `--version` ends with 0.
std::optional<std::filesystem::path> trouver_python();

}  // namespace vestrio
