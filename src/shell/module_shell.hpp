#pragma once

#include "shell/module.hpp"

#include <functional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace vestrio {

// One shell module as the builder takes it: the identifier that names its built-in commands
// ("plugin:<identifiant>|<commande>"), the function that runs them (on the main thread, with the
// window the call came from) and the script it adds to every page of the main window.
struct ModuleShell {
  std::string identifiant;
  std::function<void(AppelModule, GtkWindow* fenetre)> appeler;
  std::string script_page;
};

// The module's answer when it has no command of that name.
ReponseCommande commande_inconnue(const AppelModule& appel);

}  // namespace vestrio
