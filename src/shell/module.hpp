#pragma once

#include "lib/requete_commande.hpp"

#include <string>

namespace vestrio {

// One call of a built-in shell command ("plugin:<module>|<commande>"), after the permission sets
// have let it through. The module answers exactly once through the responder, from any thread.
struct AppelModule {
  std::string module;
  std::string commande;
  Json arguments;
  Repondeur repondeur;
  PoigneeApplication application;
};

}  // namespace vestrio
