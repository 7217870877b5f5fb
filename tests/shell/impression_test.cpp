// Printing from the page: a document written into an invisible frame, whose window asks to print,
// opens the system's print dialog over the main window; cancelling it gives the page back.
#include "banc_shell.hpp"

#include <string_view>

#include <gtest/gtest.h>

namespace vestrio::test {
namespace {

constexpr guint kIntervalleMs = 50;

struct Observation {
  bool vu = false;
  std::string parent;
};

// Looks for the print dialog among the toplevels from inside the dialog's own loop, notes it and
// cancels it.
gboolean chercher_dialogue(gpointer donnees) {
  auto* o = static_cast<Observation*>(donnees);
  const Possede<GList, g_list_free> fenetres(gtk_window_list_toplevels());
  for (GList* f = fenetres.get(); f; f = f->next) {
    if (std::string_view(G_OBJECT_TYPE_NAME(f->data)) != "GtkPrintUnixDialog" ||
        !gtk_widget_get_visible(GTK_WIDGET(f->data))) {
      continue;
    }
    GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(f->data));
    o->vu = true;
    o->parent = parent && gtk_window_get_title(parent) ? gtk_window_get_title(parent) : "";
    gtk_dialog_response(GTK_DIALOG(f->data), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

TEST(Impression, UnCadreInvisibleOuvreLeDialogueDImpressionDuSysteme) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  Observation observation;
  const guint source = g_timeout_add(kIntervalleMs, chercher_dialogue, &observation);
  const auto r = banc.script(R"JS(
    const cadre = document.createElement("iframe");
    cadre.style.cssText = "position:fixed;right:0;bottom:0;width:0;height:0;border:0";
    document.body.appendChild(cadre);
    cadre.contentDocument.open();
    cadre.contentDocument.write('<!doctype html><html><head><meta charset="utf-8"><title>Ticket 000001</title>'
      + '<style>@page { size: 80mm auto; margin: 4mm; }</style></head><body>Ticket n° 000001</body></html>');
    cadre.contentDocument.close();
    await new Promise((ok) => setTimeout(ok, 120));
    cadre.contentWindow.focus();
    cadre.contentWindow.print();
    cadre.remove();
    return true;
  )JS");
  const bool vu = attendre([&] { return observation.vu; }, std::chrono::seconds(20));
  if (!vu) g_source_remove(source);
  ASSERT_TRUE(r.ok) << r.erreur;
  EXPECT_TRUE(vu);
  EXPECT_EQ(observation.parent, gtk_window_get_title(banc.fenetre()));
}

}  // namespace
}  // namespace vestrio::test
