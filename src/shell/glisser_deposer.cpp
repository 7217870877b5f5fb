/*
 * Turns GTK's drag signals on the web view into page events: "entree", "survol", "sortie" and
 * "depot". GTK delivers the dragged data later, in a separate signal, so the state notes whether
 * the awaited reply is for an entry or a drop. The first motion asks for the file list, later ones
 * report the position with the paths already known, and a drop asks again. Only the reply to a
 * drop grants the paths. One state record, attached to the view, links the handlers.
 */
#include "shell/glisser_deposer.hpp"

#include "lib/chemins_accordes.hpp"
#include "lib/possede_glib.hpp"
#include "shell/application_interne.hpp"

namespace vestrio {
namespace {

enum class Demande { aucune, entree, depot };

struct EtatGlisser {
  Application* application = nullptr;
  // True from the first motion until the delayed leave fires or the drop's data has been handled.
  bool dedans = false;
  Demande demande = Demande::aucune;
  std::vector<std::string> chemins;
  int x = 0, y = 0;
  // Id of the pending leave timer, 0 when there is none.
  guint sortie_differee = 0;
};

// The payload is built from the state during the call, so a caller may reset the state right
// after.
void emettre(EtatGlisser& etat, std::string_view type) {
  poignee_application(etat.application->soi.lock())
      .emettre(kEvenementGlisserDeposer, charge_glisser_deposer(type, etat.chemins, etat.x, etat.y));
}

void remettre_a_zero(EtatGlisser& etat) {
  if (etat.sortie_differee) g_source_remove(etat.sortie_differee);
  etat.sortie_differee = 0;
  etat.dedans = false;
  etat.demande = Demande::aucune;
  etat.chemins.clear();
}

// A drag of files from another program; drags that start in the page keep WebKit's own handling.
bool glisser_de_fichiers(GtkWidget* vue, GdkDragContext* contexte) {
  if (gtk_drag_get_source_widget(contexte) == vue) return false;
  const GdkAtom liste = gdk_atom_intern_static_string("text/uri-list");
  for (GList* cible = gdk_drag_context_list_targets(contexte); cible; cible = cible->next)
    if (GDK_POINTER_TO_ATOM(cible->data) == liste) return true;
  return false;
}

// The answer arrives in donnees_recues, with etat.demande telling what it is for; set that before
// calling.
void demander_donnees(GtkWidget* vue, GdkDragContext* contexte, guint temps) {
  gtk_drag_get_data(vue, contexte, gdk_atom_intern_static_string("text/uri-list"), temps);
}

// The pointer is over the window again: a pending leave is cancelled.
void suivre(EtatGlisser& etat, gint x, gint y) {
  if (etat.sortie_differee) {
    g_source_remove(etat.sortie_differee);
    etat.sortie_differee = 0;
  }
  etat.x = x;
  etat.y = y;
}

gboolean mouvement(GtkWidget* vue, GdkDragContext* contexte, gint x, gint y, guint temps, gpointer donnees) {
  auto& etat = *static_cast<EtatGlisser*>(donnees);
  if (!glisser_de_fichiers(vue, contexte)) return FALSE;
  suivre(etat, x, y);
  if (!etat.dedans) {
    etat.dedans = true;
    // Until the reply comes, further motions emit nothing and only update the position, so
    // "entree" carries the latest one.
    etat.demande = Demande::entree;
    demander_donnees(vue, contexte, temps);
  } else if (etat.demande == Demande::aucune) {
    emettre(etat, "survol");
  }
  gdk_drag_status(contexte, GDK_ACTION_COPY, temps);
  // TRUE ends the emission, so WebKit's own handler does not also treat a drag of files.
  return TRUE;
}

// The state survives the 100 ms wait: a pointer that comes back in time goes on with "survol",
// without a second "entree".
void sortie(GtkWidget* vue, GdkDragContext* contexte, guint, gpointer donnees) {
  auto& etat = *static_cast<EtatGlisser*>(donnees);
  if (!etat.dedans || !glisser_de_fichiers(vue, contexte)) return;
  // GTK also leaves right before a drop: the leave counts only when no drop follows.
  etat.sortie_differee = g_timeout_add(
      100,
      +[](gpointer d) -> gboolean {
        auto& e = *static_cast<EtatGlisser*>(d);
        // Zeroed first so that remettre_a_zero does not remove the source now running, which the
        // return value already ends.
        e.sortie_differee = 0;
        emettre(e, "sortie");
        remettre_a_zero(e);
        return G_SOURCE_REMOVE;
      },
      &etat);
}

gboolean depot(GtkWidget* vue, GdkDragContext* contexte, gint x, gint y, guint temps, gpointer donnees) {
  auto& etat = *static_cast<EtatGlisser*>(donnees);
  if (!glisser_de_fichiers(vue, contexte)) return FALSE;
  suivre(etat, x, y);
  etat.demande = Demande::depot;
  demander_donnees(vue, contexte, temps);
  // Accepting the drop obliges us to call gtk_drag_finish, which donnees_recues does once the data
  // is there.
  return TRUE;
}

void donnees_recues(GtkWidget*, GdkDragContext* contexte, gint, gint, GtkSelectionData* selection, guint, guint temps,
                    gpointer donnees) {
  auto& etat = *static_cast<EtatGlisser*>(donnees);
  // Either the page's own drag or a reply that came after the leave had reset the state: the
  // emission goes on to WebKit.
  if (etat.demande == Demande::aucune) return;
  // The data was asked for by us, not by the page's own drag handling.
  g_signal_stop_emission_by_name(etat.application->vue, "drag-data-received");
  std::vector<std::string> adresses;
  // Data that holds no addresses gives null; the paths are then empty and the event is still sent.
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = uris; *u; ++u) adresses.emplace_back(*u);
    g_strfreev(uris);
  }
  etat.chemins = chemins_des_adresses(adresses);
  if (etat.demande == Demande::entree) {
    etat.demande = Demande::aucune;
    emettre(etat, "entree");
    return;
  }
  // Granted before the event goes out, so the page learns of the paths once they are usable.
  for (const auto& chemin : etat.chemins) accorder_chemin(chemin);
  emettre(etat, "depot");
  gtk_drag_finish(contexte, TRUE, FALSE, temps);
  remettre_a_zero(etat);
}

}  // namespace

Json charge_glisser_deposer(std::string_view type, const std::vector<std::string>& chemins, int x, int y) {
  return Json{{"type", type}, {"chemins", chemins}, {"position", Json{{"x", x}, {"y", y}}}};
}

std::vector<std::string> chemins_des_adresses(const std::vector<std::string>& adresses) {
  std::vector<std::string> chemins;
  for (const auto& adresse : adresses) {
    char* hote_brut = nullptr;
    const TexteG chemin(g_filename_from_uri(adresse.c_str(), &hote_brut, nullptr));
    const TexteG hote(hote_brut);
    // A file of another machine is not a local path.
    const bool local = !hote || !*hote || std::string_view(hote.get()) == "localhost" ||
                       std::string_view(hote.get()) == g_get_host_name();
    if (chemin && local) chemins.emplace_back(chemin.get());
  }
  return chemins;
}

// Needs the view to exist already. The view owns the state and frees it at its own end; the
// handlers only borrow it.
void installer_glisser_deposer(Application& application) {
  auto* etat = new EtatGlisser{};
  etat->application = &application;
  g_object_set_data_full(
      G_OBJECT(application.vue), "vestrio-glisser", etat, +[](gpointer d) {
        auto* e = static_cast<EtatGlisser*>(d);
        // A timer left running would fire on the deleted state.
        if (e->sortie_differee) g_source_remove(e->sortie_differee);
        delete e;
      });
  g_signal_connect(application.vue, "drag-motion", G_CALLBACK(mouvement), etat);
  g_signal_connect(application.vue, "drag-leave", G_CALLBACK(sortie), etat);
  g_signal_connect(application.vue, "drag-drop", G_CALLBACK(depot), etat);
  g_signal_connect(application.vue, "drag-data-received", G_CALLBACK(donnees_recues), etat);
}

}  // namespace vestrio
