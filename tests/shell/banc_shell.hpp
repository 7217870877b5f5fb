#pragma once

// A real main window in the test process: our schemes, the injected bridge, the modules, and a
// way to run page scripts (awaiting their promises) and to wait on the GTK main loop.

#include "appconfig/configuration.hpp"
#include "lib/possede_glib.hpp"
#include "outils/environnement.hpp"
#include "shell/application.hpp"
#include "shell/modules.hpp"

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vestrio::test {

// Iterates the main loop until the condition holds or the time runs out; returns the condition.
inline bool attendre(const std::function<bool()>& condition,
                     std::chrono::milliseconds limite = std::chrono::seconds(15)) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(1000);
  }
  return true;
}

struct ResultatScript {
  bool ok = false;
  std::string json;    // the value, as JSON text, when ok
  std::string erreur;  // the exception's message otherwise
};

// Runs the body of an async function in the page and waits for its result.
inline ResultatScript executer_script(WebKitWebView* vue, const std::string& corps) {
  struct Attente {
    bool fini = false;
    ResultatScript resultat;
  } attente;
  webkit_web_view_call_async_javascript_function(
      vue, corps.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        auto* a = static_cast<Attente*>(donnees);
        GError* brute = nullptr;
        const ObjetG<JSCValue> valeur(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), resultat, &brute));
        const ErreurG erreur(brute);
        if (valeur) {
          a->resultat.ok = true;
          const TexteG json(jsc_value_is_undefined(valeur.get()) ? nullptr : jsc_value_to_json(valeur.get(), 0));
          a->resultat.json = json ? json.get() : "undefined";
        } else {
          a->resultat.erreur = erreur ? erreur->message : "?";
        }
        a->fini = true;
      },
      &attente);
  attendre([&] { return attente.fini; }, std::chrono::seconds(30));
  return attente.resultat;
}

inline const char* page_test =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"UTF-8\"></head>"
    "<body><div id=\"root\"></div></body></html>";

// Everything a test may replace; the defaults allow every built-in call and serve one page.
struct OptionsBanc {
  GestionnaireCommandes commandes = [](RequeteCommande, Etat&) { return false; };
  std::function<Resultat<void>(const std::string&, const Json&, const std::string&, bool)> autoriser_appel =
      [](const std::string&, const Json&, const std::string&, bool) { return Resultat<void>::ok(); };
  std::function<FichierServi(std::string_view)> servir = [](std::string_view) {
    const std::string page = page_test;
    return FichierServi{Octets(page.begin(), page.end()), "text/html", {}};
  };
};

inline Configuration configuration_test() {
  Configuration configuration = construire_configuration();
  return configuration;
}

class BancShell {
 public:
  explicit BancShell(OptionsBanc options = {}, ProfilTemporaire* profil_partage = nullptr)
      : profil_(profil_partage ? nullptr : std::make_unique<ProfilTemporaire>()) {
    Constructeur constructeur = nouveau_constructeur();
    cle_ = constructeur.cle;
    ajouter_module(constructeur, module_process());
    ajouter_module(constructeur, module_notification());
    ajouter_module(constructeur, module_dialog());
    ajouter_module(constructeur, module_opener());
    gerer_commandes(constructeur, options.commandes);
    ServicesShell services{options.autoriser_appel, options.servir};
    auto construction = construire_application(std::move(constructeur), configuration_test(), services, {});
    if (construction) application_ = *construction;
    erreur_ = construction.erreur;
    if (application_) {
      // Ready once the page has loaded and the bridge is in it (the web process may be slow to start).
      WebKitWebView* vue = vue_principale(*application_);
      attendre(
          [vue] {
            if (webkit_web_view_is_loading(vue)) return false;
            return executer_script(vue, "return !!window.__VESTRIO__;").json == "true";
          },
          std::chrono::seconds(60));
    }
  }

  bool pret() const { return application_ != nullptr; }
  const std::string& erreur() const { return erreur_; }
  const std::string& cle() const { return cle_; }
  WebKitWebView* vue() { return vue_principale(*application_); }
  GtkWindow* fenetre() { return fenetre_principale(*application_); }
  std::shared_ptr<Application> application() { return application_; }
  ResultatScript script(const std::string& corps) { return executer_script(vue(), corps); }

 private:
  std::unique_ptr<ProfilTemporaire> profil_;
  std::shared_ptr<Application> application_;
  std::string erreur_;
  std::string cle_;
};

}  // namespace vestrio::test
