// The main window as the configuration describes it, our local-file scheme, the link rule and
// the web view's storage across launches.
#include "banc_shell.hpp"

#include "appconfig/permissions.hpp"
#include "lib/dossiers.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio::test {
namespace {

TEST(Fenetre, TailleMinimumTitreEtFond) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  int largeur = 0, hauteur = 0;
  // The default size is the one requested for the window, independent of what the display then
  // grants it.
  gtk_window_get_default_size(banc.fenetre(), &largeur, &hauteur);
  EXPECT_EQ(largeur, 1320);
  EXPECT_EQ(hauteur, 860);
  EXPECT_STREQ(gtk_window_get_title(banc.fenetre()), "Vestrio");
  GdkRGBA fond;
  webkit_web_view_get_background_color(banc.vue(), &fond);
  // Channels run from 0 to 1, so each is scaled and rounded: 8/255 gives back about 8.0, and
  // adding 0.5 keeps a value like 7.9999 from being truncated to 7.
  EXPECT_EQ(static_cast<int>(fond.red * 255 + 0.5), 8);
  EXPECT_EQ(static_cast<int>(fond.green * 255 + 0.5), 9);
  EXPECT_EQ(static_cast<int>(fond.blue * 255 + 0.5), 11);
  EXPECT_STREQ(webkit_web_view_get_uri(banc.vue()), "vestrio://app/index.html");

  // Smaller than the minimum is refused; larger is fine.
  gtk_window_resize(banc.fenetre(), 600, 400);
  // Resizing is asynchronous. A width still at 1320 means the request has not been handled yet, so
  // the wait needs it to drop below that while staying at or above the minimum. The result is
  // ignored because the checks below report the actual size on a timeout.
  attendre(
      [&] {
        gtk_window_get_size(banc.fenetre(), &largeur, &hauteur);
        return largeur >= 1040 && hauteur >= 680 && largeur < 1320;
      },
      std::chrono::seconds(3));
  gtk_window_get_size(banc.fenetre(), &largeur, &hauteur);
  EXPECT_EQ(largeur, 1040);
  EXPECT_EQ(hauteur, 680);
  gtk_window_resize(banc.fenetre(), 1500, 1000);
  // The lambda writes the outer variables, so the checks after it see the last size read, even
  // when the time ran out.
  attendre(
      [&] {
        gtk_window_get_size(banc.fenetre(), &largeur, &hauteur);
        return largeur == 1500;
      },
      std::chrono::seconds(3));
  EXPECT_EQ(largeur, 1500);
  EXPECT_EQ(hauteur, 1000);
}

// The order of the titles matters: the empty one comes after another page title, so finding
// "Vestrio" again proves that the window title really changed back.
TEST(Fenetre, LeTitreSuitCeluiDeLaPage) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  // The page's title, then none: the configured title again.
  for (const char* titre : {"Atelier Lune — Vestrio", "Autre — Vestrio", ""}) {
    // Dumping the title as JSON yields a quoted and escaped JavaScript string literal.
    banc.script(std::string("document.title = ") + Json(titre).dump() + "; return true;");
    const std::string attendu = *titre ? titre : "Vestrio";
    // The script may return before the title change has reached the window, hence the wait on the
    // main loop.
    attendre([&] { return gtk_window_get_title(banc.fenetre()) == attendu; }, std::chrono::seconds(5));
    EXPECT_EQ(std::string(gtk_window_get_title(banc.fenetre())), attendu) << titre;
  }
}

TEST(Fenetre, FichiersLocauxSeulementDansLeDossierPropre) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  const auto documents = *dossier_documents();
  const auto propre = documents / "Brenmoor" / "Marque é" / "photos";
  std::filesystem::create_directories(propre);
  // The space, the accent and above all the # test the escaping in urlFichier: a raw # would start
  // a fragment and cut the name short.
  std::ofstream(propre / "logo #1.txt") << "dans le dossier propre";
  std::ofstream(documents / "voisin.txt") << "à côté";
  // The link's own path lies in the permitted folder but its target does not, so a check on the
  // path's text alone would let it through.
  std::filesystem::create_symlink(documents / "voisin.txt", propre / "lien.txt");

  struct Cas {
    std::filesystem::path chemin;
    std::string attendu;
  };
  // The last case climbs from photos through "Marque é" and Brenmoor up to the documents folder,
  // and so names the same voisin.txt as the second case.
  const std::vector<Cas> cas{
      {propre / "logo #1.txt", "200 dans le dossier propre"},
      {documents / "voisin.txt", "refus"},
      {propre / "lien.txt", "refus"},
      {propre / "absent.txt", "refus"},
      {propre / ".." / ".." / ".." / "voisin.txt", "refus"},
  };
  for (const auto& c : cas) {
    // A fetch that rejects becomes "refus"; one that answers becomes its status and body, such as
    // "200 dans le dossier propre".
    auto resultat =
        banc.script("try { const r = await fetch(window.__VESTRIO__.urlFichier(" + Json(c.chemin.string()).dump() +
                    ")); return r.status + ' ' + await r.text(); }"
                    " catch (e) { return 'refus'; }");
    ASSERT_TRUE(resultat.ok) << resultat.erreur;
    std::string recu = nlohmann::json::parse(resultat.json);
    // A refusal may show as a rejected fetch or as a 403 or 404 answer; all three count, since the
    // file's content is withheld either way.
    if (c.attendu == "refus")
      EXPECT_TRUE(recu == "refus" || recu.starts_with("403") || recu.starts_with("404")) << c.chemin << " " << recu;
    else
      EXPECT_EQ(recu, c.attendu) << c.chemin;
  }
}

// Checks the path patterns directly, without a window.
TEST(Fenetre, PorteeDesFichiers) {
  ProfilTemporaire profil;
  const auto propre = profil.home() / "Documents" / "Brenmoor";
  std::filesystem::create_directories(propre / "a" / "b");
  std::ofstream(propre / "a" / "b" / "f.txt") << "x";
  std::ofstream(profil.home() / "Documents" / "g.txt") << "x";
  std::filesystem::create_directories(profil.home() / "Brenmoor");
  std::ofstream(profil.home() / "Brenmoor" / "h.txt") << "x";
  const std::vector<std::string> motifs{"$DOCUMENT/Brenmoor/**", "$HOME/Documents/Brenmoor/**"};
  struct Cas {
    std::filesystem::path chemin;
    bool attendu;
  };
  // The folder itself and its subfolders are covered as well as files at any depth. A relative
  // path is refused even when its text resembles the pattern, and a/../../g.txt is refused because
  // it resolves to Documents/g.txt.
  const std::vector<Cas> cas{
      {propre / "a" / "b" / "f.txt", true},
      {propre / "a", true},
      {propre, true},
      {profil.home() / "Documents" / "g.txt", false},
      {profil.home() / "Brenmoor" / "h.txt", false},
      {"Brenmoor/a/b/f.txt", false},
      {propre / "a" / ".." / ".." / "g.txt", false},
  };
  for (const auto& c : cas)
    EXPECT_EQ(chemin_couvert(c.chemin, std::span<const std::string>(motifs)), c.attendu) << c.chemin;
}

TEST(Fenetre, LiensVersLOuvreurSelonLaRegle) {
  // Shared with the callback, which is copied into the options and on into the application.
  auto ouvertures = std::make_shared<std::vector<std::string>>();
  OptionsBanc options;
  options.autoriser_appel = [ouvertures](const std::string& nom, const Json& arguments, const std::string&, bool) {
    if (nom == "plugin:opener|open_url") {
      ouvertures->push_back(arguments.value("url", ""));
      // Recorded, and refused so that nothing is launched.
      return Resultat<void>::echec("Not allowed to open url " + arguments.value("url", ""));
    }
    return Resultat<void>::ok();
  };
  BancShell banc(options);
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  // The page script takes the clicks of the rule (the page's navigation is cancelled); every other
  // link that would leave the page or open a window is stopped by the view and goes to the opener.
  struct Cas {
    std::string lien;
    std::string evenement;
    // Whether the page script itself cancels the click, as opposed to leaving it to the view.
    bool pris_par_la_page;
    std::vector<std::string> ouvertes;
  };
  // Ctrl or Shift leaves a click with the page script, while Alt hands it to the view. The link
  // that cancels its own click must open nothing, and the last one stays within the interface's
  // own scheme, so the opener is not called.
  const std::vector<Cas> cas{
      {"<a href='https://exemple.fr/a' target='_blank'>x</a>", "{button: 0}", true, {"https://exemple.fr/a"}},
      {"<a href='mailto:contact@exemple.fr'>x</a>", "{button: 0, ctrlKey: true}", true, {"mailto:contact@exemple.fr"}},
      {"<a href='tel:+33100000000'>x</a>", "{button: 0, shiftKey: true}", true, {"tel:+33100000000"}},
      {"<a href='https://exemple.fr/b' target='_blank'>x</a>",
       "{button: 0, altKey: true}",
       false,
       {"https://exemple.fr/b"}},
      {"<a href='https://exemple.fr/c'>x</a>", "{button: 0}", false, {"https://exemple.fr/c"}},
      {"<a href='ftp://exemple.fr/d' target='_blank'>x</a>", "{button: 0}", false, {"ftp://exemple.fr/d"}},
      {"<a href='https://exemple.fr/e' target='_blank' onclick='event.preventDefault()'>x</a>",
       "{button: 0}",
       false,
       {}},
      {"<a href='vestrio://app/autre'>x</a>", "{button: 0, ctrlKey: true}", false, {}},
  };
  for (const auto& c : cas) {
    // Each case replaces the body and may navigate, so the page is loaded anew; the list is
    // cleared only after that.
    banc.script("location.href = 'vestrio://app/index.html'; return true;");
    attendre([&] { return !webkit_web_view_is_loading(banc.vue()); });
    ouvertures->clear();
    // The synthetic click must be cancelable for defaultPrevented to mean anything. The onclick
    // test excludes the link that cancels its own click, which would otherwise pass for one taken
    // by the page script.
    auto resultat = banc.script(
        "document.body.innerHTML = " + Json(c.lien).dump() +
        "; const e = new MouseEvent('click', Object.assign({bubbles: true, cancelable: true}, " + c.evenement +
        ")); document.querySelector('a').dispatchEvent(e);"
        " return e.defaultPrevented && !document.querySelector('a').onclick;");
    ASSERT_TRUE(resultat.ok) << resultat.erreur;
    EXPECT_EQ(resultat.json, c.pris_par_la_page ? "true" : "false") << c.lien << " " << c.evenement;
    // Returns at once when no opening is expected, since 0 >= 0 already holds.
    attendre([&] { return ouvertures->size() >= c.ouvertes.size(); }, std::chrono::seconds(3));
    // A condition that never holds just runs the main loop for 200 ms, leaving time for an
    // unwanted or duplicate opening to show up.
    attendre([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(*ouvertures, c.ouvertes) << c.lien << " " << c.evenement;
    // Whatever the link, the view must still be on an address of the interface.
    EXPECT_TRUE(adresse_interface(webkit_web_view_get_uri(banc.vue()))) << c.lien;
  }
}

TEST(Fenetre, StockageDuNavigateurGardeEntreDeuxLancements) {
  ProfilTemporaire profil;
  {
    // Given a shared profile, the bench creates none of its own, so both launches use the same
    // folders. The inner scope destroys this bench before the second one starts.
    BancShell premier({}, &profil);
    ASSERT_TRUE(premier.pret()) << premier.erreur();
    auto ecrit = premier.script("localStorage.setItem('session', 'gardée ✓'); return localStorage.getItem('session');");
    ASSERT_EQ(ecrit.json, "\"gardée ✓\"");
  }
  // Runs the main loop for half a second between the two launches, so that work left pending by
  // the first can finish.
  attendre([] { return false; }, std::chrono::milliseconds(500));
  BancShell second({}, &profil);
  ASSERT_TRUE(second.pret()) << second.erreur();
  // The result is JSON text, so the expected string includes its quotes.
  EXPECT_EQ(second.script("return localStorage.getItem('session');").json, "\"gardée ✓\"");
  EXPECT_TRUE(std::filesystem::exists(*dossier_donnees_application() / "webview"));
}

}  // namespace
}  // namespace vestrio::test
