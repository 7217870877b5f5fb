// `process`: `restart` starts the program again with the same arguments, then closes this one.
// `exit` exists for the shell's completeness; the permission sets never let it through.
#include "shell/arguments_processus.hpp"
#include "shell/modules.hpp"

#include <gtk/gtk.h>


namespace vestrio {
namespace {

void redemarrer(AppelModule appel, GtkWindow* fenetre) {
  auto arguments = arguments_du_processus();
  char* executable = g_file_read_link("/proc/self/exe", nullptr);
  if (!executable || arguments.empty()) {
    g_free(executable);
    appel.repondeur.repondre(ReponseCommande::echec("Le programme ne retrouve pas son propre exécutable."));
    return;
  }
  // The file to run is the executable itself; argv[0] stays what it was.
  std::vector<char*> argv{executable};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GError* erreur = nullptr;
  const gboolean lance = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr,
                                       nullptr, &erreur);
  if (!lance) {
    std::string texte = erreur ? erreur->message : "échec du lancement";
    if (erreur) g_error_free(erreur);
    g_free(executable);
    appel.repondeur.repondre(ReponseCommande::echec(texte));
    return;
  }
  g_free(executable);
  appel.repondeur.repondre(ReponseCommande::succes());
  if (fenetre) gtk_widget_destroy(GTK_WIDGET(fenetre));
}

}  // namespace

ModuleShell module_process() {
  return ModuleShell{"process",
                     [](AppelModule appel, GtkWindow* fenetre) {
                       if (appel.commande == "restart") {
                         redemarrer(std::move(appel), fenetre);
                       } else if (appel.commande == "exit") {
                         appel.repondeur.repondre(ReponseCommande::succes());
                         if (fenetre) gtk_widget_destroy(GTK_WIDGET(fenetre));
                       } else {
                         appel.repondeur.repondre(commande_inconnue(appel));
                       }
                     },
                     {}};
}

}  // namespace vestrio
