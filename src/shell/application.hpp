#pragma once

#include "appconfig/configuration.hpp"
#include "appconfig/fichiers_embarques.hpp"
#include "lib/etat.hpp"
#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"
#include "shell/module_shell.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace vestrio {

// What the shell takes from the rest of the program: the permission check of built-in calls
// (allowed, or the refusal text) and the files of the interface, by request path.
struct ServicesShell {
  std::function<Resultat<void>(const std::string& nom, const Json& arguments, const std::string& fenetre,
                               bool origine_interface)>
      autoriser_appel;
  std::function<FichierServi(std::string_view chemin)> servir;
};

// The handler of the program's own commands: true when it knows the name (it then answers the
// request once), false otherwise (the shell rejects the call as not found).
using GestionnaireCommandes = std::function<bool(RequeteCommande, Etat&)>;

// The shell's builder: the per-launch invoke key, the modules in order, the shared state and the
// one handler of own commands.
struct Constructeur {
  std::string cle;
  std::vector<ModuleShell> modules;
  std::shared_ptr<Etat> etat;
  GestionnaireCommandes commandes;
};

Constructeur nouveau_constructeur();
void ajouter_module(Constructeur& constructeur, ModuleShell module);
void enregistrer_etat(Constructeur& constructeur, std::shared_ptr<Etat> etat);
void gerer_commandes(Constructeur& constructeur, GestionnaireCommandes commandes);

struct OptionsApplication {
  // Lets WebKitWebDriver drive the main window.
  bool automatisation = false;
};

struct Application;

// Opens the display, the web-view runtime with its persistent data folder and our schemes, and
// creates the window of the configuration, which starts loading its page.
Resultat<std::shared_ptr<Application>> construire_application(Constructeur constructeur,
                                                              const Configuration& configuration,
                                                              ServicesShell services, OptionsApplication options);

// Runs the event loop on the calling thread until the main window closes, then ends the process at
// once with status 0, whatever commands are still running.
[[noreturn]] void executer_boucle(Application& application);

// Closes the main window (the event loop then ends).
void fermer_application(Application& application);

// Sends events to every web view of the application, from any thread; a no-op once it is gone.
PoigneeApplication poignee_application(const std::shared_ptr<Application>& application);

// True when the address is a page of our own interface ("vestrio://app/…").
bool adresse_interface(std::string_view adresse);

GtkWindow* fenetre_principale(Application& application);
WebKitWebView* vue_principale(Application& application);

}  // namespace vestrio
