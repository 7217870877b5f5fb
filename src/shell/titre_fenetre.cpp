#include "shell/application_interne.hpp"

namespace vestrio {

// The window's title follows the page's: the document's title whenever it changes, or the configured
// title while the page has none. The view dies with the window, before the application record.
void installer_titre_suivi(Application& application) {
  g_signal_connect(application.vue, "notify::title", G_CALLBACK(+[](WebKitWebView* vue, GParamSpec*, gpointer donnees) {
                     auto* app = static_cast<Application*>(donnees);
                     if (!app->fenetre) return;
                     const char* titre = webkit_web_view_get_title(vue);
                     const std::string& configure = app->configuration.fenetres.front().titre;
                     gtk_window_set_title(app->fenetre.get(), titre && *titre ? titre : configure.c_str());
                   }),
                   &application);
}

}  // namespace vestrio
