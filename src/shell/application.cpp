#include "shell/application_interne.hpp"

#include "lib/dossiers.hpp"
#include "lib/possede_glib.hpp"
#include "shell/cle_invocation.hpp"
#include "shell/fil_principal.hpp"
#include "shell/glisser_deposer.hpp"
#include "shell/modules.hpp"
#include "shell/navigation.hpp"
#include "shell/rendu_materiel.hpp"
#include "shell/script_pont.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vestrio {

Constructeur nouveau_constructeur() { return Constructeur{nouvelle_cle_invocation(), {}, nullptr, nullptr}; }

void ajouter_module(Constructeur& constructeur, ModuleShell module) {
  constructeur.modules.push_back(std::move(module));
}

void enregistrer_etat(Constructeur& constructeur, std::shared_ptr<Etat> etat) { constructeur.etat = std::move(etat); }

void gerer_commandes(Constructeur& constructeur, GestionnaireCommandes commandes) {
  constructeur.commandes = std::move(commandes);
}

void detruire_fenetre(GtkWindow* fenetre) { gtk_widget_destroy(GTK_WIDGET(fenetre)); }

// The window goes first, while the record its signal handlers reach is still whole.
Application::~Application() { fenetre.reset(); }

bool adresse_interface(std::string_view adresse) { return adresse.starts_with(kRacineInterface); }

namespace {

struct DossiersVue {
  std::string donnees;
  std::string cache;
};

// The web view keeps its storage under the application data folder, the same for every version.
Resultat<DossiersVue> dossiers_vue() {
  auto base = dossier_donnees_application();
  if (!base) return Resultat<DossiersVue>::echec("le dossier de données de l'application est introuvable");
  DossiersVue dossiers{(*base / "webview" / "donnees").string(), (*base / "webview" / "cache").string()};
  for (const auto& dossier : {dossiers.donnees, dossiers.cache}) {
    std::error_code code;
    std::filesystem::create_directories(dossier, code);
    if (code)
      return Resultat<DossiersVue>::echec("le dossier " + dossier + " ne peut pas être créé : " + code.message());
  }
  return Resultat<DossiersVue>::ok(std::move(dossiers));
}

void appliquer_reglages_fenetre(Application& application, const ReglagesFenetre& reglages) {
  GtkWindow* fenetre = application.fenetre.get();
  gtk_window_set_title(fenetre, reglages.titre.c_str());
  gtk_window_set_default_size(fenetre, reglages.largeur, reglages.hauteur);
  GdkGeometry geometrie{};
  geometrie.min_width = reglages.largeur_min;
  geometrie.min_height = reglages.hauteur_min;
  gtk_window_set_geometry_hints(fenetre, nullptr, &geometrie, GDK_HINT_MIN_SIZE);
  const GdkRGBA fond{reglages.fond.r / 255.0, reglages.fond.g / 255.0, reglages.fond.b / 255.0,
                     reglages.fond.a / 255.0};
  webkit_web_view_set_background_color(application.vue, &fond);
  // The window itself is painted the same colour, so nothing light shows before the page draws.
  const ObjetG<GtkCssProvider> style(gtk_css_provider_new());
  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", reglages.fond.r, reglages.fond.g,
                reglages.fond.b);
  gtk_css_provider_load_from_data(style.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(fenetre)), GTK_STYLE_PROVIDER(style.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

WebKitWebView* creer_vue(Application& application) {
  const ObjetG<WebKitUserContentManager> contenu(webkit_user_content_manager_new());
  installer_pont(application, contenu.get());
  auto* vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", application.contexte.get(),
                                           "user-content-manager", contenu.get(), "is-controlled-by-automation",
                                           application.options.automatisation ? TRUE : FALSE, nullptr));
  WebKitSettings* reglages = webkit_web_view_get_settings(vue);
  webkit_settings_set_javascript_can_open_windows_automatically(reglages, FALSE);
  webkit_settings_set_enable_developer_extras(reglages, FALSE);
  // Without a graphics device, compositing the page's layers goes through a software GL stack: every
  // frame costs seconds of the web process's processors, and taking a layer out of the page (closing
  // the search window, say) waits for the frames queued before it. Drawing the page without layers
  // is then far cheaper; with a device, the web view keeps its own choice.
  if (!a_un_rendu_materiel())
    webkit_settings_set_hardware_acceleration_policy(reglages, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return vue;
}

}  // namespace

Resultat<std::shared_ptr<Application>> construire_application(Constructeur constructeur,
                                                              const Configuration& configuration,
                                                              ServicesShell services, OptionsApplication options) {
  using R = Resultat<std::shared_ptr<Application>>;
  if (!gtk_init_check(nullptr, nullptr)) return R::echec("l'affichage ne peut pas être ouvert");
  if (configuration.fenetres.empty()) return R::echec("la configuration ne déclare aucune fenêtre");
  auto dossiers = dossiers_vue();
  if (!dossiers) return R::echec(dossiers.erreur);

  auto application = std::make_shared<Application>();
  application->cle = std::move(constructeur.cle);
  application->modules = std::move(constructeur.modules);
  for (auto& module : modules_noyau(configuration)) application->modules.push_back(std::move(module));
  application->etat = constructeur.etat ? std::move(constructeur.etat) : std::make_shared<Etat>();
  application->commandes = std::move(constructeur.commandes);
  application->services = std::move(services);
  application->configuration = configuration;
  application->options = options;
  application->soi = application;

  // The firm lives in Paris time whatever the computer's zone: the web processes started from here take
  // their zone from this process's environment, so every time the pages show or take is a Paris one.
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  const ObjetG<WebKitWebsiteDataManager> donnees(webkit_website_data_manager_new(
      "base-data-directory", dossiers->donnees.c_str(), "base-cache-directory", dossiers->cache.c_str(), nullptr));
  application->contexte.reset(webkit_web_context_new_with_website_data_manager(donnees.get()));
  // The firm works in French whatever the system's language: date and time fields, the page's default
  // formats and the languages it announces all follow French.
  static const gchar* const kLanguesPage[] = {"fr-FR", nullptr};
  webkit_web_context_set_preferred_languages(application->contexte.get(), kLanguesPage);
  installer_schemas(*application);
  if (options.automatisation) installer_automatisation(*application);

  const ReglagesFenetre& reglages = configuration.fenetres.front();
  application->fenetre.reset(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  application->vue = creer_vue(*application);
  gtk_container_add(GTK_CONTAINER(application->fenetre.get()), GTK_WIDGET(application->vue));
  appliquer_reglages_fenetre(*application, reglages);
  installer_titre_suivi(*application);
  installer_navigation(*application);
  if (reglages.depot_fichiers) installer_glisser_deposer(*application);

  Application* brut = application.get();
  g_signal_connect(application->fenetre.get(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer donnees) {
                     auto* app = static_cast<Application*>(donnees);
                     // Closed by the user or destroyed by its owner: the toolkit is done with it.
                     (void)app->fenetre.release();
                     app->vue = nullptr;
                     if (app->boucle) g_main_loop_quit(app->boucle);
                   }),
                   brut);
  // The driver ends its session by asking the view to close.
  g_signal_connect(application->vue, "close", G_CALLBACK(+[](WebKitWebView*, gpointer donnees) {
                     fermer_application(*static_cast<Application*>(donnees));
                   }),
                   brut);

  webkit_web_view_load_uri(application->vue, (std::string(kRacineInterface) + reglages.page).c_str());
  gtk_widget_show_all(GTK_WIDGET(application->fenetre.get()));
  gtk_window_present(application->fenetre.get());
  return R::ok(std::move(application));
}

void executer_boucle(Application& application) {
  if (application.fenetre) {
    const Possede<GMainLoop, g_main_loop_unref> boucle(g_main_loop_new(nullptr, FALSE));
    application.boucle = boucle.get();
    g_main_loop_run(boucle.get());
    application.boucle = nullptr;
  }
  // The window is gone, so is the program. A command may still be waiting (a keyring prompt nobody
  // answers, a mail server that stays silent, a child of the engine): neither it nor the runtime's
  // threads that run it are waited for, and no destructor runs under them.
  std::fflush(nullptr);
  std::_Exit(0);
}

void fermer_application(Application& application) { application.fenetre.reset(); }

PoigneeApplication poignee_application(const std::shared_ptr<Application>& application) {
  std::weak_ptr<Application> faible = application;
  return PoigneeApplication{[faible](std::string_view evenement, const Json& charge) {
    std::string script = script_evenement(evenement, charge.dump(-1, ' ', false, Json::error_handler_t::replace));
    sur_fil_principal([faible, script = std::move(script)] {
      auto app = faible.lock();
      if (!app || !app->vue) return;
      webkit_web_view_evaluate_javascript(app->vue, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }};
}

GtkWindow* fenetre_principale(Application& application) { return application.fenetre.get(); }
WebKitWebView* vue_principale(Application& application) { return application.vue; }

}  // namespace vestrio
