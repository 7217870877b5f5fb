// `notification`: desktop notifications through the freedesktop notification service. Permission
// reads as granted without asking; the page's Notification interface is replaced to come here.
#include "lib/possede_glib.hpp"
#include "shell/arguments_module.hpp"
#include "shell/modules.hpp"

#include <gtk/gtk.h>

namespace vestrio {
namespace {

// Replaces the page's `Notification` class by one that sends title, body and icon to `notify`.
// `onshow` and `onerror` are read when the promise settles, so handlers the page assigns just
// after the constructor are still called. The tag stays on the object and is not sent.
constexpr const char* kScriptNotification = R"JS(
    class Notification {
      static get permission() { return "granted"; }
      static requestPermission(rappel) {
        if (typeof rappel === "function") rappel("granted");
        return Promise.resolve("granted");
      }
      constructor(titre, options) {
        const reglages = options || {};
        this.title = String(titre);
        this.body = reglages.body === undefined ? "" : String(reglages.body);
        this.icon = reglages.icon === undefined ? "" : String(reglages.icon);
        this.tag = reglages.tag === undefined ? "" : String(reglages.tag);
        this.onclick = null; this.onclose = null; this.onerror = null; this.onshow = null;
        invoke("plugin:notification|notify", { title: this.title, body: this.body, icon: this.icon })
          .then(() => { if (typeof this.onshow === "function") this.onshow(); },
                () => { if (typeof this.onerror === "function") this.onerror(); });
      }
      close() {}
      addEventListener() {}
      removeEventListener() {}
    }
    Object.defineProperty(window, "Notification", { value: Notification, writable: true, configurable: true });
)JS";

// Connects to the session bus synchronously, then sends the notification asynchronously. The
// responder answers once: here if there is no bus, otherwise in the callback, with null on success
// or the bus error's text.
void notifier(const std::string& titre, const std::string& corps, const std::string& icone,
              const std::string& application, Repondeur repondeur) {
  GError* erreur = nullptr;
  const ObjetG<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &erreur));
  // The owner is built after the call because `erreur` is filled in by it; it then frees the error
  // on either way out.
  const ErreurG faute(erreur);
  if (!bus) {
    // GLib sets the error whenever it returns no connection, so `faute` is not null in this
    // branch.
    repondeur.repondre(ReponseCommande::echec(faute->message));
    return;
  }
  // Both containers are sent empty, but the method's signature requires them to be present.
  // `g_variant_new` consumes the two builders, so they need no clearing afterwards.
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder indices;
  g_variant_builder_init(&indices, G_VARIANT_TYPE("a{sv}"));
  // The 0 replaces no earlier notification and the -1 leaves the display time to the notification
  // service. The variant is floating and the bus call takes it over.
  GVariant* parametres = g_variant_new("(susssasa{sv}i)", application.c_str(), 0u, icone.c_str(), titre.c_str(),
                                       corps.c_str(), &actions, &indices, -1);
  // The answer's owner travels in the call's user data and is taken back when the call ends.
  g_dbus_connection_call(
      bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
      "Notify", parametres, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
      +[](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        // Takes the responder back from the raw pointer, so it is freed however the callback ends.
        const std::unique_ptr<Repondeur> r(static_cast<Repondeur*>(donnees));
        GError* e = nullptr;
        const VariantG reponse(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), resultat, &e));
        const ErreurG echec(e);
        // The number the service returns is dropped. `echec` holds an error only when there is no
        // reply, hence its message is read on that side alone.
        r->repondre(reponse ? ReponseCommande::ok(nullptr) : ReponseCommande::echec(echec->message));
      },
      new Repondeur(std::move(repondeur)));
}

// Maps the command names to answers. Only `notify` and `show` reach the desktop; the others are
// answered on the spot.
void appeler_notification(AppelModule appel, GtkWindow*, const std::string& application) {
  const std::string& commande = appel.commande;
  if (commande == "notify" || commande == "show") {
    // Accepts the fields nested, {"options": {"title": "A"}}, or directly at the top, {"title":
    // "A"}, which is the form the page script sends.
    const Json& options =
        appel.arguments.is_object() && appel.arguments.contains("options") && appel.arguments["options"].is_object()
            ? appel.arguments["options"]
            : appel.arguments;
    // A field that is missing or not text becomes an empty string, so a notification without a
    // body is still sent.
    auto texte = [&](const char* cle) {
      return options.is_object() && options.contains(cle) && options[cle].is_string() ? options[cle].get<std::string>()
                                                                                      : std::string();
    };
    // `options` refers into `appel`, so only the responder is moved out of it.
    notifier(texte("title"), texte("body"), texte("icon"), application, std::move(appel.repondeur));
  } else if (commande == "is_permission_granted") {
    // The answer's shape depends on the command: a boolean here, the word "granted" for the next
    // two, and an object for `check_permissions`.
    appel.repondeur.repondre(ReponseCommande::ok(true));
  } else if (commande == "request_permission" || commande == "permission_state") {
    appel.repondeur.repondre(ReponseCommande::ok("granted"));
  } else if (commande == "check_permissions") {
    appel.repondeur.repondre(ReponseCommande::ok(Json{{"display", "granted"}}));
  } else if (commande == "get_active" || commande == "get_pending" || commande == "list_channels") {
    appel.repondeur.repondre(ReponseCommande::ok(Json::array()));
  } else {
    // Channels, listeners, batches and cancellations have nothing to do on this desktop.
    appel.repondeur.repondre(ReponseCommande::ok(nullptr));
  }
}

}  // namespace

ModuleShell module_notification() {
  return ModuleShell{"notification",
                     [](AppelModule appel, GtkWindow* fenetre) {
                       // GTK returns null for a window without a title, and a string cannot be
                       // built from null, hence the fixed name below. The window's title is what
                       // the service receives as the application name.
                       const char* titre = fenetre ? gtk_window_get_title(fenetre) : nullptr;
                       appeler_notification(std::move(appel), fenetre, titre ? titre : "Vestrio");
                     },
                     kScriptNotification};
}

}  // namespace vestrio
