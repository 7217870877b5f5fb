// `dialog`: native message boxes and open/save choosers. Every path a chooser returns is granted
// for this run, so the page may then hand it to the file commands.
#include "lib/chemins_accordes.hpp"
#include "lib/possede_glib.hpp"
#include "shell/arguments_module.hpp"
#include "shell/modules.hpp"

#include <gtk/gtk.h>

namespace vestrio {
namespace {

// `window.alert` shows its box without blocking the page, and `window.confirm` returns a promise
// rather than a boolean, so page code has to await it. A missing message becomes empty text
// instead of the word "undefined". A failed call counts as a refusal for `confirm` and is ignored
// by `alert`.
constexpr const char* kScriptDialog = R"JS(
    window.alert = (message) => {
      invoke("plugin:dialog|message", { message: String(message === undefined ? "" : message), kind: "info" }).catch(() => {});
    };
    window.confirm = (message) =>
      invoke("plugin:dialog|message", { message: String(message === undefined ? "" : message), kind: "warning", buttons: "OkCancel" })
        .then((oui) => oui === true, () => false);
)JS";

// Answers once when the dialog gives its response, then destroys it.
void sur_reponse(GtkWidget* dialogue, std::function<ReponseCommande(gint)> lire, Repondeur repondeur) {
  // The handler is a plain C callback with one data pointer, so the reader and the responder
  // travel together in this heap object until the response comes.
  struct Attente {
    std::function<ReponseCommande(gint)> lire;
    Repondeur repondeur;
  };
  auto* attente = new Attente{std::move(lire), std::move(repondeur)};
  // The signal connection owns `attente`: the closure's notify deletes it once the handler is
  // gone, so the handler itself must not free it.
  g_signal_connect_data(
      dialogue, "response", G_CALLBACK(+[](GtkDialog* d, gint reponse, gpointer donnees) {
        auto* a = static_cast<Attente*>(donnees);
        // `lire` has to run before the destroy below, because the chooser readers still query the
        // widget for its file names.
        a->repondeur.repondre(a->lire(reponse));
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      attente, +[](gpointer donnees, GClosure*) { delete static_cast<Attente*>(donnees); }, G_CONNECT_DEFAULT);
  // Nothing waits here: the function returns at once, the main loop keeps running and the answer
  // leaves later from the handler above.
  gtk_widget_show_all(dialogue);
  gtk_window_present(GTK_WINDOW(dialogue));
}

// An absent kind compares unequal to both words, so it gives the information icon, as does an
// unknown word.
GtkMessageType type_message(const std::optional<std::string>& genre) {
  if (genre == "warning") return GTK_MESSAGE_WARNING;
  if (genre == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Needs a text `message`; without one it answers with the argument error and opens no dialog.
// Otherwise it builds the box, adds the buttons the page asked for and leaves the answer to
// `sur_reponse`.
void message(AppelModule appel, GtkWindow* fenetre) {
  auto texte = texte_argument(appel, "message");
  if (!texte) {
    appel.repondeur.repondre(ReponseCommande::echec(texte.erreur));
    return;
  }
  // The text goes through "%s" because this constructor takes a printf format: a message such as
  // "100 %s" must show as written. No stock buttons are requested, since they are added below with
  // their own labels.
  GtkWidget* dialogue =
      gtk_message_dialog_new(fenetre, GTK_DIALOG_DESTROY_WITH_PARENT, type_message(texte_optionnel(appel, "kind")),
                             GTK_BUTTONS_NONE, "%s", texte->c_str());
  auto titre = texte_optionnel(appel, "title");
  // Without a title of its own the box borrows the title of the window it belongs to, or stays
  // untitled when there is no window.
  gtk_window_set_title(GTK_WINDOW(dialogue), titre ? titre->c_str() : (fenetre ? gtk_window_get_title(fenetre) : ""));
  // `buttons` may be an object of labels or a word; when it is absent the value is "Ok", which
  // ends in the single-button case.
  const Json boutons =
      appel.arguments.is_object() && appel.arguments.contains("buttons") ? appel.arguments["buttons"] : Json("Ok");
  // An object gives a Cancel/OK pair with custom labels, each one replaced on its own when missing
  // or not text: {"ok": "Supprimer"} shows "Annuler" and "Supprimer".
  if (boutons.is_object()) {
    auto libelle = [&](const char* cle, const char* defaut) {
      return boutons.contains(cle) && boutons[cle].is_string() ? boutons[cle].get<std::string>() : std::string(defaut);
    };
    gtk_dialog_add_button(GTK_DIALOG(dialogue), libelle("cancel", "Annuler").c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialogue), libelle("ok", "OK").c_str(), GTK_RESPONSE_OK);
  } else if (boutons == "OkCancel") {
    gtk_dialog_add_buttons(GTK_DIALOG(dialogue), "Annuler", GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_OK, nullptr);
  } else if (boutons == "YesNo") {
    gtk_dialog_add_buttons(GTK_DIALOG(dialogue), "Non", GTK_RESPONSE_NO, "Oui", GTK_RESPONSE_YES, nullptr);
  } else {
    // Reached for "Ok" and for values not recognised above, so the box has a button in every case.
    gtk_dialog_add_button(GTK_DIALOG(dialogue), "OK", GTK_RESPONSE_OK);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialogue), GTK_RESPONSE_OK);
  sur_reponse(
      dialogue,
      [](gint reponse) {
        // Only a positive button gives true. Cancel, No and closing the box by its frame arrive as
        // other response codes and give false.
        return ReponseCommande::ok(reponse == GTK_RESPONSE_OK || reponse == GTK_RESPONSE_YES ||
                                   reponse == GTK_RESPONSE_ACCEPT);
      },
      std::move(appel.repondeur));
}

// Turns the page's list of {name, extensions} into chooser filters. Malformed entries are skipped
// without an error, so the dialog still opens with the remaining ones.
void ajouter_filtres(GtkFileChooser* selecteur, const Json& filtres) {
  if (!filtres.is_array()) return;
  for (const auto& filtre : filtres) {
    if (!filtre.is_object() || !filtre.contains("extensions") || !filtre["extensions"].is_array()) continue;
    GtkFileFilter* f = gtk_file_filter_new();
    if (filtre.contains("name") && filtre["name"].is_string())
      gtk_file_filter_set_name(f, filtre["name"].get<std::string>().c_str());
    for (const auto& extension : filtre["extensions"]) {
      if (!extension.is_string()) continue;
      // The page gives bare extensions: "png" becomes "*.png", and the upper-case step then adds
      // "*.PNG".
      std::string motif = "*." + extension.get<std::string>();
      // "*" means any file; left as "*.*" it would miss names that have no dot.
      if (extension == "*") motif = "*";
      // Patterns are case-sensitive in GTK: "pdf" also takes "PDF".
      std::string majuscules = motif;
      for (char& c : majuscules) c = static_cast<char>(g_ascii_toupper(c));
      gtk_file_filter_add_pattern(f, motif.c_str());
      // A pattern that upper-casing leaves unchanged, such as "*", is not added twice.
      if (majuscules != motif) gtk_file_filter_add_pattern(f, majuscules.c_str());
    }
    // The chooser takes ownership of the new filter, so it is not released here.
    gtk_file_chooser_add_filter(selecteur, f);
  }
}

// Takes ownership of a name returned by GTK, grants it and returns it as text. A null name, which
// GTK gives when the choice has no local path, yields an empty string and grants nothing.
std::string accorder(TexteG chemin) {
  std::string texte = chemin ? chemin.get() : "";
  if (!texte.empty()) accorder_chemin(texte);
  return texte;
}

// Common part of the open and save choosers: title, buttons and filters. The validating button
// carries GTK_RESPONSE_ACCEPT, the one code the readers in `ouvrir` and `enregistrer` take as a
// choice.
GtkWidget* nouveau_selecteur(const AppelModule& appel, GtkWindow* fenetre, GtkFileChooserAction action,
                             const char* titre_defaut, const char* valider) {
  auto titre = texte_optionnel(appel, "title");
  GtkWidget* dialogue = gtk_file_chooser_dialog_new(titre ? titre->c_str() : titre_defaut, fenetre, action, "Annuler",
                                                    GTK_RESPONSE_CANCEL, valider, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialogue), GTK_RESPONSE_ACCEPT);
  if (appel.arguments.is_object() && appel.arguments.contains("filters"))
    ajouter_filtres(GTK_FILE_CHOOSER(dialogue), appel.arguments["filters"]);
  return dialogue;
}

// Answers null when cancelled, one path when `multiple` is off, and an array of paths when it is
// on, even if a single file was picked.
void ouvrir(AppelModule appel, GtkWindow* fenetre) {
  const bool dossier = booleen_optionnel(appel, "directory");
  const bool plusieurs = booleen_optionnel(appel, "multiple");
  GtkWidget* dialogue =
      nouveau_selecteur(appel, fenetre, dossier ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                        dossier ? "Choisir un dossier" : "Ouvrir", dossier ? "Choisir" : "Ouvrir");
  auto* selecteur = GTK_FILE_CHOOSER(dialogue);
  gtk_file_chooser_set_select_multiple(selecteur, plusieurs);
  // An existing folder is opened as the starting place; another path is treated as a file to
  // preselect.
  if (auto defaut = texte_optionnel(appel, "defaultPath")) {
    if (g_file_test(defaut->c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(selecteur, defaut->c_str());
    else
      gtk_file_chooser_set_filename(selecteur, defaut->c_str());
  }
  sur_reponse(
      dialogue,
      [selecteur, plusieurs](gint reponse) {
        // Cancelling is a normal outcome for the page, so it gets a successful null and not an
        // error.
        if (reponse != GTK_RESPONSE_ACCEPT) return ReponseCommande::ok(nullptr);
        if (!plusieurs) {
          // The captured `selecteur` is a bare pointer, valid here because `sur_reponse` destroys
          // the dialog only after this reader returns.
          std::string chemin = accorder(TexteG(gtk_file_chooser_get_filename(selecteur)));
          return ReponseCommande::ok(chemin.empty() ? Json(nullptr) : Json(chemin));
        }
        Json chemins = Json::array();
        // Each name is taken by its own owner; the list's cells go with the list.
        const Possede<GSList, g_slist_free> liste(gtk_file_chooser_get_filenames(selecteur));
        for (GSList* e = liste.get(); e; e = e->next) chemins.push_back(accorder(TexteG(static_cast<char*>(e->data))));
        return ReponseCommande::ok(std::move(chemins));
      },
      std::move(appel.repondeur));
}

void enregistrer(AppelModule appel, GtkWindow* fenetre) {
  GtkWidget* dialogue = nouveau_selecteur(appel, fenetre, GTK_FILE_CHOOSER_ACTION_SAVE, "Enregistrer", "Enregistrer");
  auto* selecteur = GTK_FILE_CHOOSER(dialogue);
  // GTK asks about replacing an existing file before it sends the accept response, so the path
  // reaches the page only once that is confirmed.
  gtk_file_chooser_set_do_overwrite_confirmation(selecteur, TRUE);
  if (auto defaut = texte_optionnel(appel, "defaultPath")) {
    if (g_file_test(defaut->c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(selecteur, defaut->c_str());
    } else {
      // The file usually does not exist yet, so folder and name are set separately:
      // "/tmp/notes.txt" opens "/tmp" with "notes.txt" typed in.
      const TexteG dossier(g_path_get_dirname(defaut->c_str()));
      const TexteG nom(g_path_get_basename(defaut->c_str()));
      // For a bare "notes.txt" the directory part is ".", which says nothing useful, so only the
      // name is proposed.
      if (g_path_is_absolute(defaut->c_str())) gtk_file_chooser_set_current_folder(selecteur, dossier.get());
      gtk_file_chooser_set_current_name(selecteur, nom.get());
    }
  }
  sur_reponse(
      dialogue,
      [selecteur](gint reponse) {
        if (reponse != GTK_RESPONSE_ACCEPT) return ReponseCommande::ok(nullptr);
        std::string chemin = accorder(TexteG(gtk_file_chooser_get_filename(selecteur)));
        return ReponseCommande::ok(chemin.empty() ? Json(nullptr) : Json(chemin));
      },
      std::move(appel.repondeur));
}

}  // namespace

ModuleShell module_dialog() {
  return ModuleShell{"dialog",
                     [](AppelModule appel, GtkWindow* fenetre) {
                       // `commande` is compared before `appel` is moved, and each call takes one
                       // branch, so the unknown-command answer still finds the call whole.
                       if (appel.commande == "message")
                         message(std::move(appel), fenetre);
                       else if (appel.commande == "open")
                         ouvrir(std::move(appel), fenetre);
                       else if (appel.commande == "save")
                         enregistrer(std::move(appel), fenetre);
                       else
                         appel.repondeur.repondre(commande_inconnue(appel));
                     },
                     kScriptDialog};
}

}  // namespace vestrio
