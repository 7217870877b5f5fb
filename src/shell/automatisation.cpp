// --automation: WebKitWebDriver starts the program and drives its main window.
#include "shell/application_interne.hpp"

namespace vestrio {

using InfosApplication = Possede<WebKitApplicationInfo, webkit_application_info_unref>;

// Takes the context before the view exists; the view must itself be built with
// "is-controlled-by-automation", which creer_vue does from the same option.
void installer_automatisation(Application& application) {
  webkit_web_context_set_automation_allowed(application.contexte.get(), TRUE);
  g_signal_connect(application.contexte.get(), "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer donnees) {
                     auto& app = *static_cast<Application*>(donnees);
                     // Held only for this handler: the session takes its own reference to the
                     // infos.
                     const InfosApplication infos(webkit_application_info_new());
                     webkit_application_info_set_name(infos.get(), app.configuration.identite.nom_produit.c_str());
                     webkit_automation_session_set_application_info(session, infos.get());
                     // The session drives the one main view; it never gets another window.
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                                        // Read when the driver asks, not when the handler is
                                        // connected, because the view is created after this
                                        // function runs. It is null again once the window is
                                        // destroyed.
                                        return static_cast<Application*>(d)->vue;
                                      }),
                                      donnees);
                   }),
                   &application);
}

}  // namespace vestrio
