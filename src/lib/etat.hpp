#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vestrio {

// A value behind its own lock, shared by handle.
template <typename T>
struct Verrouille {
  std::mutex verrou;
  T valeur;
};

// The running creation-engine child process of one run, and the writer to the engine's
// sign-in terminal; both are defined with the engine commands.
struct ProcessusMoteur;
struct EcrivainTerminal;

// The application's shared state: created empty at start-up, owned by the shell for the life
// of the process, handed to the commands that declare it.
struct Etat {
  std::shared_ptr<Verrouille<std::map<std::string, std::shared_ptr<ProcessusMoteur>>>> lancements =
      std::make_shared<Verrouille<std::map<std::string, std::shared_ptr<ProcessusMoteur>>>>();
  std::shared_ptr<Verrouille<std::shared_ptr<EcrivainTerminal>>> terminal_connexion =
      std::make_shared<Verrouille<std::shared_ptr<EcrivainTerminal>>>();
};

}  // namespace vestrio
