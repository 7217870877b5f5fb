/*
 * Assembles the desktop shell in a fixed order and gives the main thread to its event loop.
 * Modules, state and the command handler are registered on the builder first; the configuration is
 * then built on a separate thread, and the application is made from all of it. The updater module
 * and the start-up code share one configuration object, which is filled in after the module
 * receives it. A failed configuration or application build ends the process with status 101.
 */
#include "app/demarrage.hpp"

#include "app/table_commandes.hpp"
#include "appconfig/fichiers_embarques.hpp"
#include "appconfig/permissions.hpp"
#include "lib/erreur_systeme.hpp"
#include "shell/application.hpp"
#include "shell/arguments_processus.hpp"
#include "shell/modules.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace vestrio {
namespace {

// The error text in configuration_sur_fil_dedie spells this size out as 8MiB, so change the two
// together.
constexpr std::size_t kPileConfiguration = 8 * 1024 * 1024;

// Lives on the stack of the waiting caller, which is sound only because that caller joins the
// thread before returning. An empty resultat after the join means the building threw.
struct TravailConfiguration {
  const std::function<Configuration()>* fabrique;
  std::optional<Configuration> resultat;
};

void* construire_configuration_sur_fil(void* donnees) {
  auto* travail = static_cast<TravailConfiguration*>(donnees);
  // An exception leaving a thread's start function would call std::terminate. Caught here, it
  // leaves resultat empty, and the waiting thread picks the exit status.
  try {
    travail->resultat = (*travail->fabrique)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "thread 'configuration' panicked: %s\n", e.what());
  } catch (...) {
    std::fputs("thread 'configuration' panicked\n", stderr);
  }
  return nullptr;
}

}  // namespace

void arret_fatal(const std::string& message, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", message.c_str(), detail.c_str());
  std::fflush(stderr);
  // _Exit runs no destructors or atexit handlers, hence the explicit flush before it.
  std::_Exit(101);
}

Configuration configuration_sur_fil_dedie(const std::function<Configuration()>& fabrique) {
  TravailConfiguration travail{&fabrique, std::nullopt};
  pthread_attr_t attributs;
  pthread_attr_init(&attributs);
  // The pthread calls return their error number instead of setting errno, so code carries the
  // first failure to the message below.
  int code = pthread_attr_setstacksize(&attributs, kPileConfiguration);
  pthread_t fil{};
  if (code == 0) code = pthread_create(&fil, &attributs, construire_configuration_sur_fil, &travail);
  pthread_attr_destroy(&attributs);
  if (code != 0) arret_fatal("unable to create thread with 8MiB stack", texte_erreur_systeme(code));
  // The join also makes the thread's write to resultat visible here, so no lock is needed.
  pthread_join(fil, nullptr);
  if (!travail.resultat) {
    std::fputs("the generated configuration panicked during its creation\n", stderr);
    std::fflush(stderr);
    std::_Exit(101);
  }
  return std::move(*travail.resultat);
}

void run() {
  // 1. The builder, which makes the per-launch invoke key.
  Constructeur constructeur = nouveau_constructeur();
  // 2. The five shell modules, in this order. The updater reads its settings from the
  //    configuration, which exists only after step 5.
  auto configuration = std::make_shared<Configuration>();
  ajouter_module(constructeur, module_process());
  // The module receives the pointer while the object is still default-built. Step 5 must therefore
  // assign through the pointer; pointing it at a new object would leave the module with the old
  // one.
  ajouter_module(constructeur, module_updater(configuration));
  ajouter_module(constructeur, module_notification());
  ajouter_module(constructeur, module_dialog());
  ajouter_module(constructeur, module_opener());
  // 3. The shared state, empty.
  enregistrer_etat(constructeur, std::make_shared<Etat>());
  // 4. The one handler of own commands.
  gerer_commandes(constructeur,
                  [](RequeteCommande requete, Etat& etat) { return aiguiller_commande(std::move(requete), etat); });
  // 5. The configuration, on its own thread.
  *configuration = configuration_sur_fil_dedie(construire_configuration);
  // 6. The application and its window.
  const auto arguments = arguments_du_processus();
  OptionsApplication options;
  options.automatisation = std::find(arguments.begin(), arguments.end(), "--automation") != arguments.end();
  ServicesShell services;
  services.autoriser_appel = [](const std::string& nom, const Json& arguments, const std::string& fenetre,
                                bool origine_interface) {
    // ContexteAppel only views fenetre, so it must not outlive this call.
    return autoriser_appel_integre(nom, arguments, ContexteAppel{fenetre, origine_interface});
  };
  services.servir = servir_fichier_interface;
  auto construction = construire_application(std::move(constructeur), *configuration, std::move(services), options);
  // arret_fatal does not return, so the dereference below is reached only with a built
  // application.
  if (!construction) arret_fatal("Vestrio n'a pas pu démarrer", construction.erreur);
  // 7. The event loop, until the window closes; the process then ends at once.
  executer_boucle(**construction);
}

}  // namespace vestrio
