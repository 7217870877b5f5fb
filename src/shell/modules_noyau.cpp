// The shell's core modules whose read-only queries the interface may make: they answer from the
// configuration's identity and from the real main window.
#include "shell/arguments_module.hpp"
#include "shell/modules.hpp"

#include <gtk/gtk.h>

#include <map>

namespace vestrio {
namespace {

using Requete = std::function<ReponseCommande(const AppelModule&, GtkWindow*)>;

// Makes a module out of a table from command name to function. The functions only return their
// answer; this wrapper sends it, so each call is answered once and a table entry must not use the
// responder itself.
ModuleShell module_par_table(std::string identifiant, std::map<std::string, Requete> table) {
  return ModuleShell{
      std::move(identifiant),
      [table = std::move(table)](AppelModule appel, GtkWindow* fenetre) {
        // The table lives inside the lambda, so it lasts as long as the module.
        auto requete = table.find(appel.commande);
        appel.repondeur.repondre(requete == table.end() ? commande_inconnue(appel) : requete->second(appel, fenetre));
      },
      {}};
}

// A window that is not realised has no GdkWindow yet; it gives empty flags, and the state queries
// built on them then answer false.
GdkWindowState etat_gdk(GtkWindow* fenetre) {
  GdkWindow* gdk = fenetre ? gtk_widget_get_window(GTK_WIDGET(fenetre)) : nullptr;
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
}

// GTK measures in logical pixels, and this factor converts them for the page; it is 1 when there
// is no window.
int echelle(GtkWindow* fenetre) { return fenetre ? gtk_widget_get_scale_factor(GTK_WIDGET(fenetre)) : 1; }

// Converts a logical size to device pixels: 800 by 600 at factor 2 gives 1600 by 1200. A caller
// whose values need no conversion passes 1.
Json taille(int largeur, int hauteur, int facteur) {
  return Json{{"width", largeur * facteur}, {"height", hauteur * facteur}};
}

// Same conversion for a point: (10, 20) at factor 2 gives (20, 40).
Json position(int x, int y, int facteur) { return Json{{"x", x * facteur}, {"y", y * facteur}}; }

// Gives null for no monitor, so callers can pass on what GDK returned without checking it. Size
// and position use the monitor's own factor, not the window's.
Json decrire_ecran(GdkMonitor* ecran) {
  if (!ecran) return nullptr;
  GdkRectangle zone;
  gdk_monitor_get_geometry(ecran, &zone);
  const int facteur = gdk_monitor_get_scale_factor(ecran);
  // The model name may be unknown, in which case the page receives null for it.
  const char* modele = gdk_monitor_get_model(ecran);
  return Json{{"name", modele ? Json(modele) : Json(nullptr)},
              {"size", taille(zone.width, zone.height, facteur)},
              {"position", position(zone.x, zone.y, facteur)},
              {"scaleFactor", facteur}};
}

// Finds the monitor the window is on. Before the window is realised it falls back to the primary
// monitor, which may itself be null; `decrire_ecran` accepts that.
GdkMonitor* ecran_de(GtkWindow* fenetre) {
  GdkDisplay* affichage = gdk_display_get_default();
  GdkWindow* gdk = fenetre ? gtk_widget_get_window(GTK_WIDGET(fenetre)) : nullptr;
  if (!affichage) return nullptr;
  return gdk ? gdk_display_get_monitor_at_window(affichage, gdk) : gdk_display_get_primary_monitor(affichage);
}

// Wraps a yes/no test as a table entry. The null check comes first, so the tests may use their
// window freely and every flag is false when there is no window.
Requete drapeau(std::function<bool(GtkWindow*)> lire) {
  return [lire = std::move(lire)](const AppelModule&, GtkWindow* f) { return ReponseCommande::ok(f && lire(f)); };
}

// The table answers from the live window at each call; only `label` is fixed when the module is
// built.
ModuleShell module_window(const std::string& label) {
  std::map<std::string, Requete> table{
      {"is_maximized", drapeau([](GtkWindow* f) { return gtk_window_is_maximized(f) == TRUE; })},
      {"is_minimized", drapeau([](GtkWindow* f) { return (etat_gdk(f) & GDK_WINDOW_STATE_ICONIFIED) != 0; })},
      {"is_fullscreen", drapeau([](GtkWindow* f) { return (etat_gdk(f) & GDK_WINDOW_STATE_FULLSCREEN) != 0; })},
      {"is_focused", drapeau([](GtkWindow* f) { return gtk_window_is_active(f) == TRUE; })},
      {"is_visible", drapeau([](GtkWindow* f) { return gtk_widget_get_visible(GTK_WIDGET(f)) == TRUE; })},
      {"is_resizable", drapeau([](GtkWindow* f) { return gtk_window_get_resizable(f) == TRUE; })},
      {"is_decorated", drapeau([](GtkWindow* f) { return gtk_window_get_decorated(f) == TRUE; })},
      {"is_closable", drapeau([](GtkWindow* f) { return gtk_window_get_deletable(f) == TRUE; })},
      {"is_enabled", drapeau([](GtkWindow* f) { return gtk_widget_get_sensitive(GTK_WIDGET(f)) == TRUE; })},
      {"is_maximizable", drapeau([](GtkWindow* f) { return gtk_window_get_resizable(f) == TRUE; })},
      {"is_minimizable", drapeau([](GtkWindow*) { return true; })},
      {"is_always_on_top", drapeau([](GtkWindow* f) { return (etat_gdk(f) & GDK_WINDOW_STATE_ABOVE) != 0; })},
      {"title",
       [](const AppelModule&, GtkWindow* f) {
         // GTK gives null for an untitled window, and the page then receives an empty string.
         const char* titre = f ? gtk_window_get_title(f) : nullptr;
         return ReponseCommande::ok(titre ? titre : "");
       }},
      {"scale_factor", [](const AppelModule&, GtkWindow* f) { return ReponseCommande::ok(echelle(f)); }},
      {"inner_size",
       [](const AppelModule&, GtkWindow* f) {
         // The inner size is that of the window's single child, so it reads 0 by 0 while there is
         // none.
         GtkWidget* contenu = f ? gtk_bin_get_child(GTK_BIN(f)) : nullptr;
         if (!contenu) return ReponseCommande::ok(taille(0, 0, 1));
         return ReponseCommande::ok(
             taille(gtk_widget_get_allocated_width(contenu), gtk_widget_get_allocated_height(contenu), echelle(f)));
       }},
      {"outer_size",
       [](const AppelModule&, GtkWindow* f) {
         int largeur = 0, hauteur = 0;
         // Left at 0 by 0 without a window, since GTK is then not asked.
         if (f) gtk_window_get_size(f, &largeur, &hauteur);
         return ReponseCommande::ok(taille(largeur, hauteur, echelle(f)));
       }},
      {"inner_position",
       [](const AppelModule&, GtkWindow* f) {
         int x = 0, y = 0;
         // The origin is that of the GDK window in screen coordinates; before realisation the
         // point stays (0, 0).
         if (GdkWindow* gdk = f ? gtk_widget_get_window(GTK_WIDGET(f)) : nullptr) gdk_window_get_origin(gdk, &x, &y);
         return ReponseCommande::ok(position(x, y, echelle(f)));
       }},
      {"outer_position",
       [](const AppelModule&, GtkWindow* f) {
         int x = 0, y = 0;
         // Asks GTK for the position as the window manager handles it, which is why it can differ
         // from the origin used by `inner_position`.
         if (f) gtk_window_get_position(f, &x, &y);
         return ReponseCommande::ok(position(x, y, echelle(f)));
       }},
      {"theme",
       [](const AppelModule&, GtkWindow*) {
         // Reads the application's dark preference, not the name of the theme in use.
         // `g_object_get` writes a `gboolean`, so a C++ `bool` would be the wrong size here.
         gboolean sombre = FALSE;
         if (GtkSettings* reglages = gtk_settings_get_default())
           g_object_get(reglages, "gtk-application-prefer-dark-theme", &sombre, nullptr);
         return ReponseCommande::ok(sombre ? "dark" : "light");
       }},
      {"current_monitor",
       [](const AppelModule&, GtkWindow* f) { return ReponseCommande::ok(decrire_ecran(ecran_de(f))); }},
      {"primary_monitor",
       [](const AppelModule&, GtkWindow*) {
         // Without a display the null monitor becomes a null answer.
         GdkDisplay* affichage = gdk_display_get_default();
         return ReponseCommande::ok(decrire_ecran(affichage ? gdk_display_get_primary_monitor(affichage) : nullptr));
       }},
      {"available_monitors",
       [](const AppelModule&, GtkWindow*) {
         // Stays an empty array when there is no display, so the page can loop over it in either
         // case.
         Json ecrans = Json::array();
         if (GdkDisplay* affichage = gdk_display_get_default())
           for (int i = 0; i < gdk_display_get_n_monitors(affichage); ++i)
             ecrans.push_back(decrire_ecran(gdk_display_get_monitor(affichage, i)));
         return ReponseCommande::ok(std::move(ecrans));
       }},
      {"monitor_from_point",
       [](const AppelModule& appel, GtkWindow*) {
         GdkDisplay* affichage = gdk_display_get_default();
         // A coordinate that is missing or not a number counts as 0. Fractions are cut when passed
         // on: 12.7 becomes 12.
         auto nombre = [&](const char* cle) {
           return appel.arguments.is_object() && appel.arguments.contains(cle) && appel.arguments[cle].is_number()
                      ? appel.arguments[cle].get<double>()
                      : 0.0;
         };
         return ReponseCommande::ok(
             decrire_ecran(affichage ? gdk_display_get_monitor_at_point(affichage, static_cast<int>(nombre("x")),
                                                                        static_cast<int>(nombre("y")))
                                     : nullptr));
       }},
      {"cursor_position",
       [](const AppelModule&, GtkWindow* f) {
         // Display, seat and pointer may each be missing; every step checks the one before, and
         // the answer is then (0, 0).
         int x = 0, y = 0;
         GdkDisplay* affichage = gdk_display_get_default();
         GdkSeat* siege = affichage ? gdk_display_get_default_seat(affichage) : nullptr;
         GdkDevice* pointeur = siege ? gdk_seat_get_pointer(siege) : nullptr;
         if (pointeur) gdk_device_get_position(pointeur, nullptr, &x, &y);
         return ReponseCommande::ok(position(x, y, echelle(f)));
       }},
      {"get_all_windows",
       [label](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(Json::array({label})); }},
      {"internal_toggle_maximize",
       [](const AppelModule&, GtkWindow* f) {
         // Unlike the queries around it, this one changes the window. A window that cannot be
         // resized is left as it is, and the answer is null in both cases.
         if (f && gtk_window_get_resizable(f)) {
           if (gtk_window_is_maximized(f))
             gtk_window_unmaximize(f);
           else
             gtk_window_maximize(f);
         }
         return ReponseCommande::ok(nullptr);
       }},
      {"activity_name",
       [](const AppelModule&, GtkWindow*) { return ReponseCommande::echec("unsupported on this platform"); }},
      {"scene_identifier",
       [](const AppelModule&, GtkWindow*) { return ReponseCommande::echec("unsupported on this platform"); }},
  };
  return module_par_table("window", std::move(table));
}

// There is one view, filling the window, so both share `label` and the view's position is (0, 0).
ModuleShell module_webview(const std::string& label) {
  std::map<std::string, Requete> table{
      {"get_all_webviews",
       [label](const AppelModule&, GtkWindow*) {
         return ReponseCommande::ok(Json::array({Json{{"label", label}, {"windowLabel", label}}}));
       }},
      {"webview_position", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(position(0, 0, 1)); }},
      {"webview_size",
       [](const AppelModule&, GtkWindow* f) {
         // The view is measured as the window's child, as for `inner_size`, so the two answers
         // agree.
         GtkWidget* vue = f ? gtk_bin_get_child(GTK_BIN(f)) : nullptr;
         return ReponseCommande::ok(
             vue ? taille(gtk_widget_get_allocated_width(vue), gtk_widget_get_allocated_height(vue), echelle(f))
                 : taille(0, 0, 1));
       }},
      {"internal_toggle_devtools", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(nullptr); }},
  };
  return module_par_table("webview", std::move(table));
}

// The identity's texts are copied into the table when the module is built, so `identite` need not
// outlive this call.
ModuleShell module_app(const Identite& identite) {
  // Makes an entry that returns the same text on every call; the lambda owns its copy.
  auto valeur = [](std::string texte) {
    return [texte = std::move(texte)](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(texte); };
  };
  std::map<std::string, Requete> table{
      {"name", valeur(identite.nom_produit)},
      {"version", valeur(identite.version)},
      {"identifier", valeur(identite.identifiant)},
      {"bundle_type", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(nullptr); }},
      {"supports_multiple_windows", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(false); }},
      {"register_listener", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(nullptr); }},
      {"remove_listener", [](const AppelModule&, GtkWindow*) { return ReponseCommande::ok(nullptr); }},
  };
  return module_par_table("app", std::move(table));
}

// Events: the page listens through the bridge's `ecouter`; `emit` sends an event to every view.
ModuleShell module_event() {
  // The counter sits behind a shared pointer so that copies of this function continue one
  // sequence. It has no lock and relies on modules being run on the main thread.
  return ModuleShell{"event",
                     [compteur = std::make_shared<long>(0)](AppelModule appel, GtkWindow*) {
                       const Json& a = appel.arguments;
                       // Both commands take the same path; a target given to `emit_to` is not
                       // read.
                       if (appel.commande == "emit" || appel.commande == "emit_to") {
                         auto evenement = texte_argument(appel, "event");
                         if (!evenement)
                           return (void)appel.repondeur.repondre(ReponseCommande::echec(evenement.erreur));
                         // An event without a payload is still sent, with null in its place.
                         appel.application.emettre(
                             *evenement, a.is_object() && a.contains("payload") ? a["payload"] : Json(nullptr));
                         appel.repondeur.repondre(ReponseCommande::ok(nullptr));
                       } else if (appel.commande == "listen") {
                         // Increments first, so the first listener gets 1 and the next 2.
                         appel.repondeur.repondre(ReponseCommande::ok(++*compteur));
                       } else if (appel.commande == "unlisten") {
                         // `listen` keeps nothing but the count, so there is no entry to remove.
                         appel.repondeur.repondre(ReponseCommande::ok(nullptr));
                       } else {
                         appel.repondeur.repondre(commande_inconnue(appel));
                       }
                     },
                     {}};
}

}  // namespace

// The configuration is only read during this call: the label and the identity's texts are copied
// into the modules.
std::vector<ModuleShell> modules_noyau(const Configuration& configuration) {
  // The first configured window gives its label to the window and webview modules; with no window
  // configured they use "main".
  const std::string label = configuration.fenetres.empty() ? "main" : configuration.fenetres.front().label;
  std::vector<ModuleShell> modules;
  modules.push_back(module_app(configuration.identite));
  modules.push_back(module_event());
  modules.push_back(module_window(label));
  modules.push_back(module_webview(label));
  return modules;
}

}  // namespace vestrio
