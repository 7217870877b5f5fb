/*
 * Checks that an object held by ObjetFilPrincipal is released on the main loop's thread, whichever
 * thread drops the last owner. A weak reference on a plain GObject records the thread and the
 * moment of release in a Suivi. Dropped by a worker, the object must wait for the loop; dropped on
 * the loop's thread, it must go at once.
 */
#include "lib/possede_glib.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace vestrio {
namespace {

// An object that notes the thread it is finalised on.
struct Suivi {
  // Atomic because a worker reads it while the release may happen on another thread.
  std::atomic<bool> libere{false};
  std::optional<std::thread::id> fil;
  GMainLoop* boucle = nullptr;
};

// The weak reference keeps the address of `suivi`, which must therefore outlive the object.
ObjetFilPrincipal<GObject> objet_suivi(Suivi& suivi) {
  auto* objet = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  g_object_weak_ref(
      objet,
      +[](gpointer donnees, GObject*) {
        auto& s = *static_cast<Suivi*>(donnees);
        s.fil = std::this_thread::get_id();
        // Set after `fil`, so whoever sees true can also read the thread.
        s.libere = true;
        if (s.boucle) g_main_loop_quit(s.boucle);
      },
      &suivi);
  return ObjetFilPrincipal<GObject>(objet);
}

TEST(PossedeFilPrincipal, LacheParUnAutreFilLibereSurLaBoucle) {
  Suivi suivi;
  const Possede<GMainLoop, g_main_loop_unref> boucle(g_main_loop_new(nullptr, FALSE));
  suivi.boucle = boucle.get();
  auto objet = objet_suivi(suivi);
  // Starts at true so that the test fails if the worker never ran.
  bool libere_avant_la_fin_du_fil = true;
  struct Depart {
    ObjetFilPrincipal<GObject>& objet;
    Suivi& suivi;
    bool& libere_avant;
  } depart{objet, suivi, libere_avant_la_fin_du_fil};
  // Once the loop runs, a worker drops the last owner and ends.
  g_idle_add(
      +[](gpointer donnees) -> gboolean {
        auto& d = *static_cast<Depart*>(donnees);
        // Joining here keeps the loop's thread inside this callback, so a release left to the loop
        // can't run before the worker has read `libere`.
        std::thread([&d] {
          d.objet.reset();
          d.libere_avant = d.suivi.libere;
        }).join();
        return G_SOURCE_REMOVE;
      },
      &depart);
  // Ends the loop after ten seconds if the release never comes, so the test fails instead of
  // hanging.
  const guint garde = g_timeout_add_seconds(
      10,
      +[](gpointer b) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(b));
        return G_SOURCE_REMOVE;
      },
      boucle.get());
  g_main_loop_run(boucle.get());
  // If the guard fired it has already removed itself, and its number is no longer valid.
  if (suivi.libere) g_source_remove(garde);

  ASSERT_TRUE(suivi.libere);
  EXPECT_FALSE(libere_avant_la_fin_du_fil);
  EXPECT_EQ(suivi.fil, std::this_thread::get_id());
}

TEST(PossedeFilPrincipal, LacheSurLeFilDeLaBoucleLibereAussitot) {
  struct Cas {
    const char* nom;
    bool boucle_en_cours;
  };
  for (const Cas& cas : {Cas{"boucle arrêtée", false}, Cas{"boucle en cours", true}}) {
    Suivi suivi;
    auto objet = objet_suivi(suivi);
    bool libere_au_retour = false;
    if (!cas.boucle_en_cours) {
      objet.reset();
      libere_au_retour = suivi.libere;
    } else {
      const Possede<GMainLoop, g_main_loop_unref> boucle(g_main_loop_new(nullptr, FALSE));
      struct Depart {
        ObjetFilPrincipal<GObject>& objet;
        Suivi& suivi;
        bool& libere;
        GMainLoop* boucle;
      } depart{objet, suivi, libere_au_retour, boucle.get()};
      g_idle_add(
          +[](gpointer donnees) -> gboolean {
            auto& d = *static_cast<Depart*>(donnees);
            d.objet.reset();
            // Read before control goes back to the loop: a release merely queued there would still
            // show false.
            d.libere = d.suivi.libere;
            g_main_loop_quit(d.boucle);
            return G_SOURCE_REMOVE;
          },
          &depart);
      g_main_loop_run(boucle.get());
    }
    EXPECT_TRUE(libere_au_retour) << cas.nom;
    EXPECT_EQ(suivi.fil, std::this_thread::get_id()) << cas.nom;
  }
}

}  // namespace
}  // namespace vestrio
