// `opener`: addresses and files go to the desktop's default handlers. Its page script sends the
// link clicks the page leaves alone (a new-window target, or Ctrl/Shift held) to `open_url`.
#include "lib/arguments.hpp"
#include "lib/possede_glib.hpp"
#include "shell/arguments_module.hpp"
#include "shell/modules.hpp"

#include <gio/gio.h>

namespace vestrio {
namespace {

// Listens at the window, after the page's own handlers on inner elements, so a click they
// cancelled is left alone. `closest` finds the link when the click lands on something inside it.
// Only the listed schemes are sent on; for those the default is prevented so the view does not act
// on the click as well.
constexpr const char* kScriptOpener = R"JS(
    window.addEventListener("click", (evenement) => {
      if (evenement.defaultPrevented || evenement.button !== 0 || evenement.metaKey || evenement.altKey) return;
      const cible = evenement.target instanceof Element ? evenement.target.closest("a") : null;
      if (!cible || !cible.href) return;
      if (!(cible.target === "_blank" || evenement.ctrlKey || evenement.shiftKey)) return;
      let protocole;
      try { protocole = new URL(cible.href).protocol; } catch (e) { return; }
      if (!["http:", "https:", "mailto:", "tel:"].includes(protocole)) return;
      evenement.preventDefault();
      invoke("plugin:opener|open_url", { url: cible.href }).catch(() => {});
    });
)JS";

// Starts the default handler without blocking and answers when the launch ends, with null or with
// the error's text.
void lancer_adresse(const std::string& adresse, Repondeur repondeur) {
  // The C callback receives a single pointer, so the responder moves to the heap; the callback's
  // `unique_ptr` takes it back and frees it.
  auto* attente = new Repondeur(std::move(repondeur));
  g_app_info_launch_default_for_uri_async(
      adresse.c_str(), nullptr, nullptr,
      +[](GObject*, GAsyncResult* resultat, gpointer donnees) {
        std::unique_ptr<Repondeur> r(static_cast<Repondeur*>(donnees));
        GError* brute = nullptr;
        const bool lancee = g_app_info_launch_default_for_uri_finish(resultat, &brute);
        // Wrapped after the finish call, which is what sets `brute`; it stays null when the launch
        // succeeded.
        const ErreurG erreur(brute);
        r->repondre(lancee ? ReponseCommande::ok(nullptr) : ReponseCommande::echec(erreur->message));
      },
      attente);
}

void ouvrir_chemin(const std::string& chemin, Repondeur repondeur) {
  const ObjetG<GFile> fichier(g_file_new_for_path(chemin.c_str()));
  const TexteG adresse(g_file_get_uri(fichier.get()));
  lancer_adresse(adresse.get(), std::move(repondeur));
}

// Shows the items in the file manager; without one on the bus, opens the folder holding the first.
void montrer_elements(const std::vector<std::string>& chemins, Repondeur repondeur) {
  GVariantBuilder adresses;
  g_variant_builder_init(&adresses, G_VARIANT_TYPE("as"));
  for (const auto& chemin : chemins) {
    const ObjetG<GFile> fichier(g_file_new_for_path(chemin.c_str()));
    const TexteG adresse(g_file_get_uri(fichier.get()));
    g_variant_builder_add(&adresses, "s", adresse.get());
  }
  // The reply comes after `chemins` is gone, so the fallback folder is copied here next to the
  // responder.
  struct Attente {
    Repondeur repondeur;
    std::string dossier;
  };
  // `chemins` must not be empty; `appeler_opener` checks this before calling. For "/tmp/a/b.txt"
  // the fallback folder is "/tmp/a".
  const TexteG dossier(g_path_get_dirname(chemins.front().c_str()));
  auto* attente = new Attente{std::move(repondeur), dossier.get()};
  const ObjetG<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) {
    std::unique_ptr<Attente> a(attente);
    ouvrir_chemin(a->dossier, std::move(a->repondeur));
    // On this path no variant consumed the builder, so its contents have to be released by hand.
    g_variant_builder_clear(&adresses);
    return;
  }
  g_dbus_connection_call(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &adresses, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
      +[](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        std::unique_ptr<Attente> a(static_cast<Attente*>(donnees));
        // The error is not collected because a failure is not reported: it leads to the fallback.
        const VariantG reponse(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), resultat, nullptr));
        if (reponse) {
          a->repondeur.repondre(ReponseCommande::ok(nullptr));
        } else {
          // The responder is handed on, and the launch answers in its place, so the page still
          // gets one answer.
          ouvrir_chemin(a->dossier, std::move(a->repondeur));
        }
      },
      attente);
}

void appeler_opener(AppelModule appel, GtkWindow*) {
  if (appel.commande == "open_url") {
    auto adresse = texte_argument(appel, "url");
    // The cast lets a function without a result answer and leave in one statement.
    if (!adresse) return (void)appel.repondeur.repondre(ReponseCommande::echec(adresse.erreur));
    lancer_adresse(*adresse, std::move(appel.repondeur));
  } else if (appel.commande == "open_path") {
    auto chemin = texte_argument(appel, "path");
    if (!chemin) return (void)appel.repondeur.repondre(ReponseCommande::echec(chemin.erreur));
    ouvrir_chemin(*chemin, std::move(appel.repondeur));
  } else if (appel.commande == "reveal_item_in_dir") {
    std::vector<std::string> chemins;
    // One branch makes a new value, so the expression is a temporary copy; binding it to the
    // reference keeps it alive to the end of the block.
    const Json& liste =
        appel.arguments.is_object() && appel.arguments.contains("paths") ? appel.arguments["paths"] : Json(nullptr);
    // The single `path` is looked at only when `paths` is not an array. Entries that are not text
    // are skipped.
    if (liste.is_array()) {
      for (const auto& chemin : liste)
        if (chemin.is_string()) chemins.push_back(chemin.get<std::string>());
    } else if (auto chemin = texte_optionnel(appel, "path")) {
      chemins.push_back(*chemin);
    }
    // Covers an absent argument, an empty array and an array without any text, all reported as a
    // missing `paths`.
    if (chemins.empty())
      return (void)appel.repondeur.repondre(
          ReponseCommande::echec(erreur_argument("paths", appel.commande, cle_manquante(appel.commande, "paths"))));
    montrer_elements(chemins, std::move(appel.repondeur));
  } else {
    appel.repondeur.repondre(commande_inconnue(appel));
  }
}

}  // namespace

ModuleShell module_opener() { return ModuleShell{"opener", appeler_opener, kScriptOpener}; }

}  // namespace vestrio
