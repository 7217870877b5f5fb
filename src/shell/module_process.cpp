// `process`: `restart` starts the program again with the same arguments, then closes this one.
// `exit` exists for the shell's completeness; the permission sets never let it through.
#include "lib/possede_glib.hpp"
#include "shell/arguments_processus.hpp"
#include "shell/modules.hpp"

#include <gtk/gtk.h>

namespace vestrio {
namespace {

void redemarrer(AppelModule appel, GtkWindow* fenetre) {
  auto arguments = arguments_du_processus();
  const TexteG executable(g_file_read_link("/proc/self/exe", nullptr));
  if (!executable || arguments.empty()) {
    appel.repondeur.repondre(ReponseCommande::echec("Le programme ne retrouve pas son propre exécutable."));
    return;
  }
  // The file to run is the executable itself; argv[0] stays what it was.
  std::vector<char*> argv{executable.get()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GError* brute = nullptr;
  const gboolean lance =
      g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr, nullptr, &brute);
  const ErreurG erreur(brute);
  if (!lance) {
    appel.repondeur.repondre(ReponseCommande::echec(erreur ? erreur->message : "échec du lancement"));
    return;
  }
  appel.repondeur.repondre(ReponseCommande::ok(nullptr));
  if (fenetre) gtk_widget_destroy(GTK_WIDGET(fenetre));
}

}  // namespace

ModuleShell module_process() {
  return ModuleShell{"process",
                     [](AppelModule appel, GtkWindow* fenetre) {
                       if (appel.commande == "restart") {
                         redemarrer(std::move(appel), fenetre);
                       } else if (appel.commande == "exit") {
                         appel.repondeur.repondre(ReponseCommande::ok(nullptr));
                         if (fenetre) gtk_widget_destroy(GTK_WIDGET(fenetre));
                       } else {
                         appel.repondeur.repondre(commande_inconnue(appel));
                       }
                     },
                     {}};
}

}  // namespace vestrio
