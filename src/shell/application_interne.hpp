#pragma once

// The application record shared by the shell's own files; nothing outside src/shell includes it.

#include "lib/possede_glib.hpp"
#include "shell/application.hpp"

#include <webkit2/webkit2.h>

namespace vestrio {

// Destroys a top-level window; the toolkit destroys one itself when it is closed, and the
// window's "destroy" handler then lets go of it.
void detruire_fenetre(GtkWindow* fenetre);

struct Application {
  Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  std::string cle;
  std::vector<ModuleShell> modules;
  std::shared_ptr<Etat> etat;
  GestionnaireCommandes commandes;
  ServicesShell services;
  Configuration configuration;
  OptionsApplication options;
  std::weak_ptr<Application> soi;

  ObjetFilPrincipal<WebKitWebContext> contexte;
  PossedeFilPrincipal<GtkWindow, detruire_fenetre> fenetre;
  WebKitWebView* vue = nullptr;
  GMainLoop* boucle = nullptr;
};

// Our schemes: the interface's files on a fixed host, and local files inside the file scope.
inline constexpr const char* kSchemaInterface = "vestrio";
inline constexpr const char* kHoteInterface = "app";
inline constexpr const char* kSchemaFichiers = "vestrio-fichier";
inline constexpr const char* kHoteFichiers = "local";
// Every page of the main window lives under this address.
inline constexpr std::string_view kRacineInterface = "vestrio://app/";

// The text every request refused for its key or its origin gets.
inline constexpr const char* kTexteRequeteRefusee = "Requête refusée : elle ne vient pas de la fenêtre de Vestrio.";

// Routes one page call, checked already for its key and origin: "plugin:" names to the modules
// after the permission check, every other name to the own-command handler.
void router_appel(Application& application, const std::string& nom, Json arguments, Repondeur repondeur,
                  bool origine_interface);

// The JSON text the page's bridge decodes: {"ok":true,"valeur":…} or {"ok":false,"erreur":"…"}.
std::string texte_reponse(const ReponseCommande& reponse);

void installer_schemas(Application& application);
void installer_pont(Application& application, WebKitUserContentManager* contenu);
void installer_automatisation(Application& application);
void installer_titre_suivi(Application& application);

}  // namespace vestrio
