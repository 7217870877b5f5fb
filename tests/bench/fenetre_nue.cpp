// The reference of the first-paint benchmark: a bare WebKitGTK window of the program's size that shows
// one page and does nothing else. `fenetre_nue [--automation] DOSSIER PAGE` serves DOSSIER's files
// as they are at nue://app/ (the least a web view needs to load module scripts from absolute paths)
// and opens nue://app/PAGE; with --automation WebKitWebDriver drives it, as the program does with its
// own window (outils/mesurer-premier-affichage).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Shared with the automation callback, which has to return this view. The window's container owns
// it.
WebKitWebView* vue_nue = nullptr;
std::string dossier_servi;

// Compares the ending with case; an unknown one gets the generic binary type.
const char* type_de(std::string_view chemin) {
  if (chemin.ends_with(".html")) return "text/html";
  if (chemin.ends_with(".js")) return "text/javascript";
  if (chemin.ends_with(".css")) return "text/css";
  if (chemin.ends_with(".woff2")) return "font/woff2";
  if (chemin.ends_with(".svg")) return "image/svg+xml";
  if (chemin.ends_with(".png")) return "image/png";
  return "application/octet-stream";
}

void servir(WebKitURISchemeRequest* requete, gpointer) {
  const std::string chemin = dossier_servi + webkit_uri_scheme_request_get_path(requete);
  gchar* contenu = nullptr;
  gsize taille = 0;
  GError* erreur = nullptr;
  if (!g_file_get_contents(chemin.c_str(), &contenu, &taille, &erreur)) {
    webkit_uri_scheme_request_finish_error(requete, erreur);
    // Finishing with an error does not take ownership of it, so it is freed here.
    g_error_free(erreur);
    return;
  }
  // Hands the buffer to the stream, which frees it with g_free once it is no longer used; freeing
  // it here would break the load.
  GInputStream* flux = g_memory_input_stream_new_from_data(contenu, static_cast<gssize>(taille), g_free);
  webkit_uri_scheme_request_finish(requete, flux, static_cast<gint64>(taille), type_de(chemin));
  // Gives up this function's reference; the request keeps its own while it reads.
  g_object_unref(flux);
}

void session_commencee(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* infos = webkit_application_info_new();
  webkit_application_info_set_name(infos, "Vestrio");
  webkit_automation_session_set_application_info(session, infos);
  // The session holds its own reference, so the local one can go.
  webkit_application_info_unref(infos);
  // When the driver asks for a view, it gets the one already in the window instead of a new one.
  // The plus sign turns the lambda into a function pointer, which the G_CALLBACK cast requires.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer) -> WebKitWebView* { return vue_nue; }), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const char* positionnels[2] = {nullptr, nullptr};
  int nombre = 0;
  bool automatisation = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0)
      automatisation = true;
    else if (nombre < 2)
      positionnels[nombre++] = argv[i];
  }
  if (nombre != 2) {
    std::fputs("usage : fenetre_nue [--automation] DOSSIER PAGE\n", stderr);
    return 2;
  }
  dossier_servi = positionnels[0];
  gtk_init(&argc, &argv);
  WebKitWebContext* contexte = webkit_web_context_get_default();
  // Scheme and security settings come before the view loads its page, since the first request
  // already depends on them.
  webkit_web_context_register_uri_scheme(contexte, "nue", servir, nullptr, nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
  webkit_security_manager_register_uri_scheme_as_secure(securite, "nue");
  // Module scripts are fetched under CORS rules, which a custom scheme has to be declared for.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, "nue");
  if (automatisation) {
    webkit_web_context_set_automation_allowed(contexte, TRUE);
    g_signal_connect(contexte, "automation-started", G_CALLBACK(session_commencee), nullptr);
  }
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1320, 860);
  // Both properties can only be set at construction, hence g_object_new.
  vue_nue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte, "is-controlled-by-automation",
                                         automatisation ? TRUE : FALSE, nullptr));
  gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue_nue));
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // Closing the view destroys the window, whose "destroy" signal ends the main loop.
  g_signal_connect(vue_nue, "close", G_CALLBACK(+[](WebKitWebView*, gpointer f) { gtk_widget_destroy(GTK_WIDGET(f)); }),
                   fenetre);
  webkit_web_view_load_uri(vue_nue, (std::string("nue://app/") + positionnels[1]).c_str());
  gtk_widget_show_all(fenetre);
  gtk_main();
  return 0;
}
