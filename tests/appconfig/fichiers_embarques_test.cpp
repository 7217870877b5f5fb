/*
 * Checks the lookup and serving of interface files held in tables inside the program, by comparing
 * what comes out with the files on disk. A small test table and an empty one exercise the rules
 * for addresses, headers and content types, while the interface's own table is compared with the
 * built folder. Two levels are kept apart: lire_fichier finds a stored path exactly or not at all,
 * and servir_fichier maps a request address to a file and falls back to the entry page. The entry
 * page differs from its source by one meta element, which the helpers strip before comparing.
 */
#include "appconfig/fichiers_embarques.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vestrio {

// Declared outside the unnamed namespace on purpose: inside it they would name other objects,
// local to this file, and the link would fail.
extern const TableFichiers kTableFichiersEssai;
extern const TableFichiers kTableFichiersVide;

namespace {

namespace fs = std::filesystem;

const fs::path kDossierEssai = fs::path(VESTRIO_SOURCE_DIR) / "tests/appconfig/interface_essai";

// Binary mode keeps line endings as they are, which the byte comparisons need. A file that can't
// be opened reads as an empty string.
std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream tampon;
  tampon << flux.rdbuf();
  return tampon.str();
}

std::string texte(const Octets& octets) { return {octets.begin(), octets.end()}; }

// The entry page as stored: the built page with the policy's meta element added to its head.
std::string sans_meta_politique(std::string page) {
  // The match runs to the next double quote, which works because the policy quotes its keywords
  // with single ones. A page without the element comes back unchanged.
  return std::regex_replace(page, std::regex("<meta http-equiv=\"Content-Security-Policy\" content=\"[^\"]*\" />"), "");
}

// The name is compared with case, and the first match wins. A missing header and an empty one both
// give "", so callers test with empty().
std::string entete(const FichierServi& servi, const std::string& nom) {
  for (const auto& [cle, valeur] : servi.entetes) {
    if (cle == nom) return valeur;
  }
  return {};
}

struct CasServi {
  std::string requete;
  std::string fichier;
  std::string type;
};

TEST(FichiersEmbarques, ChaqueAdresseServieSonFichierOuLaPageDEntree) {
  // An address without an extension may stand for a page: "/conditions" finds conditions.html and
  // "/aide" finds aide/index.html. "/aide/" with its final slash does not, and gets the entry
  // page. So does a missing script, with the HTML type rather than an error.
  const std::vector<CasServi> cas = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"", "index.html", "text/html; charset=utf-8"},
      {"/index.html", "index.html", "text/html; charset=utf-8"},
      {"/factures/2026/12", "index.html", "text/html; charset=utf-8"},
      {"/assets/absent-00000000.js", "index.html", "text/html; charset=utf-8"},
      {"/conditions", "conditions.html", "text/html; charset=utf-8"},
      {"/aide", "aide/index.html", "text/html; charset=utf-8"},
      {"/aide/", "index.html", "text/html; charset=utf-8"},
      {"/assets/index-Zz90Yy87.js", "assets/index-Zz90Yy87.js", "text/javascript; charset=utf-8"},
      {"/assets/index-Xx65Ww43.css", "assets/index-Xx65Ww43.css", "text/css; charset=utf-8"},
      {"/assets/urbanist-essai-Ab12Cd34.woff2", "assets/urbanist-essai-Ab12Cd34.woff2", "font/woff2"},
      {"/assets/logo-essai-Ef56Gh78.png", "assets/logo-essai-Ef56Gh78.png", "image/png"},
  };
  for (const auto& [requete, fichier, type] : cas) {
    SCOPED_TRACE(requete);
    const auto servi = servir_fichier(kTableFichiersEssai, requete);
    EXPECT_EQ(servi.type_contenu, type);
    const auto attendu = lire(kDossierEssai / fichier);
    if (fichier == "index.html") {
      EXPECT_EQ(sans_meta_politique(texte(servi.contenu)), attendu);
    } else {
      EXPECT_EQ(texte(servi.contenu), attendu);
    }
    // The policy header goes with HTML pages and with nothing else; both sides are true for a font
    // or a script.
    EXPECT_EQ(entete(servi, "Content-Security-Policy").empty(), !fichier.ends_with(".html"));
  }
}

TEST(FichiersEmbarques, LaRechercheExacteNeTrouveQueLesCheminsStockes) {
  // Stored paths have no leading slash and are compared whole and with case, so a folder name, a
  // cut extension or a trailing space finds nothing.
  const std::vector<std::pair<std::string, bool>> cas = {
      {"index.html", true},
      {"assets/logo-essai-Ef56Gh78.png", true},
      {"aide/index.html", true},
      {"/index.html", false},
      {"INDEX.HTML", false},
      {"assets", false},
      {"", false},
      {"assets/logo-essai-Ef56Gh78.pn", false},
      {"index.html ", false},
  };
  for (const auto& [chemin, present] : cas) {
    SCOPED_TRACE(chemin);
    EXPECT_EQ(lire_fichier(kTableFichiersEssai, chemin).has_value(), present);
  }
}

TEST(FichiersEmbarques, LaPageDEntreePorteLaPolitiqueSansScriptEnLigne) {
  const auto politique = std::string(kTableFichiersEssai.politique_contenu);
  for (const auto* morceau : {"script-src vestrio:;", "object-src 'none'", "base-uri 'none'",
                              "font-src vestrio: data:;", "style-src vestrio: 'unsafe-inline';",
                              "vestrio-fichier:", "https: wss:", "connect-src vestrio: data: blob: "}) {
    EXPECT_NE(politique.find(morceau), std::string::npos) << morceau;
  }
  EXPECT_EQ(politique.find("unsafe-eval"), std::string::npos);
  // Ties the test table's policy to the interface's, since the page read below comes from the
  // interface's own table.
  EXPECT_EQ(politique, politique_contenu_interface());

  const auto page = texte(servir_fichier_interface("/").contenu);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + politique + "\" />"),
            std::string::npos);
  // A policy in a meta element governs only what follows it, so it has to come before the first
  // script.
  EXPECT_LT(page.find("Content-Security-Policy"), page.find("<script"));
  const std::regex balise_script("<script\\b[^>]*>");
  // The policy's script-src lists only vestrio:, so a browser would refuse an inline script. Every
  // opening script tag must therefore load its code through src.
  for (auto it = std::sregex_iterator(page.begin(), page.end(), balise_script); it != std::sregex_iterator(); ++it) {
    EXPECT_NE(it->str().find(" src="), std::string::npos) << it->str();
  }
}

TEST(FichiersEmbarques, LesFichiersConstruitsSortentOctetPourOctet) {
  const fs::path dossier = VESTRIO_UI_DIST;
  // Stops here when the folder has not been built, as the directory iterator below would throw on
  // a missing folder.
  ASSERT_TRUE(fs::exists(dossier / "index.html")) << "the interface is built before the program";
  bool police = false;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (!entree.is_regular_file()) continue;
    // Generic form gives forward slashes on any platform, the form in which the table stores its
    // paths.
    const auto chemin = fs::relative(entree.path(), dossier).generic_string();
    SCOPED_TRACE(chemin);
    const auto contenu = lire_fichier_embarque(chemin);
    ASSERT_TRUE(contenu.has_value());
    if (chemin == "index.html") {
      EXPECT_EQ(sans_meta_politique(texte(*contenu)), lire(entree.path()));
    } else {
      EXPECT_EQ(texte(*contenu), lire(entree.path()));
      // The same bytes must come out by address as by stored path, so no built file may fall
      // through to the entry page.
      EXPECT_EQ(texte(servir_fichier_interface("/" + chemin).contenu), lire(entree.path()));
    }
    police = police || chemin.ends_with(".woff2");
  }
  // Shows that the walk met at least one font, a binary file for which the byte comparison
  // matters.
  EXPECT_TRUE(police);
}

// With no entry page to fall back on, the answer is still well formed: an empty body that keeps
// the HTML type and the policy header.
TEST(FichiersEmbarques, UneTableVideNeTrouveRienEtRepondQuandMeme) {
  EXPECT_EQ(kTableFichiersVide.nombre, 0u);
  EXPECT_FALSE(lire_fichier(kTableFichiersVide, "index.html").has_value());
  const auto servi = servir_fichier(kTableFichiersVide, "/");
  EXPECT_TRUE(servi.contenu.empty());
  EXPECT_EQ(servi.type_contenu, "text/html; charset=utf-8");
  EXPECT_FALSE(entete(servi, "Content-Security-Policy").empty());
}

TEST(FichiersEmbarques, LeTypeDeContenuSuitLExtension) {
  // The extension alone decides, as these paths need not exist in a table. An unknown one gives
  // the generic binary type.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/a-1.js", "text/javascript; charset=utf-8"},
      {"assets/a-1.css", "text/css; charset=utf-8"},
      {"assets/a-1.woff2", "font/woff2"},
      {"assets/a-1.woff", "font/woff"},
      {"assets/logo-1.png", "image/png"},
      {"assets/inconnu.xyz", "application/octet-stream"},
  };
  for (const auto& [chemin, type] : cas) EXPECT_EQ(type_contenu_pour(chemin), type) << chemin;
}

}  // namespace
}  // namespace vestrio
