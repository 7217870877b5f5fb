// The shell modules through the real main window: the permission check before every built-in
// call, the routing to the modules, the dialogs and the window queries.
#include "banc_shell.hpp"

#include "lib/chemins_accordes.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio::test {
namespace {

// Malformed text gives a discarded value instead of an exception, so a bad answer shows up as a
// failed comparison. Comparing parsed values also makes spacing and member order irrelevant.
nlohmann::json valeur(const std::string& texte) { return nlohmann::json::parse(texte, nullptr, false); }

// Builds the body of an async page script. The arguments are pasted in as JavaScript source, so
// {code: 0} needs no quoted key, and the name must not contain a single quote. A rejection is
// caught and returned as {ko: text}, so the script itself succeeds either way and the test
// compares the outcome.
std::string appel(const std::string& nom, const std::string& arguments) {
  return "try { return {ok: await window.__VESTRIO__.invoke('" + nom + "', " + arguments +
         ")}; } catch (e) { return {ko: String(e)}; }";
}

// The first dialog other than the main window that is on screen.
GtkDialog* dialogue_ouvert(GtkWindow* principale) {
  // GTK gives the caller the list but not the windows in it, so only the list is freed.
  const Possede<GList, g_list_free> fenetres(gtk_window_list_toplevels());
  GtkDialog* trouve = nullptr;
  for (GList* e = fenetres.get(); e; e = e->next) {
    auto* fenetre = GTK_WINDOW(e->data);
    // A toplevel can exist while hidden, hence the visibility check on top of the type check.
    if (fenetre != principale && GTK_IS_DIALOG(fenetre) && gtk_widget_get_visible(GTK_WIDGET(fenetre)))
      trouve = GTK_DIALOG(fenetre);
  }
  return trouve;
}

// Starts a page call without awaiting it; its outcome lands in window.resultat.
void lancer(BancShell& banc, const std::string& expression) {
  // The script returns true at once, because the call may settle only after the test has answered
  // a dialog. Starting from Promise.resolve().then sends a synchronous throw, a plain value and a
  // promise through the same two handlers. The reset to undefined removes the outcome of the
  // previous call.
  banc.script(
      "window.resultat = undefined; Promise.resolve().then(() => " + expression +
      ").then((v) => { window.resultat = {ok: v}; }, (e) => { window.resultat = {ko: String(e)}; }); return true;");
}

std::string resultat_attendu(BancShell& banc) {
  std::string json;
  // A null text means "not settled yet". It cannot be confused with an outcome, since those are
  // objects: a call that resolves to null reads {"ok":null}. When the time runs out, the last text
  // read is returned and the caller's comparison fails.
  attendre(
      [&] {
        json = banc.script("return window.resultat === undefined ? null : window.resultat;").json;
        return json != "null";
      },
      std::chrono::seconds(60));
  return json;
}

struct Appel {
  std::string nom;
  Json arguments;
  std::string fenetre;
  bool origine_interface;
};

TEST(Modules, AppelsIntegresVerifiesPuisRoutes) {
  auto vus = std::make_shared<std::vector<Appel>>();
  auto commandes_propres = std::make_shared<int>(0);
  OptionsBanc options;
  options.autoriser_appel = [vus](const std::string& nom, const Json& arguments, const std::string& fenetre,
                                  bool origine) {
    // Recorded before the decision, so that refused calls are counted too; the size check below
    // depends on it.
    vus->push_back({nom, arguments, fenetre, origine});
    if (nom == "plugin:process|exit" || nom == "plugin:window|set_title")
      return Resultat<void>::echec("Command " + nom + " not allowed by ACL");
    return Resultat<void>::ok();
  };
  // Returning false means "not one of mine". The counter must stay at 0, which shows that built-in
  // names are not offered to the application's own commands.
  options.commandes = [commandes_propres](RequeteCommande, Etat&) {
    ++*commandes_propres;
    return false;
  };
  BancShell banc(options);
  ASSERT_TRUE(banc.pret()) << banc.erreur();

  struct Cas {
    std::string nom;
    std::string arguments;
    std::string attendu;
  };
  // The order of the rows matters, because the recorded calls are compared with them by index. The
  // hook refuses only the first two rows; the later "ko" texts, such as the one for the tray
  // plugin, therefore come from the routing or from the argument checks after permission was
  // given.
  const std::vector<Cas> cas{
      {"plugin:process|exit", "{code: 0}", R"({"ko":"Command plugin:process|exit not allowed by ACL"})"},
      {"plugin:window|set_title", "{value: 'x'}", R"({"ko":"Command plugin:window|set_title not allowed by ACL"})"},
      {"plugin:window|is_maximized", "{}", R"({"ok":false})"},
      {"plugin:window|title", "{}", R"({"ok":"Vestrio"})"},
      {"plugin:window|is_resizable", "{}", R"({"ok":true})"},
      {"plugin:window|get_all_windows", "{}", R"({"ok":["main"]})"},
      {"plugin:app|name", "{}", R"({"ok":"Vestrio"})"},
      {"plugin:app|version", "{}", R"({"ok":"0.31.0"})"},
      {"plugin:app|identifier", "{}", R"({"ok":"fr.brenmoor.app"})"},
      {"plugin:notification|is_permission_granted", "{}", R"({"ok":true})"},
      {"plugin:notification|request_permission", "{}", R"({"ok":"granted"})"},
      {"plugin:tray|new", "{}", R"({"ko":"plugin tray not found"})"},
      {"plugin:dialog|message", "{}",
       R"({"ko":"invalid args `message` for command `message`: command message missing required key message"})"},
      {"plugin:opener|open_url", "{}",
       R"({"ko":"invalid args `url` for command `open_url`: command open_url missing required key url"})"},
      {"plugin:opener|open_url", "{url: 5}",
       R"({"ko":"invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"})"},
      {"plugin:opener|reveal_item_in_dir", "{}",
       R"({"ko":"invalid args `paths` for command `reveal_item_in_dir`: command reveal_item_in_dir missing required key paths"})"},
  };
  for (const auto& c : cas) {
    auto resultat = banc.script(appel(c.nom, c.arguments));
    ASSERT_TRUE(resultat.ok) << resultat.erreur;
    EXPECT_EQ(valeur(resultat.json), valeur(c.attendu)) << c.nom;
  }
  // One permission check for each page call, including the calls that are refused or name an
  // absent plugin. This has to be an ASSERT, since the loop below indexes the recorded calls by
  // row.
  ASSERT_EQ(vus->size(), cas.size());
  for (std::size_t i = 0; i < cas.size(); ++i) {
    EXPECT_EQ((*vus)[i].nom, cas[i].nom);
    EXPECT_EQ((*vus)[i].fenetre, "main");
    EXPECT_TRUE((*vus)[i].origine_interface);
  }
  // The hook receives the parsed arguments and not just the name: the first row's {code: 0}
  // arrives as an object with the number 0.
  EXPECT_EQ(vus->front().arguments, Json({{"code", 0}}));
  EXPECT_EQ(*commandes_propres, 0);
}

TEST(Modules, BoitesDeMessageEtConfirmation) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  struct Cas {
    std::string expression;
    gint reponse;
    std::string attendu;
  };
  // Each row pairs a page call with the GTK response the test gives in place of the user. Custom
  // labels still answer through GTK_RESPONSE_OK, and GTK_RESPONSE_DELETE_EVENT, which GTK sends
  // when a dialog is closed by its window frame, counts as false even for a plain message.
  const std::vector<Cas> cas{
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Supprimer ?', buttons: 'OkCancel'})",
       GTK_RESPONSE_OK, R"({"ok":true})"},
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Supprimer ?', buttons: 'OkCancel'})",
       GTK_RESPONSE_CANCEL, R"({"ok":false})"},
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Continuer ?', buttons: 'YesNo', kind: "
       "'warning'})",
       GTK_RESPONSE_YES, R"({"ok":true})"},
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Continuer ?', buttons: 'YesNo'})",
       GTK_RESPONSE_NO, R"({"ok":false})"},
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Envoyer ?', buttons: {ok: 'Envoyer', cancel: "
       "'Plus tard'}})",
       GTK_RESPONSE_OK, R"({"ok":true})"},
      {"window.__VESTRIO__.invoke('plugin:dialog|message', {message: 'Fermé'})", GTK_RESPONSE_DELETE_EVENT,
       R"({"ok":false})"},
      {"window.confirm('Vraiment ?')", GTK_RESPONSE_OK, R"({"ok":true})"},
      {"window.confirm('Vraiment ?')", GTK_RESPONSE_CANCEL, R"({"ok":false})"},
  };
  for (const auto& c : cas) {
    lancer(banc, c.expression);
    GtkDialog* dialogue = nullptr;
    ASSERT_TRUE(attendre([&] { return (dialogue = dialogue_ouvert(banc.fenetre())) != nullptr; })) << c.expression;
    // This also requires the page to keep running scripts while the box is up, for window.confirm
    // as well, so confirm must not block the page here.
    EXPECT_EQ(banc.script("return window.resultat === undefined;").json, "true") << "answered before the box closed";
    gtk_dialog_response(dialogue, c.reponse);
    EXPECT_EQ(valeur(resultat_attendu(banc)), valeur(c.attendu)) << c.expression;
    // Wait for the box to go away, or the next round could pick up this one instead of its own.
    attendre([&] { return dialogue_ouvert(banc.fenetre()) == nullptr; });
  }

  // alert does not wait for the box.
  auto alerte = banc.script("const r = window.alert('Enregistré.'); return r === undefined;");
  EXPECT_EQ(alerte.json, "true");
  GtkDialog* boite = nullptr;
  ASSERT_TRUE(attendre([&] { return (boite = dialogue_ouvert(banc.fenetre())) != nullptr; }));
  auto* message = GTK_MESSAGE_DIALOG(boite);
  gchar* brut = nullptr;
  // g_object_get returns a newly allocated copy of the text, which is why it goes into a TexteG.
  g_object_get(message, "text", &brut, nullptr);
  const TexteG texte(brut);
  EXPECT_STREQ(texte.get(), "Enregistré.");
  gtk_dialog_response(boite, GTK_RESPONSE_OK);
}

TEST(Modules, CheminsDesSelecteursAccordes) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  // Granted paths outlive a single window, so earlier grants are dropped first. The refusal
  // asserted below, before any dialog is opened, is the baseline that gives the later acceptances
  // their meaning.
  oublier_chemins_accordes();
  DossierTemporaire ailleurs;
  const auto fichier = ailleurs.chemin() / "relevé.csv";
  std::ofstream(fichier) << "a;b\n";
  const auto second = ailleurs.chemin() / "autre.csv";
  std::ofstream(second) << "c\n";
  // Deliberately not created yet: a save dialog must be able to grant a path where no file exists.
  const auto a_creer = ailleurs.chemin() / "export.pdf";
  ASSERT_FALSE(chemin_accepte(fichier.string()));

  struct Cas {
    std::string expression;
    std::function<void(GtkFileChooser*)> choisir;
    gint reponse;
    nlohmann::json attendu;
  };
  // The rows cover the shapes of answer: a string for a single choice, an array for multiple even
  // with one file, null on cancel, and a string for save. The save row chooses nothing itself, so
  // defaultPath alone must preset folder and name. That path is pasted between single quotes and
  // must not contain one.
  const std::vector<Cas> cas{
      {"window.__VESTRIO__.invoke('plugin:dialog|open', {filters: [{name: 'CSV', extensions: ['csv']}]})",
       [&](GtkFileChooser* s) { gtk_file_chooser_set_filename(s, fichier.c_str()); },
       GTK_RESPONSE_ACCEPT,
       {{"ok", fichier.string()}}},
      {"window.__VESTRIO__.invoke('plugin:dialog|open', {multiple: true})",
       [&](GtkFileChooser* s) { gtk_file_chooser_set_filename(s, second.c_str()); },
       GTK_RESPONSE_ACCEPT,
       {{"ok", {second.string()}}}},
      {"window.__VESTRIO__.invoke('plugin:dialog|open', {directory: true})",
       [&](GtkFileChooser* s) { gtk_file_chooser_set_filename(s, ailleurs.chemin().c_str()); },
       GTK_RESPONSE_CANCEL,
       {{"ok", nullptr}}},
      {"window.__VESTRIO__.invoke('plugin:dialog|save', {defaultPath: '" + a_creer.string() + "'})",
       [](GtkFileChooser*) {},
       GTK_RESPONSE_ACCEPT,
       {{"ok", a_creer.string()}}},
  };
  for (const auto& c : cas) {
    lancer(banc, c.expression);
    GtkDialog* dialogue = nullptr;
    ASSERT_TRUE(attendre([&] { return (dialogue = dialogue_ouvert(banc.fenetre())) != nullptr; })) << c.expression;
    auto* selecteur = GTK_FILE_CHOOSER(dialogue);
    c.choisir(selecteur);
    // The chooser loads its folder in the background: answer once it shows the choice.
    if (c.reponse == GTK_RESPONSE_ACCEPT) {
      // Read only for accepted rows: the null of the cancelled row would not convert to a string.
      // For the multiple row the wanted path is the first array element.
      const std::string voulu = c.attendu["ok"].is_array() ? c.attendu["ok"][0] : c.attendu["ok"];
      ASSERT_TRUE(attendre(
          [&] {
            // The chooser returns null while it has no selection, so the pointer is tested before
            // the comparison.
            const TexteG choisi(gtk_file_chooser_get_filename(selecteur));
            return choisi && voulu == choisi.get();
          },
          std::chrono::seconds(60)))
          << c.expression;
    }
    gtk_dialog_response(dialogue, c.reponse);
    EXPECT_EQ(valeur(resultat_attendu(banc)), c.attendu) << c.expression;
    attendre([&] { return dialogue_ouvert(banc.fenetre()) == nullptr; });
  }
  EXPECT_TRUE(chemin_accepte(fichier.string()));
  EXPECT_TRUE(chemin_accepte(second.string()));
  // The grant was given while the file was absent and must still hold once it has been written.
  std::ofstream(a_creer) << "%PDF";
  EXPECT_TRUE(chemin_accepte(a_creer.string()));
  // A neighbour in the same folder stays refused: choosing files does not open their folder, and
  // neither did the directory dialog that was cancelled on it.
  EXPECT_FALSE(chemin_accepte((ailleurs.chemin() / "jamais choisi.txt").string()));
  // Leaves no grants to later tests. A failed ASSERT above skips this line, so the clearing at the
  // start of the test is needed as well.
  oublier_chemins_accordes();
}

}  // namespace
}  // namespace vestrio::test
