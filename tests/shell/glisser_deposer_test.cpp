// The payload of the file drag-and-drop event and the paths taken from a dropped URI list.
#include "shell/glisser_deposer.hpp"

#include "banc_shell.hpp"
#include "lib/chemins_accordes.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio {
namespace {

TEST(GlisserDeposer, CheminsDesAdressesDeposees) {
  struct Cas {
    std::vector<std::string> adresses;
    std::vector<std::string> chemins;
  };
  // Percent escapes are decoded to UTF-8, so %C3%A9 becomes é. An address that is not a local
  // file, by its scheme or by naming another host, is dropped without losing the ones after it.
  const std::vector<Cas> cas{
      {{"file:///home/a/facture%20mars.pdf", "file:///home/a/r%C3%A9sum%C3%A9.txt"},
       {"/home/a/facture mars.pdf", "/home/a/résumé.txt"}},
      {{"https://exemple.fr/image.png", "file:///tmp/x"}, {"/tmp/x"}},
      {{"file://autre-machine/partage/x"}, {}},
      {{}, {}},
  };
  for (const auto& c : cas) EXPECT_EQ(chemins_des_adresses(c.adresses), c.chemins);
}

TEST(GlisserDeposer, ChargeDeLEvenement) {
  // The comparison is on the exact text, so the order of the keys counts too.
  EXPECT_EQ(charge_glisser_deposer("depot", {"/tmp/a b.png"}, 12, 34).dump(),
            R"({"type":"depot","chemins":["/tmp/a b.png"],"position":{"x":12,"y":34}})");
  EXPECT_EQ(charge_glisser_deposer("sortie", {}, 0, 0).dump(),
            R"({"type":"sortie","chemins":[],"position":{"x":0,"y":0}})");
}

// Answers the drop's request for data. The array needs its closing null, and GTK encodes the
// addresses into the selection during the call, so a local vector is enough.
void donner_adresse(GtkWidget*, GdkDragContext*, GtkSelectionData* donnees, guint, guint, gpointer adresse) {
  std::vector<gchar*> uris{const_cast<gchar*>(static_cast<std::string*>(adresse)->c_str()), nullptr};
  gtk_selection_data_set_uris(donnees, uris.data());
}

// A real drag with the pointer (XTest through xdotool) from another window that offers a file.
TEST(GlisserDeposer, FichierDeposeDepuisUneAutreFenetre) {
  if (!g_find_program_in_path("xdotool")) GTEST_SKIP() << "xdotool absent";
  test::BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  // Granted paths are kept outside the bench, so they are cleared first; the refusal checked below
  // then gives the final acceptance its meaning.
  oublier_chemins_accordes();
  test::DossierTemporaire dossier;
  const auto fichier = dossier.chemin() / "reçu été.pdf";
  std::ofstream(fichier) << "%PDF";
  ASSERT_FALSE(chemin_accepte(fichier.string()));
  // The listener must be in place before the drag starts, or the entry event would be missed.
  banc.script(
      "window.glisses = []; window.__VESTRIO__.ecouter('glisser-deposer', (c) => window.glisses.push(c)); return "
      "true;");

  // Below the area where the other tests' windows open (at the top left of the 1600 × 1200 screen),
  // so that the pointer meets only our two windows.
  gtk_window_move(banc.fenetre(), 200, 1000);
  GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* zone = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source), zone);
  gtk_window_set_default_size(GTK_WINDOW(source), 120, 120);
  GtkTargetEntry cible{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(zone, GDK_BUTTON1_MASK, &cible, 1, GDK_ACTION_COPY);
  // The signal handler receives a pointer to this string, which must therefore stay alive until
  // the source window is destroyed.
  std::string adresse = TexteG(g_filename_to_uri(fichier.c_str(), nullptr, nullptr)).get();
  g_signal_connect(zone, "drag-data-get", G_CALLBACK(donner_adresse), &adresse);
  gtk_widget_show_all(source);
  gtk_window_move(GTK_WINDOW(source), 1400, 1060);
  // Lets both windows be shown and moved before the pointer acts on screen coordinates.
  test::attendre([] { return false; }, std::chrono::milliseconds(500));

  GError* erreur = nullptr;
  // The press at (1450, 1110) falls 50 pixels inside the source window placed at (1400, 1060). The
  // small first move starts the drag, the pauses let the main loop follow, and the release comes
  // at (610, 1100), over the main window.
  const char* commande =
      "xdotool mousemove 1450 1110 sleep 0.2 mousedown 1 sleep 0.1 mousemove 1440 1120 sleep 0.1 mousemove 1300 1100"
      " sleep 0.2 mousemove 600 1080 sleep 0.3 mousemove 610 1100 sleep 0.3 mouseup 1";
  gchar** argv = nullptr;
  g_shell_parse_argv(commande, nullptr, &argv, nullptr);
  // Must not block: both ends of the drag live in this process, and its main loop has to run while
  // xdotool moves the pointer.
  ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &erreur))
      << (erreur ? erreur->message : "");
  g_strfreev(argv);

  std::string json;
  // Each check runs a script in the page, which itself iterates the main loop and so also moves
  // the drag forward.
  const bool depose = test::attendre(
      [&] {
        json = banc.script("return window.glisses;").json;
        return json.find("\"depot\"") != std::string::npos;
      },
      std::chrono::seconds(20));
  gtk_widget_destroy(source);
  ASSERT_TRUE(depose) << json;
  auto glisses = nlohmann::json::parse(json);
  // The paths are already known on entry, before the button is released.
  EXPECT_EQ(glisses.front()["type"], "entree");
  EXPECT_EQ(glisses.front()["chemins"], nlohmann::json::array({fichier.string()}));
  const auto& dernier = glisses.back();
  EXPECT_EQ(dernier["type"], "depot");
  EXPECT_EQ(dernier["chemins"], nlohmann::json::array({fichier.string()}));
  // Relative to the view: the release at (610, 1100) minus the window's origin (200, 1000) gives
  // (410, 100).
  EXPECT_EQ(dernier["position"], nlohmann::json({{"x", 410}, {"y", 100}}));
  // A drop must not be reported as a departure as well, although GTK also signals a leave when the
  // button is released.
  for (const auto& g : glisses) EXPECT_NE(g["type"], "sortie");
  // The same path was refused before the drag, so the drop is what granted it.
  EXPECT_TRUE(chemin_accepte(fichier.string()));
  // Leaves no granted path behind for tests that run later in the same process.
  oublier_chemins_accordes();
}

}  // namespace
}  // namespace vestrio
